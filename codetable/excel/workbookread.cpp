#include "workbookread.h"

#include <QXmlStreamReader>

#include "codetable/excel/sheettext.h"
#include "codetable/excel/xlsxpackage.h"
#include "core/error.h"

namespace tw {

namespace {

QString relationshipTarget(const QList<XlsxPackage::Relationship>& relationships,
                           QStringView kind) {
  for (const auto& r : relationships)
    if (isRelationshipType(r.type, kind)) return r.target;
  return {};
}

struct SheetEntry {
  QString name;
  QString id;  // of its relationship
};

// The sheets of the workbook part, in tab order.
QList<SheetEntry> sheetEntries(const QByteArray& workbookPart) {
  QList<SheetEntry> sheets;
  QXmlStreamReader xml(workbookPart);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
      continue;
    SheetEntry sheet;
    // The id is the attribute "id" of the relationships namespace, whatever its prefix.
    for (const QXmlStreamAttribute& a : xml.attributes()) {
      if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
        sheet.id = a.value().toString();
      if (a.name() == QLatin1String("name") && a.namespaceUri().isEmpty())
        sheet.name = a.value().toString();
    }
    sheets.append(sheet);
  }
  if (xml.hasError()) throw Error(QStringLiteral("The workbook is damaged: ") + xml.errorString());
  return sheets;
}

}  // namespace

SheetTable readFirstWorksheet(const QString& fileName) {
  const XlsxPackage package(fileName);
  const QString workbook = relationshipTarget(package.relationships({}), u"officeDocument");
  if (workbook.isEmpty()) throw Error(fileName + QStringLiteral(" is not a workbook"));
  const QList<XlsxPackage::Relationship> parts = package.relationships(workbook);

  QString sheet;
  QString name;
  for (const SheetEntry& entry : sheetEntries(package.read(workbook))) {
    // Chart sheets have tabs too; only a worksheet counts.
    for (const auto& r : parts)
      if (r.id == entry.id && isRelationshipType(r.type, u"worksheet")) sheet = r.target;
    if (!sheet.isEmpty()) {
      name = entry.name;
      break;
    }
  }
  if (sheet.isEmpty()) throw Error(fileName + QStringLiteral(" holds no worksheet"));

  const QString strings = relationshipTarget(parts, u"sharedStrings");
  const QStringList shared =
      strings.isEmpty() ? QStringList() : readSharedStrings(package.read(strings));
  SheetTable table = readSheet(package.read(sheet), shared);
  table.name = name;
  return table;
}

}  // namespace tw
