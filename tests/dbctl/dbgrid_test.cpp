#include "app/dbctl/dbgrid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/dbctl/controlshold.h"
#include "controls_fixture.h"

namespace tw::test {
namespace {

using dbctl::DBColumn;
using dbctl::DBGrid;
using dbctl::DBGridModel;
using store::Query;

// The register grid of the registration page.
QList<DBColumn> registerColumns() {
  DBColumn zn{QStringLiteral("zn"), QStringLiteral("заводской номер"), 120};
  zn.pickList = {QStringLiteral("TK48000"), QStringLiteral("ZU50000"), QStringLiteral("JQ66000")};
  DBColumn pass{QStringLiteral("pass"), QStringLiteral("пароль"), 80};
  pass.masked = true;
  return {zn, pass, DBColumn{QStringLiteral("ip"), QStringLiteral("ip"), 100}};
}

class GridTest : public ControlsTest {
 protected:
  GridTest() {
    grid.setColumns(registerColumns());
    grid.setDataSource(&form.ds_zn);
    grid.resize(400, 200);
    grid.show();
  }
  QModelIndex cell(int row, int column) { return grid.model()->index(row, column); }
  QString text(int row, int column, int role = Qt::DisplayRole) {
    return cell(row, column).data(role).toString();
  }

  DBGrid grid;
};

TEST_F(GridTest, AQueryOpenedAheadShowsNoRowsUntilTheyAreIn) {
  Query q(QStringLiteral("lines"), &form.con_tb);
  store::DataSource source(QStringLiteral("ds_lines"), &q);
  q.setSQL(QStringLiteral("select * from tb_pr ORDER BY pr"));
  DBGrid lines;
  lines.setColumns({DBColumn{QStringLiteral("name_pr"), QStringLiteral("name"), 100}});
  lines.setDataSource(&source);
  QAbstractItemModelTester tester(lines.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  lines.resize(300, 200);
  lines.show();
  q.openAhead();
  // Painting and asking the model do not wait for the rows.
  lines.repaint();
  EXPECT_TRUE(q.isPending());
  EXPECT_EQ(lines.model()->rowCount(), 0);
  EXPECT_FALSE(lines.model()->headerData(0, Qt::Vertical).isValid());
  QDeadlineTimer deadline(60000);
  while (q.isPending() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_FALSE(q.isPending());
  EXPECT_EQ(lines.model()->rowCount(), q.recordCount());
  EXPECT_GT(lines.model()->rowCount(), 0);
  EXPECT_EQ(lines.model()->index(0, 0).data().toString(),
            q.FieldByName(QStringLiteral("name_pr")).asString());
  EXPECT_EQ(lines.currentIndex().row(), 0);
}

TEST_F(GridTest, RowTitlesAreAsWideAsTheWidestMarkWhateverTheRows) {
  QHeaderView* titles = grid.verticalHeader();
  const int width = titles->sizeHint().width();
  EXPECT_GE(width, titles->fontMetrics().horizontalAdvance(QStringLiteral("▶")));
  // More rows, the current one far down, in edit state: the same width.
  Query q(QStringLiteral("lines"), &form.con_tb);
  store::DataSource source(QStringLiteral("ds_lines"), &q);
  q.setSQL(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
      "SELECT i FROM n"));
  DBGrid many;
  many.setDataSource(&source);
  q.open();
  q.last();
  many.show();
  EXPECT_EQ(many.verticalHeader()->sizeHint().width(), width);
  EXPECT_EQ(many.model()->headerData(999, Qt::Vertical).toString(), QStringLiteral("▶"));
}

TEST_F(GridTest, ModelStaysConsistentThroughEveryKindOfChange) {
  // Lines of the active register, picked in memory.
  Query q(QStringLiteral("lines"), &form.con_tb);
  store::DataSource source(QStringLiteral("ds_lines"), &q);
  q.setSQL(QStringLiteral("select * from tb_pr WHERE zn=:zn"));
  q.setMasterSource(&form.ds_zn);
  q.setSQL(QStringLiteral("select * from tb_pr"));
  DBGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setDataSource(&source);
  q.open();
  EXPECT_EQ(model.rowCount(), 2);
  q.append();
  q.FieldByName(QStringLiteral("name_pr")).setAsString(QStringLiteral("Вода"));
  q.post();
  q.insert();
  q.cancel();
  q.first();
  q.edit();
  q.FieldByName(QStringLiteral("qty_pr")).setAsFloat(3);
  q.cancel();
  q.deleteRecord();
  q.setSort(QStringLiteral("name_pr DESC"));
  EXPECT_EQ(model.index(0, model.columnCount() - 1).data().toString(), "TK48001");
  EXPECT_EQ(model.rowCount(), 2);
  form.qry_zn.next();
  EXPECT_EQ(model.rowCount(), 1);
  q.setFilter(QStringLiteral("name_pr LIKE '%о%'"));
  q.setFiltered(true);
  model.setColumns({DBColumn{QStringLiteral("name_pr")}, DBColumn{QStringLiteral("sum_pr")}});
  EXPECT_EQ(model.index(0, 0).data().toString(), "Сок");
  q.close();
  EXPECT_EQ(model.rowCount(), 0);
  model.setDataSource(nullptr);
}

TEST_F(GridTest, ShowsFormatsTitlesAndMasksPasswords) {
  DBGridModel lines;
  lines.setDataSource(&form.ds_rep);
  lines.setColumns({DBColumn{QStringLiteral("name_pr"), QStringLiteral("Наименование")},
                    DBColumn{QStringLiteral("qty_pr"), QStringLiteral("кол-во")},
                    DBColumn{QStringLiteral("price_pr"), QStringLiteral("цена")}});
  EXPECT_EQ(lines.headerData(1, Qt::Horizontal).toString(), "кол-во");
  EXPECT_EQ(lines.index(0, 1).data().toString(), "1.500");
  EXPECT_EQ(lines.index(1, 2).data().toString(), "3.25");
  EXPECT_EQ(lines.index(1, 2).data(Qt::EditRole).toString(), "3.25") << "the format edits too";

  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "пароль");
  EXPECT_EQ(grid.columnWidth(0), 120);
  EXPECT_EQ(text(1, 1), "******") << "one mask character per character";
  EXPECT_EQ(text(1, 1, Qt::EditRole), "pass22");
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_FALSE(text(row, column).contains(QStringLiteral("pass"))) << row << column;
}

TEST_F(GridTest, GridAndQueryFollowEachOther) {
  form.qry_zn.last();
  EXPECT_EQ(grid.currentIndex().row(), 2);
  grid.setCurrentIndex(cell(1, 2));
  EXPECT_EQ(form.qry_zn.recNo(), 1);
  EXPECT_EQ(form.qry_z.paramByName(QStringLiteral("zn")).value().toString(), "ZU50002")
      << "moving through the grid changes the active register";
  form.qry_zn.close();
  form.qry_zn.open();
  EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(GridTest, AHeldGridCatchesUpWithItsQueryOnceTheHoldEnds) {
  QSignalSpy marks(grid.model(), &QAbstractItemModel::headerDataChanged);
  {
    const dbctl::ControlsHold outer({&form.qry_zn});
    {
      const dbctl::ControlsHold inner({&form.qry_zn, &form.qry_z});
      form.qry_zn.last();
      form.qry_zn.prior();
    }
    form.qry_zn.last();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toString(), QString());
    EXPECT_TRUE(marks.isEmpty());
  }
  EXPECT_EQ(grid.currentIndex().row(), 2);
  EXPECT_EQ(grid.model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("▶"));
  // The row that had the mark and the one that has it now are repainted.
  ASSERT_EQ(marks.size(), 2);
  EXPECT_EQ(marks[0].at(1).toInt(), 0);
  EXPECT_EQ(marks[1].at(1).toInt(), 2);
  // Followed again as before.
  form.qry_zn.first();
  EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(GridTest, AnEditedRowIsPostedWhenTheGridLeavesIt) {
  grid.setCurrentIndex(cell(0, 2));
  ASSERT_TRUE(grid.model()->setData(cell(0, 2), QStringLiteral("192.168.1.5")));
  EXPECT_EQ(form.qry_zn.state(), Query::State::Edit);
  EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toString(), "I");
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT ip FROM tb_zn WHERE zn = 'TK48001'")), "10.0.0.1");
  grid.setCurrentIndex(cell(1, 2));
  EXPECT_EQ(form.qry_zn.state(), Query::State::Browse);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT ip FROM tb_zn WHERE zn = 'TK48001'")), "192.168.1.5");

  // A refused value is reported and changes nothing.
  EXPECT_FALSE(grid.model()->setData(cell(1, 2), QString(21, '1')));
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.texts().value(0).contains(QStringLiteral("ip")));
  EXPECT_EQ(text(1, 2), "10.0.0.2");
  // Closing an editor that changed nothing leaves the row in browse state.
  EXPECT_TRUE(grid.model()->setData(cell(1, 2), QStringLiteral("10.0.0.2")));
  EXPECT_EQ(form.qry_zn.state(), Query::State::Browse);
}

TEST_F(GridTest, PickListEditorOffersItsValuesAndTakesAnEditedOne) {
  grid.setCurrentIndex(cell(2, 0));
  grid.edit(cell(2, 0));
  auto* box = grid.findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEditable());
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(box->currentText(), "ZU50003");
  box->setCurrentIndex(2);
  box->setEditText(box->currentText() + QStringLiteral("7"));
  grid.itemDelegate()->setModelData(box, grid.model(), cell(2, 0));
  form.qry_zn.post();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT zn FROM tb_zn WHERE ip = '10.0.0.3'")), "JQ660007");
}

TEST_F(GridTest, PasswordEditorMasksWhatIsTypedAndStoresIt) {
  grid.setCurrentIndex(cell(0, 1));
  grid.edit(cell(0, 1));
  auto* edit = grid.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  edit->clear();
  QTest::keyClicks(edit, QStringLiteral("new-1"));
  EXPECT_EQ(edit->displayText(), QStringLiteral("*****"));
  grid.itemDelegate()->setModelData(edit, grid.model(), cell(0, 1));
  EXPECT_EQ(text(0, 1), "*****");
  form.qry_zn.post();
  EXPECT_EQ(form.qry_zn.FieldByName(QStringLiteral("pass")).asString(), "new-1");
  EXPECT_FALSE(db.scalar(QStringLiteral("SELECT pass FROM tb_zn WHERE zn = 'TK48001'"))
                   .contains(QStringLiteral("new-1")));
}

TEST_F(GridTest, ReadOnlyGridsAndQueriesTakeNoEdits) {
  grid.setReadOnly(true);
  EXPECT_FALSE(grid.model()->flags(cell(0, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid.model()->setData(cell(0, 2), QStringLiteral("x")));
  DBGridModel figures;
  figures.setDataSource(&form.ds_k);
  EXPECT_FALSE(figures.flags(figures.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(figures.headerData(0, Qt::Horizontal).toString(), "name_pr")
      << "without columns every field shows under its name";
}

TEST_F(GridTest, TitleClicksAndDraggedColumnsNameTheirField) {
  QSignalSpy clicks(&grid, &DBGrid::titleClick);
  QHeaderView* header = grid.horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + 5, 5));
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
  EXPECT_EQ(grid.fieldAtPosition(1), "pass");
  header->moveSection(2, 0);
  EXPECT_EQ(grid.fieldAtPosition(0), "ip");
  EXPECT_EQ(grid.fieldAtPosition(1), "zn");
}

}  // namespace
}  // namespace tw::test
