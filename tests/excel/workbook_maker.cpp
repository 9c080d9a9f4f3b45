#include "tests/excel/workbook_maker.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <QFile>

namespace tw::test {

void makeWorkbook(const QString& path, const QList<MadeSheet>& sheets, bool inlineStrings) {
  lxw_workbook_options options = {};
  options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
  ASSERT_NE(book, nullptr);
  lxw_format* formatted = workbook_add_format(book);
  format_set_bold(formatted);
  for (const MadeSheet& made : sheets) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, made.name.toUtf8().constData());
    ASSERT_NE(sheet, nullptr) << made.name.toStdString();
    for (int r = 0; r < made.rows.size(); ++r) {
      for (int c = 0; c < made.rows[r].size(); ++c) {
        const QVariant& v = made.rows[r][c];
        switch (v.typeId()) {
          case QMetaType::QString:
            worksheet_write_string(sheet, r, c, v.toString().toUtf8().constData(), nullptr);
            break;
          case QMetaType::Bool:
            worksheet_write_boolean(sheet, r, c, v.toBool(), nullptr);
            break;
          case QMetaType::Int:
          case QMetaType::LongLong:
          case QMetaType::Double:
            worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
            break;
          default:
            break;
        }
      }
    }
    for (const auto& [row, col] : made.formattedBlanks)
      worksheet_write_blank(sheet, row - 1, col - 1, formatted);
  }
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

void makePackage(const QString& path, const QMap<QString, QByteArray>& parts) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    // libzip reads the buffer at close, so it gets a copy of its own to free.
    void* copy = malloc(std::size_t(it.value().size()));
    memcpy(copy, it.value().constData(), std::size_t(it.value().size()));
    zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(it.value().size()), 1);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(archive, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

QMap<QString, QByteArray> minimalWorkbookParts(const QByteArray& sheetData,
                                               const QByteArray& sharedStrings) {
  const QByteArray rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  QMap<QString, QByteArray> parts;
  parts["[Content_Types].xml"] =
      "<?xml version=\"1.0\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
  parts["_rels/.rels"] =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rels +
      "/officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";
  parts["xl/workbook.xml"] =
      "<?xml version=\"1.0\"?><workbook "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
      rels + "\"><sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  QByteArray workbookRels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rels +
      "/worksheet\" "
      "Target=\"/xl/worksheets/sheet1.xml\"/>";
  if (!sharedStrings.isEmpty()) {
    workbookRels += "<Relationship Id=\"rId2\" Type=\"" + rels +
                    "/sharedStrings\" "
                    "Target=\"sharedStrings.xml\"/>";
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        sharedStrings + "</sst>";
  }
  parts["xl/_rels/workbook.xml.rels"] = workbookRels + "</Relationships>";
  parts["xl/worksheets/sheet1.xml"] =
      "<?xml version=\"1.0\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
      sheetData + "</sheetData></worksheet>";
  return parts;
}

}  // namespace tw::test
