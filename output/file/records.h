#pragma once
// The records of the declaration file: one line per record, the record type,
// ";" and the record's fields joined by ";". The builder reads the
// declaration and its taxpayer and returns the lines in file order; it
// writes nothing. A value that the format cannot carry faithfully (a number
// wider than its field, a text with a separator, a line break or another
// control character, a character outside Windows-1252) is reported as a fault instead of being cut or
// replaced; a file must not be written from lines that carry faults.

#include "runtime/core/currency.h"
#include "runtime/core/value.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace output::file {

struct DeclarationKey {
    zq::Currency cuit;
    int16_t year = 0;
    int16_t month = 0;
    int16_t sequence = 0;
};

struct RecordLine {
    int type = 0;
    QString fields;  // the fields joined by ";"
    // The line as written: type, ";", fields.
    QString text() const;
};

struct FieldFault {
    int record = 0;
    QString field;
    QString value;
    QString reason;
    // When set, the fault in the user's words, said in place of the record and field.
    QString plain;
    // "Registro 6, campo DJRETImp: ..." (or `plain`) for the user.
    QString message() const;
};

struct RecordSet {
    std::vector<RecordLine> lines;
    std::vector<FieldFault> faults;
    bool ok() const { return faults.empty(); }
};

// The field conversions. Each appends a fault (naming `record` and `field`)
// when the value cannot be written faithfully and then returns an empty text.
enum class Conversion { Number, Amount, Date, Text };
QString convert(Conversion conversion, int width, const zq::Value& value, int record, const QString& field,
                std::vector<FieldFault>& faults);

// The amount in whole cents, half up (the rule of the amount fields).
int64_t cents(zq::Currency amount);

// The 32 upper-case hexadecimal characters of record 1.
QString controlCode(const DeclarationKey& key, zq::Currency amount, const QString& version);

// Records 1 to 16 of the declaration (records 2 to 16 only when the
// declaration exists), `amount` being the amount passed to the generation.
// Reads through the main connection.
RecordSet buildRecords(const DeclarationKey& key, zq::Currency amount);

}  // namespace output::file
