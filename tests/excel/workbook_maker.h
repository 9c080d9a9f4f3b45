#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace tw::test {

// A worksheet as another program would write it. A QString cell becomes a string cell, a number a
// number cell, a bool a boolean; an invalid QVariant leaves the cell out.
struct MadeSheet {
  QString name;
  QList<QVariantList> rows;  // from sheet row 1
  // Cells (row, column from 1) that hold only a format of their own, no value.
  QList<QPair<int, int>> formattedBlanks;
};

// Writes a workbook with libxlsxwriter. Strings go to the shared-string table, or stand inline in
// their cells when inlineStrings is set.
void makeWorkbook(const QString& path, const QList<MadeSheet>& sheets, bool inlineStrings = false);

// Writes a zip package of the given parts as they stand, for workbooks no library would write.
void makePackage(const QString& path, const QMap<QString, QByteArray>& parts);

// The parts of a one-sheet workbook around the given worksheet XML (inside <sheetData>) and
// shared strings XML (inside <sst>, none when empty).
QMap<QString, QByteArray> minimalWorkbookParts(const QByteArray& sheetData,
                                               const QByteArray& sharedStrings = {});

}  // namespace tw::test
