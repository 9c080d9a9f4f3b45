#pragma once

#include <QString>

struct sqlite3;

namespace tw::store {

// The collation of goods names and goods types, as the program's statements name it
// ("... COLLATE NAMES"). Letter case is ignored for Latin, Cyrillic and the other cased scripts;
// Cyrillic letters follow the Ukrainian and Russian alphabets together (Г Ґ Д, Е Ё Є Ж, И І Ї Й,
// Щ Ъ Ы Ь Э Ю Я) and come after the Latin ones. Two names equal under it are one name: a sale of
// "ХЛЕБ" matches the classification "Хлеб".
inline constexpr char kNameCollation[] = "NAMES";

// The start of a statement that joins sales lines to the classification on the name: the
// classification as "K" (name_pr, type, kf), its names under the collation. A collated comparison
// cannot use the tables' own indexes; a materialized K lets SQLite index it for the join instead of
// scanning the classification once for every sales line.
QString classifiedNamesPrefix();

// <0, 0 or >0 as a sorts before, with or after b; both UTF-8.
int compareNames(const char* a, int aBytes, const char* b, int bBytes);
int compareNames(const QString& a, const QString& b);

// Registers the collation on a connection; statements that use it fail on a connection without it.
void registerNameCollation(sqlite3* db);

}  // namespace tw::store
