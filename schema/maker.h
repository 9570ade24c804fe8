#pragma once
// Makes a new ZQ_DATA.MDB: every table and index of the schema and the rows
// delivered with the database that nothing in the program writes (the
// legal forms of PERJURI and the bank-account types of TIPOCUENTA).

#include "schema/tables.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace schema {

struct MakeOptions {
    // Stored as a salted hash; opening the database then needs it. Empty:
    // the database has no password.
    QString password;
    // Original: the shape of a database from before the start-up upgrade
    // (without the columns it adds and without IBANOS).
    Shape shape = Shape::Current;
    // Brings the finished temporary file to its final state (the start-up
    // upgrade of a database made in the original shape) while nothing else
    // has it open; what it throws fails the make, and the real name never
    // holds a file it did not finish.
    std::function<void(const QString&)> finish = {};
    // Called with the finished temporary file just before it is put in
    // place under the real name (tests make the maker fail there).
    std::function<void(const QString&)> beforePlacing = {};
};

// Creates the database file at path. Never replaces an existing file.
// Throws zq::Error with a message for the user: 3204 when the file exists,
// 3044 when its folder does not exist, 3051 when it cannot be written, the
// engine's number for any other failure. When it throws, no file of the
// database is left behind.
void makeDatabase(const QString& path, const MakeOptions& options = {});

// The same over a given list of tables (the delivered rows go into those of
// them that receive rows).
void makeDatabase(const QString& path, const MakeOptions& options, const std::vector<zq::TableDef>& tables);

// A code and its text, as the database is delivered with it.
struct DeliveredCode {
    int16_t code;
    QString text;
};

// The rows delivered in `table` (PERJURI, TIPOCUENTA), in the order of
// their codes; none for any other table.
std::vector<DeliveredCode> deliveredCodes(QAnyStringView table);

}  // namespace schema
