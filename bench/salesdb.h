#pragma once

#include <QString>

struct sqlite3;

namespace tw::bench {

// A program folder whose bazes/bazess.db holds three years of two registers with `lines` sales
// lines (1,000,000 lines: ~209,000 receipts, 1,020 fiscal days, ~5,000 names; about half the
// lines for the active register, the first row of tb_zn). Made once per size under the system's
// temporary folder and reused by later runs. Returns the folder.
QString salesFolder(int lines);

// The active register's serial in every generated database.
QString activeRegister();

// Makes the database at `path` (which must not exist) from the program's schema and returns it
// open; the caller closes it.
sqlite3* createSchemaDatabase(const QString& path);

// Writes a database of that shape at `path` (which must not exist); with no lines, the two
// registers alone.
void writeSalesDatabase(const QString& path, int lines);

}  // namespace tw::bench
