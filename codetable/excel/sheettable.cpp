#include "sheettable.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "codetable/excel/cellname.h"
#include "codetable/excel/sheettext.h"
#include "core/error.h"
#include "core/formats.h"

namespace tw {

namespace {

// Above this a double no longer holds every whole number.
constexpr double kExactWholeLimit = 9007199254740992.0;

// "A" for 1, "Z" for 26, "AA" for 27, as a sheet names its columns.
QString columnLetters(int column) {
  QString letters;
  for (; column > 0; column = (column - 1) / 26) letters.prepend(QChar(u'A' + (column - 1) % 26));
  return letters;
}

[[noreturn]] void damaged(const QString& why) {
  throw Error(QStringLiteral("The worksheet is damaged: ") + why);
}

struct RawCell {
  QString type;  // the t attribute: s, inlineStr, str, b, e, n, d
  QString value;
  bool hasValue = false;
  bool hasFormula = false;
};

RawCell readCell(QXmlStreamReader& xml) {
  RawCell cell;
  cell.type = xml.attributes().value(QLatin1String("t")).toString();
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("v")) {
      cell.value = xml.readElementText();
      cell.hasValue = true;
    } else if (xml.name() == QLatin1String("is")) {
      cell.value = readStringItem(xml);
      cell.hasValue = true;
    } else {
      cell.hasFormula = cell.hasFormula || xml.name() == QLatin1String("f");
      xml.skipCurrentElement();
    }
  }
  return cell;
}

QString cellText(const RawCell& cell, const QStringList& shared) {
  if (!cell.hasValue) return {};
  if (cell.type == QLatin1String("s")) {
    bool ok = false;
    const qsizetype index = cell.value.trimmed().toLongLong(&ok);
    if (!ok || index < 0 || index >= shared.size())
      damaged(QStringLiteral("no shared string ") + cell.value);
    return shared[index];
  }
  if (cell.type == QLatin1String("b"))
    return cell.value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                      : QStringLiteral("FALSE");
  if (cell.type.isEmpty() || cell.type == QLatin1String("n")) {
    if (cell.value.isEmpty()) return {};
    bool ok = false;
    const double number = formats::parseNumber(cell.value.trimmed(), &ok);
    if (!ok) damaged(QStringLiteral("not a number: ") + cell.value);
    return sheetNumberText(number);
  }
  if (cell.type == QLatin1String("inlineStr")) return cell.value;
  return decodeSheetEscapes(cell.value);
}

}  // namespace

QString sheetNumberText(double value) {
  if (std::trunc(value) == value && std::fabs(value) < kExactWholeLimit)
    return QString::number(qint64(value));
  return formats::plainNumber(value);
}

SheetTable readSheet(const QByteArray& part, const QStringList& sharedStrings) {
  SheetTable table;
  QXmlStreamReader xml(part);
  bool inData = false;
  int row = 0;
  int column = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("sheetData")) {
      inData = false;
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QStringView name = xml.name();
    if (name == QLatin1String("sheetData")) {
      inData = true;
    } else if (inData && name == QLatin1String("row")) {
      // Rows and cells may leave out their references; they then follow the previous one.
      const QString r = xml.attributes().value(QLatin1String("r")).toString();
      bool ok = true;
      row = r.isEmpty() ? row + 1 : r.toInt(&ok);
      if (!ok || row < 1 || row > kSheetMaxRows) damaged(QStringLiteral("row ") + r);
      column = 0;
    } else if (inData && name == QLatin1String("c")) {
      const QXmlStreamAttributes attributes = xml.attributes();
      const QStringView r = attributes.value(QLatin1String("r"));
      const QStringView style = attributes.value(QLatin1String("s"));
      CellReference at;
      if (r.isEmpty()) {
        at = {std::max(row, 1), column + 1};
        if (at.column > kSheetMaxColumns) damaged(QStringLiteral("too many cells in a row"));
      } else if (!parseCellReference(r, at)) {
        damaged(QStringLiteral("cell ") + r.toString());
      }
      row = at.row;
      column = at.column;
      const RawCell cell = readCell(xml);
      const bool styled = !style.isEmpty() && style != QLatin1String("0");
      if (!cell.hasValue && !cell.hasFormula && !styled) continue;
      table.lastRow = std::max(table.lastRow, at.row);
      table.lastColumn = std::max(table.lastColumn, at.column);
      QString text = cellText(cell, sharedStrings);
      if (!text.isEmpty()) table.cells.push_back({at.row, at.column, std::move(text)});
    }
  }
  if (xml.hasError()) damaged(xml.errorString());
  if (qint64(table.lastRow) * table.lastColumn > kMaxUsedRangeCells)
    throw Error(QStringLiteral("The worksheet's used range A1:%1%2 spans more than %3 cells")
                    .arg(columnLetters(table.lastColumn))
                    .arg(table.lastRow)
                    .arg(kMaxUsedRangeCells));
  return table;
}

}  // namespace tw
