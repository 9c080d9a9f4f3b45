#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>

#include "codetable/codegridmodel.h"
#include "codetable/excel/workbookread.h"
#include "tests/app/app_fixture.h"
#include "tests/excel/workbook_maker.h"
#include "tests/grid/gridfill.h"

namespace tw::test {
namespace {

class ExcelWiring : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return app.db.folder() + QLatin1Char('/') + name; }
  QStringList shown() const {
    QStringList list;
    for (const auto& m : app.dialogs.messages) list << m.title + QStringLiteral(": ") + m.text;
    return list;
  }
  QStringList codes(int first, int last) const {
    QStringList list;
    for (int row = first; row <= last; ++row) list << f.codeGrid->cell(0, row);
    return list;
  }
  void load(const QString& file) {
    app.dialogs.fileAnswers.enqueue(file);
    f.N4->trigger();
  }
  void save(const QString& file) {
    app.dialogs.fileAnswers.enqueue(file);
    f.N5->trigger();
  }

  AppFixture app;
  TForm1& f = app.form1();
};

TEST_F(ExcelWiring, SaveAndLoadThroughTheFileMenu) {
  fillRows(*f.codeGrid, 1,
           {{"100", "Сок \"Добрый\" 0,5л", "12.50", "1", "1", "1", "0", "0", "4820000000001234567"},
            {"10", "Хліб"},
            {"9", "Молоко", "", "", "", "", "", "", ""}});
  save(path("codes.xlsx"));
  ASSERT_EQ(app.dialogs.fileRequests.size(), 1);
  EXPECT_EQ(app.dialogs.fileRequests[0].filter, "*.xls*");
  EXPECT_EQ(app.dialogs.fileRequests[0].fileName, "NK .xlsx");
  EXPECT_EQ(shown(), QStringList({"Успешно: Данные записаны"}));
  EXPECT_EQ(f.RichEdit1.entries().last(), "запись файла");
  EXPECT_EQ(readFirstWorksheet(path("codes.xlsx")).name, "RRO");

  // 500 codes and a marked cell before the load: none of the earlier rows may remain.
  for (int row = 1; row <= 500; ++row) f.codeGrid->setCell(0, row, QString::number(1000 + row));
  f.codeGrid->setMark(1, 1, true);
  load(path("codes.xlsx"));
  ASSERT_EQ(app.dialogs.fileRequests.size(), 2);
  EXPECT_EQ(app.dialogs.fileRequests[1].filter, "*.xls*");
  EXPECT_EQ(app.dialogs.fileRequests[1].fileName, "*.xls*");
  EXPECT_EQ(shown(), QStringList({"Успешно: Данные записаны", "Успешно: Данные считаны"}));
  EXPECT_EQ(f.RichEdit1.entries().last(), "чтение файла");
  EXPECT_EQ(f.codeGrid->gridRowCount(), 15000);
  EXPECT_EQ(f.codeGrid->gridColumnCount(), 9);
  EXPECT_EQ(codes(1, 4), QStringList({"9", "10", "100", ""}));
  EXPECT_EQ(rowTexts(*f.codeGrid, 3), QStringList({"100", "Сок \"Добрый\" 0,5л", "12.50", "1", "1",
                                                   "1", "0", "0", "4820000000001234567"}));
  EXPECT_EQ(f.codeGrid->cell(1, 2), "Хліб");
  EXPECT_EQ(f.codeGrid->codeTableEnd(), 4);
  for (int row = 4; row <= 500; ++row) ASSERT_EQ(f.codeGrid->cell(0, row), "") << row;
  EXPECT_EQ(f.codeGrid->cell(0, 0), "код");
}

TEST_F(ExcelWiring, TheSheetIsNamedAfterTheSerialLabel) {
  f.codeGrid->setCell(0, 1, "1");
  f.setLabel3("ПН4001234567");
  save(path("named.xlsx"));
  EXPECT_EQ(readFirstWorksheet(path("named.xlsx")).name, "ПН4001234567");
}

TEST_F(ExcelWiring, AFileThatIsThereIsReplacedOnlyWhenTheUserSaysSo) {
  f.codeGrid->setCell(0, 1, "7");
  QFile old(path("codes.xlsx"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier work");
  old.close();
  const QStringList log = f.RichEdit1.entries();

  app.dialogs.confirmAnswers.enqueue(false);  // no: the dialog comes again and is cancelled
  save(path("codes.xlsx"));
  ASSERT_EQ(app.dialogs.questions.size(), 1);
  EXPECT_TRUE(app.dialogs.questions[0].contains(QDir::toNativeSeparators(path("codes.xlsx"))));
  EXPECT_EQ(app.dialogs.fileRequests.size(), 2);
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(f.RichEdit1.entries(), log);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "earlier work");
  old.close();

  app.dialogs.confirmAnswers.enqueue(true);
  save(path("codes.xlsx"));
  EXPECT_EQ(app.dialogs.questions.size(), 2);
  EXPECT_EQ(shown(), QStringList({"Успешно: Данные записаны"}));
  EXPECT_EQ(readFirstWorksheet(path("codes.xlsx")).name, "RRO");

  save(path("new.xlsx"));
  EXPECT_EQ(app.dialogs.questions.size(), 2) << "a new file is written without a question";
  EXPECT_TRUE(QFile::exists(path("new.xlsx")));
}

TEST_F(ExcelWiring, ACancelledDialogDoesNothing) {
  fillRows(*f.codeGrid, 1, {{"2"}, {"1"}});
  const auto before = snapshot(*f.codeGrid);
  const QStringList log = f.RichEdit1.entries();
  f.N5->trigger();
  f.N4->trigger();
  EXPECT_EQ(app.dialogs.fileRequests.size(), 2);
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(f.RichEdit1.entries(), log);
  EXPECT_TRUE(snapshot(*f.codeGrid) == before);
}

TEST_F(ExcelWiring, AFileThatIsNoWorkbookShowsTheExcelBoxAndLeavesTheGrid) {
  fillRows(*f.codeGrid, 1, {{"2"}, {"1"}});
  const auto before = snapshot(*f.codeGrid);
  QFile text(path("codes.xlsx"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("1\tхлеб\r\n");
  text.close();
  load(path("codes.xlsx"));
  load(path("missing.xlsx"));
  EXPECT_EQ(shown(), QStringList({"Ошибка: Установите Microsoft Excel",
                                  "Ошибка: Установите Microsoft Excel"}));
  EXPECT_EQ(f.RichEdit1.entries().last(), "чтение файла");
  EXPECT_TRUE(snapshot(*f.codeGrid) == before);
}

TEST_F(ExcelWiring, ASaveTheWorkbookRefusesShowsTheExcelBoxAndAFailedWriteItsOwnError) {
  f.setLabel3("A/B");
  save(path("refused.xlsx"));
  EXPECT_EQ(shown(), QStringList({"Ошибка: Установите Microsoft Excel"}));
  EXPECT_FALSE(QFile::exists(path("refused.xlsx")));

  f.setLabel3("RRO");
  app.dialogs.messages.clear();
  save(path("no such folder/codes.xlsx"));
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_TRUE(app.dialogs.messages[0].text.startsWith("Файл не записан: "));
  EXPECT_EQ(f.RichEdit1.entries().last(), "запись файла");
}

TEST_F(ExcelWiring, AnotherProgramsWorkbookLoadsSortedIntoFifteenThousandRows) {
  QList<QVariantList> rows{{"Код", "Назва", "Ціна"}};
  QRandomGenerator random(11);
  QList<int> codes;
  for (int i = 1; i <= 300; ++i) codes << i;
  std::shuffle(codes.begin(), codes.end(), random);
  for (int code : codes) rows << QVariantList{code, QStringLiteral("товар %1").arg(code), 1.5};
  makeWorkbook(path("other.xlsx"), {{"Коди", rows, {}}, {"Аркуш2", {{"x"}, {"999"}}, {}}});

  load(path("other.xlsx"));
  EXPECT_EQ(shown(), QStringList({"Успешно: Данные считаны"}));
  EXPECT_EQ(f.codeGrid->gridRowCount(), 15000);
  EXPECT_EQ(f.codeGrid->gridColumnCount(), 3);
  EXPECT_EQ(f.codeGrid->codeTableEnd(), 301);
  for (int row = 1; row <= 300; ++row) {
    ASSERT_EQ(f.codeGrid->cell(0, row), QString::number(row));
    ASSERT_EQ(f.codeGrid->cell(1, row), QStringLiteral("товар %1").arg(row));
    ASSERT_EQ(f.codeGrid->cell(2, row), "1.5");
  }
  EXPECT_EQ(f.codeGrid->cell(0, 0), "код");
}

TEST_F(ExcelWiring, ARowWithoutACodeSortsFirstAndEmptiesTheCodeTable) {
  makeWorkbook(path("gap.xlsx"),
               {{"S", {{"код"}, {"10", "ten"}, {QVariant(), "no code"}, {"9", "nine"}}, {}}});
  load(path("gap.xlsx"));
  EXPECT_EQ(codes(1, 3), QStringList({"", "9", "10"}));
  EXPECT_EQ(f.codeGrid->cell(1, 1), "no code");
  EXPECT_EQ(f.codeGrid->codeTableEnd(), 1);
}

TEST_F(ExcelWiring, MoreRowsThanTheGridHoldsAreSortedWholeThenCut) {
  QList<QVariantList> rows{{"код"}};
  for (int code = 15100; code >= 1; --code) rows << QVariantList{code};
  makeWorkbook(path("big.xlsx"), {{"S", rows, {}}});
  load(path("big.xlsx"));
  EXPECT_EQ(f.codeGrid->gridRowCount(), 15000);
  EXPECT_EQ(f.codeGrid->cell(0, 1), "1");
  EXPECT_EQ(f.codeGrid->cell(0, 14999), "14999");
  // The codes cut off are not dropped unseen.
  const QString told = "Не поместилось в таблицу кодов: 101 (в ней 14999 строк)";
  EXPECT_EQ(shown(), QStringList({"Успешно: Данные считаны\r\n" + told}));
  EXPECT_EQ(f.RichEdit1.entries().last(), told);
}

}  // namespace
}  // namespace tw::test
