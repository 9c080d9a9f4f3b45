#pragma once

#include <QString>
#include <QtGlobal>

namespace tw {

class CodeGridModel;

// The sort key of a code cell: its text read as a 32-bit signed decimal whole number; any other
// text (letters, a fraction, blanks, a number out of range, nothing) gives 0.
qint32 codeKey(const QString& text);

// Sorts the code table (rows 1 to r - 1, where r is the first row without a code) by code key,
// keeping rows with equal keys in their former order; whole rows move, marks included. The grid
// is cut to r + 1 rows and row r is emptied, so whatever stood after a gap in the codes is lost.
void sortCodeTable(CodeGridModel& grid);

}  // namespace tw
