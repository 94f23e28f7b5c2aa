// The Turkish collation as a loadable SQLite extension, for SQLite's own tools:
//   sqlite3 DB/VELMORA.db
//   sqlite> .load /path/to/trnocase
// After that the columns the program made with COLLATE TRNOCASE can be sorted and compared,
// and TRLIKE(pattern, text) matches as the program's LIKE does.

#include "TurkishCollation.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

// SQLite finds the entry point by the file name: trnocase.so -> sqlite3_trnocase_init.
extern "C" __attribute__((visibility("default"))) int
sqlite3_trnocase_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc = TurkishCollation::Register(db);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("TRNOCASE: %s", sqlite3_errstr(rc));
    return rc;
}
