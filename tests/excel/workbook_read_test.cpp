#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "codetable/excel/workbookread.h"
#include "core/error.h"
#include "tests/excel/workbook_maker.h"

namespace tw {
namespace {

using test::MadeSheet;

// The sheet's texts as "A1=text" in sheet order, for comparing whole sheets at once.
QStringList texts(const SheetTable& sheet) {
  QStringList list;
  for (const auto& cell : sheet.cells)
    list << QStringLiteral("R%1C%2=%3").arg(cell.row).arg(cell.column).arg(cell.text);
  return list;
}

class WorkbookRead : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(WorkbookRead, TakesTheFirstSheetOfAnotherProgramsWorkbook) {
  MadeSheet goods{"Товары",
                  {{"Код", "Назва"},
                   {2, "Хліб \"Київський\"", 12.5, 4820000000001.0, 0.1, true},
                   {1, "Молоко", 1234567.891, QVariant(), -3, false}},
                  {}};
  MadeSheet other{"Прочее", {{"x"}, {"not this one"}, {"nor this"}, {"nor this"}}, {}};
  test::makeWorkbook(path("other.xlsx"), {goods, other});

  const SheetTable sheet = readFirstWorksheet(path("other.xlsx"));
  EXPECT_EQ(sheet.name, "Товары");
  EXPECT_EQ(sheet.lastRow, 3);
  EXPECT_EQ(sheet.lastColumn, 6);
  EXPECT_EQ(texts(sheet),
            QStringList({"R1C1=Код", "R1C2=Назва", "R2C1=2", "R2C2=Хліб \"Київський\"", "R2C3=12.5",
                         "R2C4=4820000000001", "R2C5=0.1", "R2C6=TRUE", "R3C1=1", "R3C2=Молоко",
                         "R3C3=1234567.891", "R3C5=-3", "R3C6=FALSE"}));
}

TEST_F(WorkbookRead, InlineStringsReadLikeSharedOnes) {
  MadeSheet sheet{"Sheet1", {{"код", "название"}, {7, "Сир «Голландський»"}}, {}};
  test::makeWorkbook(path("inline.xlsx"), {sheet}, /*inlineStrings=*/true);
  ASSERT_TRUE(QFile(path("inline.xlsx")).exists());
  EXPECT_EQ(texts(readFirstWorksheet(path("inline.xlsx"))),
            QStringList({"R1C1=код", "R1C2=название", "R2C1=7", "R2C2=Сир «Голландський»"}));
}

TEST_F(WorkbookRead, AFormatWithoutAValueWidensTheUsedRange) {
  MadeSheet sheet{"S", {{"код"}, {1}}, {{30, 11}}};
  test::makeWorkbook(path("formatted.xlsx"), {sheet});
  const SheetTable table = readFirstWorksheet(path("formatted.xlsx"));
  EXPECT_EQ(table.lastRow, 30);
  EXPECT_EQ(table.lastColumn, 11);
  EXPECT_EQ(texts(table), QStringList({"R1C1=код", "R2C1=1"}));
}

TEST_F(WorkbookRead, CellsWithoutReferencesRunsEscapesAndPhoneticText) {
  // Rows and cells without "r" follow the one before; runs join; a reading guide is no text.
  const QByteArray data =
      "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
      "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><r><t>a</t></r><r><rPr><b/></rPr>"
      "<t xml:space=\"preserve\"> b </t></r></is></c><c><v>5</v></c><c t=\"str\"><f>A1</f>"
      "<v>x</v></c></row>"
      "<row><c t=\"e\"><v>#N/A</v></c></row>";
  const QByteArray shared =
      "<si><t>line_x000D_break_x005F_x0041_</t></si>"
      "<si><r><t>漢</t></r><r><t>字</t></r><rPh sb=\"0\" eb=\"1\"><t>かん</t></rPh></si>";
  test::makePackage(path("hand.xlsx"), test::minimalWorkbookParts(data, shared));
  const SheetTable sheet = readFirstWorksheet(path("hand.xlsx"));
  EXPECT_EQ(sheet.name, "Лист1");
  EXPECT_EQ(texts(sheet), QStringList({"R1C1=line\rbreak_x0041_", "R1C2=漢字", "R3C2=a b ",
                                       "R3C3=5", "R3C4=x", "R4C1=#N/A"}));
  EXPECT_EQ(sheet.lastRow, 4);
  EXPECT_EQ(sheet.lastColumn, 4);
}

TEST_F(WorkbookRead, NumbersAsDecimalText) {
  struct Case {
    const char* stored;
    const char* text;
  } cases[] = {
      {"12.5", "12.5"},
      {"12.50", "12.5"},
      {"1.2E-3", "0.0012"},
      {"4820000000001234", "4820000000001234"},
      {"0.30000000000000004", "0.3"},
      {"-0", "0"},
      {"1E+20", "1e+20"},
  };
  QByteArray data;
  for (const Case& c : cases) data += QByteArray("<row><c><v>") + c.stored + "</v></c></row>";
  test::makePackage(path("numbers.xlsx"), test::minimalWorkbookParts(data));
  const SheetTable sheet = readFirstWorksheet(path("numbers.xlsx"));
  ASSERT_EQ(sheet.cells.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(sheet.cells[i].text, QString::fromLatin1(cases[i].text)) << cases[i].stored;
}

TEST_F(WorkbookRead, WhatIsNoReadableWorkbookIsAnError) {
  QFile text(path("notes.xlsx"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("код;название\n1;хлеб\n");
  text.close();
  test::makePackage(path("plain.zip"), {{"readme.txt", "hello"}});
  test::makePackage(
      path("badindex.xlsx"),
      test::minimalWorkbookParts("<row><c t=\"s\"><v>3</v></c></row>", "<si><t>only one</t></si>"));
  test::makePackage(path("badxml.xlsx"), test::minimalWorkbookParts("<row><c><v>1</c></row>"));
  test::makePackage(path("badnumber.xlsx"),
                    test::minimalWorkbookParts("<row><c><v>1,5</v></c></row>"));
  test::makePackage(path("badref.xlsx"),
                    test::minimalWorkbookParts("<row><c r=\"A1048577\"><v>1</v></c></row>"));
  for (const char* name : {"missing.xlsx", "notes.xlsx", "plain.zip", "badindex.xlsx",
                           "badxml.xlsx", "badnumber.xlsx", "badref.xlsx"})
    EXPECT_THROW(readFirstWorksheet(path(QString::fromLatin1(name))), Error) << name;
}

}  // namespace
}  // namespace tw
