#include "tests/reports/sheet_reader.h"

#include <QXmlStreamReader>

#include "codetable/excel/sheettext.h"
#include "codetable/excel/xlsxpackage.h"

namespace tw::test {

namespace {

// Number format codes of the cell styles, by style index.
QStringList styleFormats(const QByteArray& styles) {
  QHash<int, QString> codes = {{0, QStringLiteral("General")},
                               {2, QStringLiteral("0.00")},
                               {4, QStringLiteral("#,##0.00")},
                               {14, QStringLiteral("mm-dd-yy")}};
  QStringList out;
  QXmlStreamReader xml(styles);
  bool inCellXfs = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
      codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                   xml.attributes().value(QLatin1String("formatCode")).toString());
    if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = true;
    if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
    if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
      out << codes.value(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                         QStringLiteral("?"));
  }
  return out;
}

}  // namespace

SheetContent readSheetContent(const QString& fileName) {
  const XlsxPackage package(fileName);
  const QStringList shared =
      readSharedStrings(package.read(QStringLiteral("xl/sharedStrings.xml")));
  const QStringList formats = styleFormats(package.read(QStringLiteral("xl/styles.xml")));
  SheetContent out;
  QXmlStreamReader xml(package.read(QStringLiteral("xl/worksheets/sheet1.xml")));
  QString ref;
  SheetContent::Cell cell;
  int row = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto a = xml.attributes();
      if (xml.name() == QLatin1String("row")) {
        row = a.value(QLatin1String("r")).toInt();
        if (a.hasAttribute(QLatin1String("ht")))
          out.rowHeights.insert(row, a.value(QLatin1String("ht")).toDouble());
      } else if (xml.name() == QLatin1String("c")) {
        ref = a.value(QLatin1String("r")).toString();
        cell = {a.value(QLatin1String("t")).toString(), QString(),
                formats.value(a.value(QLatin1String("s")).toInt(), QStringLiteral("General"))};
        if (!out.rowsWithCells.contains(row)) out.rowsWithCells << row;
      } else if (xml.name() == QLatin1String("v")) {
        const QString v = xml.readElementText();
        cell.value = cell.type == QLatin1String("s") ? shared.value(v.toInt()) : v;
      } else if (xml.name() == QLatin1String("mergeCell")) {
        out.merged << a.value(QLatin1String("ref")).toString();
      } else if (xml.name() == QLatin1String("brk")) {
        out.breaks << a.value(QLatin1String("id")).toInt();
      }
    } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
      out.cells[ref] = cell;
    }
  }
  return out;
}

}  // namespace tw::test
