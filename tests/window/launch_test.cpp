// The report menu: what each launcher does to the data, the task slot and the indicator.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>

#include "app/dbctl/dbgrid.h"
#include "app/reports/busyindicator.h"
#include "app/reports/reportpreview.h"
#include "core/error.h"
#include "tests/window/window_fixture.h"

namespace tw::test {
namespace {

// Register TK1 with a day of three receipts in July 2018 and receipts around that month; TK2
// without any stored day.
const char* kData = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw'), ('TK2', '10.0.0.2', 'pw');
  INSERT INTO tb_z (zn, z, data_z) VALUES ('TK1', 1, '2018-07-01 20:00:00');
  INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, zn) VALUES
    (10, 'Фиск.чек', '2018-06-30 23:59:59', 0, '1', 'TK1'),
    (11, 'Фиск.чек', '2018-07-01 00:00:00', 1, '2', 'TK1'),
    (12, 'Фиск.чек', '2018-07-15 12:00:00', 1, '3', 'TK1'),
    (13, 'Фиск.чек', '2018-07-31 23:59:59', 1, '4', 'TK1'),
    (14, 'Фиск.чек', '2018-08-01 00:00:00', 2, '5', 'TK1'),
    (15, 'Фиск.чек', '2018-07-10 10:00:00', 1, '6', 'TK2');
  INSERT INTO tb_pr (di_pr, di_chek, data_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, zn) VALUES
    (30, 11, '2018-07-01 00:00:00', 'Вода',  1, 2,  2,  '1', 'TK1'),
    (10, 12, '2018-07-15 12:00:00', 'Сыр',   1, 50, 50, '1', 'TK1'),
    (20, 12, '2018-07-15 12:00:00', 'Арбуз', 1, 9,  9,  '1', 'TK1'),
    (40, 13, '2018-07-31 23:59:59', 'Банан', 2, 4,  8,  '1', 'TK1');
)";

// moveSection takes visual positions, so 2 finds the name column only while no section is out of
// place. Each case that drags it must put it back.
constexpr int kNameColumn = 2;

class LaunchTest : public ::testing::Test {
 protected:
  LaunchTest() : app(QString::fromUtf8(kData)) {
    // The bounds sit exactly on receipts 11 and 13. Receipts 10 and 14 are one second outside, so
    // an exclusive bound or a wrong rounding of the time shows up in the results.
    f().dtp1->setDateTime(QDateTime(QDate(2018, 7, 1), QTime(0, 0, 0)));
    f().dtp2->setDateTime(QDateTime(QDate(2018, 7, 31), QTime(23, 59, 59)));
  }

  TForm1& f() { return app.form1(); }
  TForm3& w() { return app.form3(); }
  store::TForm2& m() { return app.form2(); }

  // The field values of the sales grid's rows, in the order it shows them.
  QStringList salesColumn(const char* field) {
    store::Query& q = m().qry_rep;
    // Looks the field up once by name, then reads rows 0 to recordCount() - 1. An empty query
    // gives an empty list.
    const int index = q.FieldByName(QLatin1String(field)).index();
    QStringList out;
    for (int row = 0; row < q.recordCount(); ++row) out << q.valueAt(row, index).toString();
    return out;
  }

  // Google Test builds a new LaunchTest for each test, so a query closed or a register chosen in
  // one test does not carry over to the next.
  WindowFixture app;
};

TEST_F(LaunchTest, TheMenuItemsCanBeChosen) {
  for (QAction* item : {f().N23, f().N24, f().N25, f().N26, f().g3, f().N31, f().G2})
    EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

TEST_F(LaunchTest, SalesReportsSortByTheColumnAtTheirPosition) {
  // The action is held as a pointer to member, so the table names a menu item without tying itself
  // to one form object.
  struct Case {
    const char* what;
    QAction* TForm1::*item;
    bool autosort;
    int draggedName;  // the position the name column is dragged to, -1 for none
    const char* sort;
  };
  // The sort follows the column at a visual position, not a fixed field. N24 gives di_pr until the
  // name column is dragged to position 1, then name_pr. N26 goes by position 0 and sorts even with
  // the check box off.
  const Case cases[] = {
      {"full, autosort", &TForm1::N23, true, -1, "di_pr ASC"},
      {"goods, autosort", &TForm1::N24, true, -1, "di_pr ASC"},
      {"short, autosort", &TForm1::N25, true, -1, "di_pr ASC"},
      {"full, no autosort", &TForm1::N23, false, -1, "sum_pr DESC"},
      {"short, no autosort", &TForm1::N25, false, -1, "sum_pr DESC"},
      {"goods, name dragged second", &TForm1::N24, true, 1, "name_pr ASC"},
      {"by date, no autosort", &TForm1::N26, false, -1, "data_pr ASC"},
      {"by date, name dragged first", &TForm1::N26, false, 0, "name_pr ASC"},
      {"receipts", &TForm1::g3, true, -1, "sum_pr DESC"},
      {"user's own", &TForm1::N31, true, -1, "sum_pr DESC"},
  };
  QHeaderView* header = f().dbgrd3->horizontalHeader();
  for (const Case& c : cases) {
    // A known sort is set before each launch. A case that expects "sum_pr DESC" therefore checks
    // that the launcher left the sort alone, not that it chose this one.
    m().qry_rep.setSort(QStringLiteral("sum_pr DESC"));
    f().CheckBox1->setChecked(c.autosort);
    if (c.draggedName >= 0) header->moveSection(kNameColumn, c.draggedName);
    (f().*c.item)->trigger();
    // The task must be over before the next case changes the sort and the columns under it.
    app.finishTask();
    EXPECT_EQ(m().qry_rep.sort(), QString::fromLatin1(c.sort)) << c.what;
    // The reverse move restores the order: 2 to 1 gives columns 0, 2, 1, and 1 to 2 gives 0, 1, 2
    // again. Without it the later cases would sort by the wrong column.
    if (c.draggedName >= 0) header->moveSection(c.draggedName, kNameColumn);
  }
  EXPECT_TRUE(app.dialogs.messages.isEmpty());

  // The grid shows the query, so it takes the report's order.
  f().CheckBox1->setChecked(true);
  f().N23->trigger();
  app.finishTask();
  // Under the "sum_pr DESC" left by the last case the order would be 10, 20, 40, 30, for sums 50,
  // 9, 8 and 2. This list appears only if the launch sorted the rows anew.
  EXPECT_EQ(salesColumn("di_pr"), (QStringList{"10", "20", "30", "40"}));
  EXPECT_EQ(f().dbgrd3->model()->index(0, 1).data().toString(), QStringLiteral("10"));
}

TEST_F(LaunchTest, SalesReportsReadEveryReceiptLineWhileTheLineGridFollowsItsReceipt) {
  store::Query& ch = m().qry_ch;
  ASSERT_TRUE(ch.locate(QStringLiteral("di_chek"), 12));
  ASSERT_EQ(m().qry_pr.recordCount(), 2);
  f().N23->trigger();
  app.finishTask();
  // The query text has no condition now, so it covers all four rows of tb_pr. The grid must still
  // narrow them to the current receipt by itself: two rows for receipt 12, one for 13.
  EXPECT_EQ(m().qry_pr.sql(), QStringLiteral("select * from tb_pr "));
  EXPECT_EQ(f().dbgrd2->model()->rowCount(), 2);
  ASSERT_TRUE(ch.locate(QStringLiteral("di_chek"), 13));
  EXPECT_EQ(f().dbgrd2->model()->rowCount(), 1);
  EXPECT_EQ(m().qry_pr.FieldByName(QStringLiteral("name_pr")).asString(), QStringLiteral("Банан"));
}

TEST_F(LaunchTest, ReceiptsReportTakesThePeriodWithBothBoundsUntilTheWindowCloses) {
  app.writeTemplate(QStringLiteral("RepCh.fr3"),
                    listingTemplate(QStringLiteral("Receipts"), QStringLiteral("frxDBDataset3"),
                                    QStringLiteral("di_chek")));
  f().g3->trigger();
  app.finishTask();
  // BETWEEN includes both ends, so 11 and 13 are listed. Receipt 15 is dated inside the period but
  // belongs to TK2, so zn keeps it out.
  EXPECT_EQ(previewTexts(w()), (QStringList{"Receipts", "11", "12", "13"}));
  EXPECT_EQ(m().qry_ch.sql(),
            QStringLiteral("select * from tb_ch  where  data_ch BETWEEN  :datN and :datK  AND "
                           "zn=:zn"));
  EXPECT_EQ(f().dbgrd1->model()->rowCount(), 3);

  w().close();
  // Both queries give three rows with this data, so the row count cannot tell them apart. The text
  // shows that closing the window brought back the query by day.
  EXPECT_EQ(m().qry_ch.sql(), QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
  EXPECT_EQ(f().dbgrd1->model()->rowCount(), 3);  // day 1 holds receipts 11 to 13
  EXPECT_EQ(m().qry_ch.FieldByName(QStringLiteral("di_chek")).asString(), QStringLiteral("11"));

  // A register without a stored day has no receipts to report.
  ASSERT_TRUE(m().qry_zn.locate(QStringLiteral("zn"), QStringLiteral("TK2")));
  f().g3->trigger();
  app.finishTask();
  // Receipt 15 of TK2 lies in the period, yet only the title is printed, as TK2 has no row in
  // tb_z.
  EXPECT_EQ(previewTexts(w()), QStringList{"Receipts"});
}

TEST_F(LaunchTest, TwoLaunchesInQuickSuccessionEndOnTheSecondReport) {
  app.writeTemplate(QStringLiteral("RepFull.fr3"), listingTemplate(QStringLiteral("First")));
  app.writeTemplate(QStringLiteral("RepUser.fr3"), listingTemplate(QStringLiteral("Second")));
  // How the two tasks overlap depends on timing, so the pair is launched several times.
  for (int round = 0; round < 5; ++round) {
    f().N23->trigger();
    // The copy keeps the first task within reach after the second launch has put its own in
    // f().task.
    const TaskSlot first = f().task;
    f().N31->trigger();
    ASSERT_NE(f().task, first);
    app.finishTask();
    while (first->state() != Task::State::Finished) QCoreApplication::processEvents();
    // Handles events that the first task may have left on finishing. A late result would replace
    // the second report here, before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(previewTexts(w()), QStringList{"Second"}) << round;
    EXPECT_FALSE(w().ActivityIndicator1->animate()) << round;
  }
}

TEST_F(LaunchTest, Order49LeavesTheIndicatorAndTheTaskSlotAsTheyWere) {
  app.writeTemplate(QStringLiteral("RepNak.fr3"), listingTemplate(QStringLiteral("Order")));
  ASSERT_TRUE(w().ActivityIndicator1->animate());  // on since the window was made
  f().G2->trigger();
  EXPECT_TRUE(w().isVisible());
  // Nothing waits for a task here: the report must already be there when trigger() returns.
  EXPECT_EQ(previewTexts(w()), QStringList{"Order"});
  EXPECT_TRUE(w().ActivityIndicator1->animate());
  EXPECT_EQ(f().task, nullptr);

  // A background report gives the opposite starting state, with the indicator off and the slot
  // filled. G2 must leave that alone as well.
  f().N31->trigger();
  app.finishTask();
  const TaskSlot slot = f().task;
  ASSERT_FALSE(w().ActivityIndicator1->animate());
  f().G2->trigger();
  EXPECT_FALSE(w().ActivityIndicator1->animate());
  EXPECT_EQ(f().task, slot);
}

TEST_F(LaunchTest, AClosedSalesQueryStopsTheLauncherBeforeTheWindowShows) {
  for (QAction* TForm1::*item : {&TForm1::N23, &TForm1::N26}) {
    app.dialogs.messages.clear();
    m().qry_rep.close();
    // A launch that gets through changes this text to the unconditional select. Finding it
    // unchanged below shows that the launcher stopped before that step.
    const QString linesText = m().qry_pr.sql();
    (f().*item)->trigger();
    // An ASSERT, because messages[0] is read next and must exist. The list is cleared in each
    // round, so the count covers this launch alone.
    ASSERT_EQ(app.dialogs.texts().size(), 1);
    EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(app.dialogs.messages[0].text.contains(
        QStringLiteral("Cannot perform this operation on a closed dataset")));
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(f().task, nullptr);
    EXPECT_EQ(m().qry_pr.sql(), linesText);
  }
}

TEST_F(LaunchTest, TemplatesAreTakenFromTheCurrentFolderAtTheLaunch) {
  QTemporaryDir elsewhere;
  QDir(elsewhere.path()).mkpath(QStringLiteral("Report"));
  QFile file(elsewhere.path() + QStringLiteral("/Report/RepUser.fr3"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(listingTemplate(QStringLiteral("Elsewhere")));
  file.close();
  app.writeTemplate(QStringLiteral("RepUser.fr3"), listingTemplate(QStringLiteral("Here")));
  // The folder changes after the windows are made, and both folders hold a RepUser.fr3. A path
  // worked out earlier would print "Here".
  QDir::setCurrent(elsewhere.path());
  f().N31->trigger();
  app.finishTask();
  EXPECT_EQ(previewTexts(w()), QStringList{"Elsewhere"});
  EXPECT_EQ(w().frxReport1.fileName(), elsewhere.path() + QStringLiteral("/Report/RepUser.fr3"));
}

}  // namespace
}  // namespace tw::test
