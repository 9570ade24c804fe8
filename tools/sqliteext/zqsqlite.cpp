// The database's text order (the collation "ZQ") and its SQL functions as a
// loadable SQLite extension, so that the standard sqlite3 shell can check,
// query and change a data folder's database:
//   sqlite3 -cmd ".load /path/to/zqsqlite" ZQ_DATA.MDB
// The code is the program's own (runtime/db), built against the routines
// that the loading SQLite hands over.

#include "runtime/db/collation.h"
#include "runtime/db/likefunction.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" {

// The entry point the shell derives from the file name "zqsqlite".
__attribute__((visibility("default"))) int sqlite3_zqsqlite_init(sqlite3* db, char** errorMessage,
                                                                 const sqlite3_api_routines* api) {
    (void)errorMessage;
    SQLITE_EXTENSION_INIT2(api);
    zq::registerCollation(db);
    zq::registerLikeFunction(db);
    return SQLITE_OK;
}

// The generic entry point, for a copy of the file under another name.
__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                                                  const sqlite3_api_routines* api) {
    return sqlite3_zqsqlite_init(db, errorMessage, api);
}

}  // extern "C"
