#pragma once
// Program errors carry a number and a text, like the run-time errors the
// central error handler turns into messages. The numbers of the database
// errors are those the handler's table and the lock retry know.

#include <QString>
#include <stdexcept>

namespace zq {

namespace err {
constexpr int InvalidCall = 5;            // invalid procedure call or argument (a date beyond 9999)
constexpr int Overflow = 6;               // numeric value out of the field's or type's range
constexpr int TypeMismatch = 13;
constexpr int PathNotFound = 76;          // missing path (picture files)
constexpr int InvalidPicture = 481;
constexpr int NotFound = 1051;            // "No se encontro el registro" raised by forms
constexpr int Fatal = 1060;               // ends the program
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int InvalidPassword = 3031;
constexpr int InvalidPath = 3044;
constexpr int FileInUse = 3045;
constexpr int CannotLockFile = 3050;
constexpr int CannotOpenFile = 3051;      // read-only or no permission
constexpr int ItemNotFoundInCollection = 3265;   // missing field or index
constexpr int TableNotFound = 3078;
constexpr int UpdateWithoutEdit = 3020;   // Update or CancelUpdate without AddNew or Edit
constexpr int FieldTooSmall = 3163;       // text longer than its field
constexpr int RowLocked = 3260;           // row locked by another user or connection
constexpr int RowLockedAlt = 3218;
constexpr int TableExists = 3010;
constexpr int IndexExists = 3284;
constexpr int FieldExists = 3191;
constexpr int InvalidArgument = 3001;
constexpr int NotADatabase = 3343;        // unrecognised database format
constexpr int ReadOnlyDatabase = 3027;    // database or object is read-only
constexpr int DiskFull = 3026;
constexpr int IoError = 3043;             // disk or network error
constexpr int SqlSyntax = 3075;           // error in an SQL statement
constexpr int NoTransaction = 3034;       // commit or rollback without BeginTrans
constexpr int General = 3146;             // any other engine failure
}  // namespace err

class Error : public std::runtime_error {
public:
    Error(int number, const QString& text);
    int number() const { return number_; }
    const QString& text() const { return text_; }

private:
    int number_;
    QString text_;
};

}  // namespace zq
