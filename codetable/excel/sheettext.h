#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QXmlStreamReader;

namespace tw {

// Workbook parts store characters that XML cannot carry (line breaks among them) as _xHHHH_, and
// a literal "_x" as _x005F_x; this puts the characters back.
QString decodeSheetEscapes(const QString& text);

// The text of a string item (<si> of the shared strings, <is> of an inline string): its own <t>,
// or the <t> of its runs one after another; phonetic readings (<rPh>) are not part of the text.
// The reader stands on the item's start element and is left on its end element.
QString readStringItem(QXmlStreamReader& xml);

// The shared-string table of a workbook, item by item.
QStringList readSharedStrings(const QByteArray& part);

}  // namespace tw
