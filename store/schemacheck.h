#pragma once

#include <QString>

struct sqlite3;

namespace tw::store {

// Checks that an open database file holds this program's schema: the tables of
// resources/schema.sql with exactly their columns (name, type, NOT NULL, default, key), and
// nothing the schema does not hold (a view, a trigger, another table or index). An index of the
// schema may be missing. Throws tw::Error beginning with `refusal` and saying what differs.
void checkSchema(sqlite3* db, const QString& refusal);

}  // namespace tw::store
