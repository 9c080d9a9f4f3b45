#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tw::link {

// The code grid takes the records of a read into rows 1 to 14999 of this many rows.
constexpr int kPluGridRows = 15000;
// Columns of a `PluRecord` in the grid: Code, Name, Price, Dep, Grp, Tax, Qty, Flg, BarCode.
constexpr int kPluColumns = 9;

// The answer of GET "/cgi/tbl/PLU" as the read takes it.
struct PluAnswer {
  // False for anything but a well-formed JSON array: then nothing is placed.
  bool isArray = false;
  // The number of elements in the array.
  int elements = 0;
  // The first element that is not an object with the eight required keys; -1 when there is none.
  // The elements from it on are not placed.
  int badElement = -1;
  // Nine cell texts for each element placed, in array order from element 0; only the elements
  // that fit into rows 1 to 14999 are kept.
  QList<QStringList> records;
};

// Parses the decoded answer: members by their exact key, the first of a repeated key counting,
// each member's cell text by its column's rule, an empty text as a single blank, and an empty
// barcode cell for a record without BarCode.
PluAnswer parsePluAnswer(const QString& astr);

}  // namespace tw::link
