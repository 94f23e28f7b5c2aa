#pragma once

struct sqlite3;

// The Turkish text rules of the file database: the collation TRNOCASE (case-insensitive, I
// pairs with ı and İ with i, Turkish alphabetical order) and the function TRLIKE (LIKE under
// the same case rules). The program registers them on each of its connections; the loadable
// extension built from the same code registers them in SQLite's own tools, so a station's
// database file can be read there too.
namespace TurkishCollation {

// Registers both on the connection; SQLITE_OK or SQLite's error code.
int Register(sqlite3 *db);

} // namespace TurkishCollation
