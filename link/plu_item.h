#pragma once

#include <QString>
#include <QStringView>

namespace tw {
class CodeGridModel;
}

namespace tw::link {

// Whether a bare-valued cell may stand in the item as it is: a number (minus sign, digits, an
// optional fraction and exponent; leading zeros allowed, as barcodes have them) within the range
// of a double, with nothing but JSON white space around it. Anything else would put the user's
// text into the body as JSON, or a number no JSON reader takes.
bool isBareNumber(QStringView cell);

// Appends the item of a grid row that has a name, followed by its comma, to `items`: the members
// Code, Name, Price, Dep, Grp, Tax, Qty, Flg and, where the register has the field and the cell is
// neither empty nor "0", BarCode. The first comma of price and quantity becomes a full stop; in the
// name a backslash becomes "/", a double quote is escaped, and control characters are escaped as
// JSON asks. Returns false and appends nothing when a bare-valued cell holds no number.
bool appendPluItem(QString& items, const CodeGridModel& grid, int row, bool barCodeSupported);

}  // namespace tw::link
