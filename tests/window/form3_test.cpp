// The report window: the period variables, printing and exports, closing, and what a missing or
// broken template does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/designer/designerwindow.h"
#include "app/designer/designsurface.h"
#include "app/designer/selection.h"
#include "app/reports/busyindicator.h"
#include "app/reports/reportpreview.h"
#include "codetable/excel/workbookread.h"
#include "tests/window/window_fixture.h"

namespace tw::test {
namespace {

const char* kSales = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw');
  INSERT INTO tb_pr (di_pr, di_chek, data_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, zn) VALUES
    (7,  1, '2016-01-10 10:00:00', 'Хлеб',   1, 5.5, 5.5, '1', 'TK1'),
    (12, 2, '2016-02-10 12:00:00', 'Сыр',    2, 10,  20,  '2', 'TK1'),
    (30, 3, '2016-03-01 09:00:00', 'Молоко', 1, 3,   3,   '1', 'TK1'),
    (31, 4, '2016-03-02 09:00:00', 'Масло',  1, 40,  40,  '2', 'TK1');
)";

// Text of the period variables in one memo.
QByteArray periodTemplate() {
  return listingTemplate(
      QStringLiteral("[frxUserDataSet1.\"ZmyDate1\"] [frxUserDataSet1.\"ZmyDate2\"] "
                     "[frxUserDataSet1.\"NmyDate1\"] [frxUserDataSet1.\"NmyDate2\"]"));
}

// Numbered lines over several pages.
QByteArray linesTemplate(int lines) {
  QByteArray xml = listingTemplate(QStringLiteral("Lines"));
  xml.replace("</TfrxReportPage>",
              QStringLiteral("<TfrxMasterData Name=\"MasterData1\" Left=\"0\" Top=\"60\" "
                             "Width=\"718\" Height=\"20\" RowCount=\"%1\"><TfrxMemoView "
                             "Name=\"N\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
                             "Text=\"line [Line]\"/></TfrxMasterData></TfrxReportPage>")
                  .arg(lines)
                  .toUtf8());
  return xml;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setDay(QDateTimeEdit* picker, const QDate& day, const QTime& time = QTime(0, 0)) {
  picker->setDateTime(QDateTime(day, time));
}

class ReportWindowTest : public ::testing::Test {
 protected:
  ReportWindowTest() : app(QString::fromUtf8(kSales)) {}

  TForm1& f() { return app.form1(); }
  TForm3& w() { return app.form3(); }

  // The "Приказ 49" launcher over a template of our own.
  void show(const QByteArray& xml) {
    app.writeTemplate(QStringLiteral("RepNak.fr3"), xml);
    f().G2->trigger();
  }

  // The sales filter's tax group, applied.
  void filterByTax(const QString& tax) {
    f().cbb1->setEditText(tax);
    f().Button4->click();
  }

  WindowFixture app;
};

TEST_F(ReportWindowTest, PeriodVariablesAreTheirPickersDatesAsShortDateText) {
  setDay(f().dtp1, QDate(2016, 1, 1));
  setDay(f().dtp2, QDate(2018, 7, 18), QTime(23, 59, 59));
  setDay(f().DateTimePicker1, QDate(2018, 3, 1));
  setDay(f().DateTimePicker2, QDate(2018, 3, 31), QTime(23, 59, 59));
  const struct {
    const char* field;
    const char* text;
  } cases[] = {{"ZmyDate1", "01-01-16"}, {"ZmyDate2", "18-07-18"}, {"NmyDate1", "01-03-18"},
               {"NmyDate2", "31-03-18"}, {"zmydate1", ""},         {"MyDate", ""}};
  for (const auto& c : cases) {
    QVariant value;
    w().frxUserDataSet1GetValue(QString::fromLatin1(c.field), value);
    EXPECT_EQ(value.toString(), QString::fromLatin1(c.text)) << c.field;
    EXPECT_EQ(value.isValid(), *c.text != 0) << c.field;
  }
  show(periodTemplate());
  EXPECT_EQ(previewTexts(w()), QStringList{"01-01-16 18-07-18 01-03-18 31-03-18"});
}

TEST_F(ReportWindowTest, PreviewKeepsItsDateAndPrintingPreparesAgainWithTheNewOne) {
  show(periodTemplate());
  ASSERT_EQ(previewTexts(w()), QStringList{"01-01-16 05-03-16 01-01-16 05-03-16"});
  setDay(f().dtp2, QDate(2016, 3, 20));
  EXPECT_EQ(previewTexts(w()), QStringList{"01-01-16 05-03-16 01-01-16 05-03-16"});

  const QString pdf = app.path(QStringLiteral("printed.pdf"));
  app.dialogs.printAnswers.enqueue({true, pdf});
  w().Button1->click();
  EXPECT_EQ(app.dialogs.printRequests, QList<int>{1});
  EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("01-01-16 20-03-16 01-01-16 05-03-16")));
  EXPECT_EQ(previewTexts(w()), QStringList{"01-01-16 20-03-16 01-01-16 05-03-16"});
  EXPECT_FALSE(w().isVisible());
}

TEST_F(ReportWindowTest, AnExportHoldsTheSalesSelectionAsItIsNow) {
  app.writeTemplate(QStringLiteral("RepFull.fr3"),
                    listingTemplate(QStringLiteral("Sales"), QStringLiteral("frxDBDataset1"),
                                    QStringLiteral("name_pr")));
  filterByTax(QStringLiteral("1"));
  f().N23->trigger();
  app.finishTask();
  ASSERT_EQ(previewTexts(w()), (QStringList{"Sales", "Хлеб", "Молоко"}));

  filterByTax(QStringLiteral("2"));
  const QString pdf = app.path(QStringLiteral("sales.pdf"));
  app.dialogs.fileAnswers.enqueue(pdf);
  w().Button3->click();
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Sales Сыр Масло"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Хлеб")));
  EXPECT_EQ(previewTexts(w()), (QStringList{"Sales", "Сыр", "Масло"}));
}

TEST_F(ReportWindowTest, XlsWritesAWorkbookWithTheNumbersAsNumbers) {
  app.writeTemplate(QStringLiteral("RepFull.fr3"),
                    listingTemplate(QStringLiteral("Sales"), QStringLiteral("frxDBDataset1"),
                                    QStringLiteral("sum_pr")));
  f().N23->trigger();
  app.finishTask();
  app.dialogs.fileAnswers.enqueue(app.path(QStringLiteral("sales")));
  w().Button4->click();
  EXPECT_EQ(app.dialogs.fileRequests.last().filter, QStringLiteral("Excel (*.xlsx)"));
  const SheetTable sheet = readFirstWorksheet(app.path(QStringLiteral("sales.xlsx")));
  QStringList texts;
  for (const SheetTable::Cell& cell : sheet.cells) texts << cell.text;
  EXPECT_EQ(texts, (QStringList{"Sales", "5.5", "20", "3", "40"}));
  EXPECT_FALSE(w().isVisible());
}

TEST_F(ReportWindowTest, EveryExportProposesTheDaysNameWithoutAFolder) {
  show(linesTemplate(3));
  const QString folder = QDir::currentPath();
  app.dialogs.fileAnswers.enqueue(app.path(QStringLiteral("first.pdf")));
  w().Button3->click();
  ASSERT_TRUE(QFile::exists(app.path(QStringLiteral("first.pdf"))));
  w().Button3->click();  // the save dialog cancelled
  w().Button2->click();
  ASSERT_EQ(app.dialogs.fileRequests.size(), 3);
  const QStringList filters{"PDF (*.pdf)", "PDF (*.pdf)", "RTF (*.rtf)"};
  for (int i = 0; i < 3; ++i) {
    const Dialogs::FileRequest& r = app.dialogs.fileRequests[i];
    EXPECT_EQ(r.fileName, QStringLiteral("Отчёт (05-03-16)")) << i;
    EXPECT_TRUE(r.folder.isEmpty()) << i;
    EXPECT_EQ(r.filter, filters[i]) << i;
  }
  EXPECT_EQ(QDir::currentPath(), folder);
}

TEST_F(ReportWindowTest, WindowClosesAfterEveryPrintAndExportAndCancelledOnesWriteNothing) {
  using Answer = ScriptedDialogs::ExportAnswer;
  const QString target = app.path(QStringLiteral("out.pdf"));
  struct Case {
    const char* what;
    std::function<void(ScriptedDialogs&)> script;
    QPushButton* TForm3::*button;
    bool written;
    QString message;
  };
  const Case cases[] = {
      {"print cancelled", [](ScriptedDialogs&) {}, &TForm3::Button1, false, {}},
      {"printed",
       [&](ScriptedDialogs& d) {
         d.printAnswers.enqueue({true, target});
       },
       &TForm3::Button1,
       true,
       {}},
      {"no printer",
       [&](ScriptedDialogs& d) {
         d.printers.clear();
         d.printAnswers.enqueue({true, target});
       },
       &TForm3::Button1, false,
       QStringLiteral("Не установлен ни один принтер. Печать невозможна.")},
      {"options cancelled",
       [&](ScriptedDialogs& d) {
         d.exportAnswers.enqueue(Answer{false, {}, false});
         d.fileAnswers.enqueue(target);
       },
       &TForm3::Button3,
       false,
       {}},
      {"save cancelled", [](ScriptedDialogs&) {}, &TForm3::Button3, false, {}},
      {"exported",
       [&](ScriptedDialogs& d) { d.fileAnswers.enqueue(target); },
       &TForm3::Button3,
       true,
       {}},
      {"export stopped from its progress window",
       [&](ScriptedDialogs& d) {
         d.fileAnswers.enqueue(target);
         d.cancelProgressAt = 1;
       },
       &TForm3::Button3,
       false,
       {}},
  };
  show(linesTemplate(150));
  for (const Case& c : cases) {
    QFile::remove(target);
    ScriptedDialogs& dialogs = app.dialogs;
    dialogs.messages.clear();
    dialogs.printers = QStringList{QStringLiteral("Test printer")};
    dialogs.cancelProgressAt = -1;
    dialogs.fileAnswers.clear();
    dialogs.printAnswers.clear();
    dialogs.exportAnswers.clear();
    c.script(dialogs);
    w().showWindow();
    (w().*c.button)->click();
    EXPECT_FALSE(w().isVisible()) << c.what;
    EXPECT_EQ(QFile::exists(target), c.written) << c.what;
    EXPECT_EQ(dialogs.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
        << c.what;
  }
}

TEST_F(ReportWindowTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  show(linesTemplate(3));
  const QString target = app.path(QStringLiteral("kept.rtf"));
  for (const bool replace : {false, true}) {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("old");
    old.close();
    // Chosen without its extension: the filter's is added, and that file is there.
    app.dialogs.fileAnswers.enqueue(app.path(QStringLiteral("kept")));
    app.dialogs.confirmAnswers.enqueue(replace);
    w().Button2->click();
    ASSERT_FALSE(app.dialogs.questions.isEmpty());
    EXPECT_TRUE(app.dialogs.questions.last().contains(QStringLiteral("kept.rtf")));
    EXPECT_EQ(fileBytes(target) == "old", !replace) << replace;
    if (replace) {
      EXPECT_TRUE(fileBytes(target).startsWith("{\\rtf1"));
    }
    EXPECT_FALSE(w().isVisible());
  }
}

TEST_F(ReportWindowTest, PageRangesCopiesAndOpeningTheFile) {
  show(linesTemplate(150));
  const int pages = w().frxReport1.pageCount();
  ASSERT_GE(pages, 3);
  ASSERT_EQ(app.dialogs.exportRequests.size(), 0);

  const QString second = app.path(QStringLiteral("second.pdf"));
  app.dialogs.exportAnswers.enqueue({true, QStringLiteral("2"), true});
  app.dialogs.fileAnswers.enqueue(second);
  w().Button3->click();
  EXPECT_EQ(pdfPageCount(second), 1);
  // The first page holds the title and lines 1 to 50.
  EXPECT_TRUE(pdfText(second).contains(QStringLiteral("line 51 ")));
  EXPECT_FALSE(pdfText(second).contains(QStringLiteral("line 50 ")));
  EXPECT_EQ(app.opened, QStringList{second});
  ASSERT_EQ(app.dialogs.exportRequests.size(), 1);
  EXPECT_EQ(app.dialogs.exportRequests[0].format, QStringLiteral("PDF"));
  EXPECT_EQ(app.dialogs.exportRequests[0].pageCount, pages);

  const QString printed = app.path(QStringLiteral("copies.pdf"));
  ScriptedDialogs::PrintAnswer twoOfTwo{true, printed, 1, 2, 2};
  app.dialogs.printAnswers.enqueue(twoOfTwo);
  w().Button1->click();
  EXPECT_EQ(pdfPageCount(printed), 4);
}

TEST_F(ReportWindowTest, ClosingPutsTheReceiptGridBackOnItsDaysFirstReceipt) {
  app.db.exec(QStringLiteral(R"(
    INSERT INTO tb_z (zn, z, data_z) VALUES ('TK1', 1, '2016-03-01 20:00:00');
    INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, zn) VALUES
      (1, 'Фиск.чек', '2016-03-01 09:00:00', 1, '5', 'TK1'),
      (2, 'Фиск.чек', '2016-03-01 10:00:00', 1, '6', 'TK1'),
      (3, 'Фиск.чек', '2016-03-01 11:00:00', 1, '7', 'TK1');)"));
  store::TForm2& m = app.form2();
  m.qry_z.close();
  m.qry_z.open();
  m.qry_ch.moveTo(2);
  ASSERT_EQ(m.qry_ch.FieldByName(QStringLiteral("di_chek")).asString(), QStringLiteral("3"));
  w().showWindow();
  w().close();
  EXPECT_FALSE(w().isVisible());
  EXPECT_EQ(m.qry_ch.sql(), QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
  EXPECT_EQ(m.qry_ch.recordCount(), 3);
  EXPECT_EQ(m.qry_ch.FieldByName(QStringLiteral("di_chek")).asString(), QStringLiteral("1"));
}

TEST_F(ReportWindowTest, AMissingTemplateShowsAnEmptyPreviewWithoutAMessage) {
  show(periodTemplate());
  ASSERT_EQ(w().frxPreview1->pageCount(), 1);
  QFile::remove(app.reportFolder() + QStringLiteral("/RepNak.fr3"));
  f().G2->trigger();
  EXPECT_TRUE(w().isVisible());
  EXPECT_EQ(w().frxPreview1->pageCount(), 0);
  EXPECT_TRUE(w().frxReport1.fileName().isEmpty());
  EXPECT_TRUE(app.dialogs.messages.isEmpty());

  // A background launch shows the empty report too, and its indicator stops.
  f().N31->trigger();
  app.finishTask();
  EXPECT_FALSE(w().ActivityIndicator1->animate());
  EXPECT_EQ(w().frxPreview1->pageCount(), 0);
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST_F(ReportWindowTest, ATemplateThatCannotBePreparedGivesOneListAndShowsNothingNew) {
  show(periodTemplate());
  const QStringList before = previewTexts(w());
  QByteArray broken = listingTemplate(QStringLiteral("[Frobnicate(1)]"),
                                      QStringLiteral("frxDBDataset9"), QStringLiteral("x"));
  show(broken);
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  const QString text = app.dialogs.messages[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("frxDBDataset9"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Frobnicate"))) << text.toStdString();
  EXPECT_EQ(previewTexts(w()), before);
  EXPECT_TRUE(w().ActivityIndicator1->animate());  // as it was since the window was made

  // In the background the indicator stays on as well.
  app.writeTemplate(QStringLiteral("RepUser.fr3"), broken);
  f().N31->trigger();
  app.finishTask();
  EXPECT_EQ(app.dialogs.messages.size(), 2);
  EXPECT_TRUE(w().ActivityIndicator1->animate());
  EXPECT_EQ(previewTexts(w()), before);
}

TEST_F(ReportWindowTest, WhatTheEngineLeavesOutIsNamedOncePerLoadedTemplate) {
  QByteArray xml = listingTemplate(QStringLiteral("Scripted"));
  xml.replace("Name=\"Title\"", "Name=\"Title\" OnBeforePrint=\"TitleOnBeforePrint\"");
  show(xml);
  EXPECT_EQ(previewTexts(w()), QStringList{QStringLiteral("Scripted")});
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_TRUE(app.dialogs.messages[0].text.contains(QStringLiteral("TitleOnBeforePrint")))
      << app.dialogs.messages[0].text.toStdString();

  w().showReport();  // as print and the exports prepare again
  EXPECT_EQ(app.dialogs.messages.size(), 1);

  show(xml);  // a new launch loads the template again
  EXPECT_EQ(app.dialogs.messages.size(), 2);
}

TEST_F(ReportWindowTest, ADamagedTemplateIsAnErrorOnTheUiThreadAndQuietInTheBackground) {
  show("this is no report");
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_TRUE(app.dialogs.messages[0].text.contains(QStringLiteral("RepNak.fr3")));

  app.writeTemplate(QStringLiteral("RepUser.fr3"), "this is no report");
  w().setIndicator(false);
  f().N31->trigger();
  app.finishTask();
  EXPECT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_TRUE(w().ActivityIndicator1->animate());
}

TEST_F(ReportWindowTest, TheDesignerOpenedAfterOrder49EditsAndSavesItsTemplate) {
  app.copyShippedTemplates();
  f().G2->trigger();
  const QStringList shown = previewTexts(w());
  const QString file = app.reportFolder() + QStringLiteral("/RepNak.fr3");
  ASSERT_EQ(w().frxReport1.fileName(), file);
  bool ran = false;
  QTimer::singleShot(0, &w(), [&] {
    designer::DesignerWindow* d = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<designer::DesignerWindow*>(top); found && found->isVisible())
        d = found;
    ASSERT_NE(d, nullptr);
    ran = true;
    d->surface()->setSnapToGrid(false);
    d->selection()->setObjects({QStringLiteral("TypeTitle")});
    QTest::keyClick(d->surface(), Qt::Key_Right);
    d->action(QStringLiteral("save"))->trigger();
    d->close();
  });
  w().Редактор->click();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(fileBytes(file).contains("Name=\"TypeTitle\" Left=\"1\""));
  EXPECT_EQ(previewTexts(w()), shown);  // not prepared again
  EXPECT_TRUE(app.dialogs.fileRequests.isEmpty());
}

TEST_F(ReportWindowTest, TheProgramEndsWithItsMainWindowEvenWhileTheReportWindowIsOpen) {
  // The signal comes from the running message loop only.
  int lastClosed = 0;
  QObject listening;
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &listening, [&] { ++lastClosed; });
  QTimer::singleShot(0, &listening, [&] {
    f().show();
    w().showWindow();
    f().close();
    // exit, not quit: quit would close the report window as well.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  });
  qApp->exec();
  EXPECT_EQ(lastClosed, 1);
}

}  // namespace
}  // namespace tw::test
