#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "app/dbctl/dbgrid.h"
#include "app/dbctl/dbnavigator.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

const char* kLongName = "Напиток безалкогольный яблочный";    // 31 characters
const char* kLongestName = "Напиток безалкогольный яблочны";  // 30, what the column takes

// TK1 sold "Пиво" and "Сок" (classified) and "Квас" and the two long names (not classified).
const char* kData = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw'), ('TK2', '10.0.0.2', 'pw');
  INSERT INTO tb_k (name_pr, type, kf) VALUES ('Пиво', 'алкоголь', 0.5), ('Сок', 'напиток', 1),
    ('Сок', 'сок', 2);
  INSERT INTO tb_type (type) VALUES ('алкоголь'), ('напиток');
  INSERT INTO tb_kf (kf) VALUES (0.5), (1);
  INSERT INTO tb_pr (di_pr, data_pr, name_pr, qty_pr, zn) VALUES
    (1, '2016-02-01 10:00:00', 'Пиво', 2, 'TK1'),
    (2, '2016-02-01 10:00:00', 'Сок', 3, 'TK1'),
    (3, '2016-02-01 10:00:00', 'Квас', 1, 'TK1'),
    (4, '2016-02-01 10:00:00', 'Напиток безалкогольный яблочный', 1, 'TK1'),
    (5, '2016-02-01 10:00:00', 'Напиток безалкогольный яблочны', 1, 'TK1'),
    (6, '2016-02-01 10:00:00', 'Вода', 1, 'TK2');
)";

QStringList column(const dbctl::DBGrid* grid, int c) {
  QStringList texts;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    texts << grid->model()->index(r, c).data().toString();
  return texts;
}

// Makes the row whose first column shows the text the grid's current row, at the given column.
void select(dbctl::DBGrid* grid, const QString& text, int c = 0) {
  const int row = int(column(grid, 0).indexOf(text));
  ASSERT_GE(row, 0) << text.toStdString();
  grid->setCurrentIndex(grid->model()->index(row, c));
}

class GoodsTypesTest : public ::testing::Test {
 protected:
  GoodsTypesTest() : app(QString::fromUtf8(kData)) {}

  TForm1& f() { return app.form1(); }
  store::TForm2& m() { return app.program->form2(); }

  QString scalar(const QString& sql) { return app.db.scalar(sql); }

  AppFixture app;
};

TEST_F(GoodsTypesTest, AddPutsTheSoldNameIntoTheClassificationAndRemoveTakesAllItsRows) {
  QStringList sold = column(f().DBGrid4, 0);
  sold.sort();
  EXPECT_EQ(sold, QStringList({"Квас", kLongestName, kLongName}));

  select(f().DBGrid4, "Квас");
  f().L1->trigger();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(
      scalar("SELECT count(*) FROM tb_k WHERE name_pr = 'Квас' AND type IS NULL AND kf IS NULL"),
      "1");
  EXPECT_EQ(f().RichEdit1.entries().last(), "Квас");
  EXPECT_EQ(column(f().DBGrid5, 0), QStringList({"Квас", "Пиво", "Сок", "Сок"}));
  EXPECT_TRUE(column(f().DBGrid4, 0).contains("Квас")) << "listed until it has a type";
  EXPECT_EQ(m().qry_k.sql(),
            "WITH K AS MATERIALIZED (SELECT name_pr COLLATE NAMES AS name_pr, type, kf FROM tb_k) "
            "SELECT  T1.name_pr FROM tb_pr T1 LEFT JOIN K T2 ON T1.name_pr = T2.name_pr "
            "COLLATE NAMES WHERE T1.zn =:zn and T1.di_pr IS NOT NULL and T2.type IS NULL  group by "
            "T1.name_pr COLLATE NAMES ORDER BY T1.name_pr COLLATE NAMES");

  // A second Добавить of the still listed name adds no equal row.
  select(f().DBGrid4, "Квас");
  f().L1->trigger();
  EXPECT_EQ(scalar("SELECT count(*) FROM tb_k WHERE name_pr = 'Квас'"), "1");

  // Typed and saved, it leaves the sold list at the next command; Удалить from the type column
  // removes both rows of "Сок", which is listed again, and its figures go.
  select(f().DBGrid5, "Квас", 1);
  ASSERT_TRUE(f().DBGrid5->model()->setData(f().DBGrid5->currentIndex(), "напиток"));
  m().qry_f.post();
  select(f().DBGrid5, "Сок", 1);
  f().N27->trigger();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(scalar("SELECT count(*) FROM tb_k WHERE name_pr = 'Сок'"), "0");
  EXPECT_EQ(f().RichEdit1.entries().last(), "Сок");
  EXPECT_EQ(column(f().DBGrid5, 0), QStringList({"Квас", "Пиво"}));
  sold = column(f().DBGrid4, 0);
  sold.sort();
  EXPECT_EQ(sold, QStringList({kLongestName, kLongName, "Сок"}));
  EXPECT_EQ(m().qry_f.sql(), "select * from tb_k ORDER BY  name_pr COLLATE NAMES ASC");
  EXPECT_EQ(column(f().DBGrid3, 0), QStringList({"Пиво", "Квас"}));
}

TEST_F(GoodsTypesTest, ANameLongerThanTheClassificationColumnIsRefused) {
  select(f().DBGrid4, kLongName);
  f().L1->trigger();
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_TRUE(app.dialogs.messages[0].text.contains("longer than 30 characters"));
  EXPECT_EQ(scalar("SELECT count(*) FROM tb_k"), "3");
  EXPECT_TRUE(m().qry_k.isActive());
  EXPECT_EQ(f().DBGrid4->model()->rowCount(), 3);

  select(f().DBGrid4, kLongestName);
  f().L1->trigger();
  EXPECT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(scalar(QString("SELECT count(*) FROM tb_k WHERE name_pr = '%1'").arg(kLongestName)),
            "1");
}

TEST(GoodsTypes, ARefusedCommandIsShownAndItsListComesBack) {
  AppFixture app{QString::fromUtf8(kData) + R"(
    CREATE TRIGGER no_insert BEFORE INSERT ON tb_k BEGIN SELECT RAISE(ABORT, 'insert refused'); END;
    CREATE TRIGGER no_delete BEFORE DELETE ON tb_k BEGIN SELECT RAISE(ABORT, 'delete refused'); END;
  )"};
  TForm1& f = app.form1();
  store::TForm2& m = app.program->form2();
  select(f.DBGrid4, "Квас");
  f.L1->trigger();
  f.N27->trigger();
  EXPECT_EQ(app.dialogs.texts(), QStringList({"insert refused.", "delete refused."}));
  EXPECT_TRUE(m.qry_k.sql().contains("SELECT  T1.name_pr FROM tb_pr")) << "its list text is back";
  EXPECT_EQ(m.qry_f.sql(), "select * from tb_k ORDER BY  name_pr COLLATE NAMES ASC");
  EXPECT_EQ(f.DBGrid4->model()->rowCount(), 3);
  EXPECT_EQ(f.DBGrid5->model()->rowCount(), 3);
  EXPECT_EQ(app.db.scalar("SELECT count(*) FROM tb_k"), "3");
}

TEST_F(GoodsTypesTest, AnUnsavedPickInTheClassificationSurvivesAdd) {
  select(f().DBGrid5, "Пиво", 2);
  ASSERT_TRUE(f().DBGrid5->model()->setData(f().DBGrid5->currentIndex(), "1"));
  select(f().DBGrid4, "Квас");
  f().L1->trigger();
  EXPECT_EQ(scalar("SELECT kf FROM tb_k WHERE name_pr = 'Пиво'"), "1.0");
  EXPECT_EQ(scalar("SELECT count(*) FROM tb_k WHERE name_pr = 'Квас'"), "1");
}

TEST_F(GoodsTypesTest, ARightButtonReleaseOpensTheGridsPopupBelowAndRightOfThePointer) {
  f().show();
  f().pgc1->setCurrentWidget(f().TabSheet2);
  struct Case {
    dbctl::DBGrid* grid;
    QMenu* popup;
  } cases[] = {{f().DBGrid4, f().PopupMenu2}, {f().DBGrid5, f().PopupMenu3}};
  for (const Case& c : cases) {
    QWidget* area = c.grid->viewport();
    const QPoint empty(5, area->height() - 5);
    QTest::mouseRelease(area, Qt::LeftButton, {}, empty);
    EXPECT_FALSE(c.popup->isVisible());

    // The window's client origin, the grid's place on its panel, the pointer's place in the grid,
    // 10 right and 80 down. The window is moved so that this point lies well inside the screen.
    auto expected = [&] {
      return f().centralWidget()->mapToGlobal(QPoint(0, 0)) +
             c.grid->mapTo(c.grid->parentWidget(), QPoint(0, 0)) + area->mapTo(c.grid, empty) +
             QPoint(10, 80);
    };
    f().move(f().pos() + QPoint(200, 200) - expected());
    ASSERT_EQ(expected(), QPoint(200, 200));
    QTest::mouseRelease(area, Qt::RightButton, {}, empty);
    EXPECT_TRUE(c.popup->isVisible());
    EXPECT_EQ(c.popup->pos(), QPoint(200, 200));
    c.popup->hide();
  }
  EXPECT_EQ(f().PopupMenu2->actions(), QList<QAction*>({f().L1}));
  EXPECT_EQ(f().PopupMenu3->actions(), QList<QAction*>({f().N27}));
}

TEST_F(GoodsTypesTest, TheGridsHintsShowOverTheirRows) {
  f().show();
  f().pgc1->setCurrentWidget(f().TabSheet2);
  struct Case {
    dbctl::DBGrid* grid;
    const char* hint;
  } cases[] = {{f().DBGrid4, "нажать ПКМ - Добавить"}, {f().DBGrid5, "нажать ПКМ - Удалить"}};
  for (const Case& c : cases) {
    QWidget* area = c.grid->viewport();
    const QPoint at(10, 5);
    QHelpEvent help(QEvent::ToolTip, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &help);
    EXPECT_EQ(QToolTip::text(), c.hint);
    QToolTip::hideText();
  }
}

TEST_F(GoodsTypesTest, ReferenceListsAreEditedThroughTheirNavigators) {
  f().DBNavigator2->btnClick(dbctl::DBNavigator::Insert);
  ASSERT_TRUE(f().DBGrid6->model()->setData(f().DBGrid6->currentIndex(), "вода"));
  f().DBNavigator2->btnClick(dbctl::DBNavigator::Post);
  EXPECT_EQ(scalar("SELECT count(*) FROM tb_type WHERE type = 'вода'"), "1");

  EXPECT_EQ(column(f().DBGrid7, 0), QStringList({"0.500", "1.000"}));
  f().DBNavigator3->btnClick(dbctl::DBNavigator::Insert);
  ASSERT_TRUE(f().DBGrid7->model()->setData(f().DBGrid7->currentIndex(), "0.25"));
  f().DBNavigator3->btnClick(dbctl::DBNavigator::Post);
  EXPECT_EQ(scalar("SELECT count(*) FROM tb_kf WHERE kf = 0.25"), "1");
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST(GoodsTypes, AddWithNoSoldNamesAddsNothing) {
  AppFixture app{QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw');")};
  app.form1().L1->trigger();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(app.db.scalar("SELECT count(*) FROM tb_k"), "0");
}

}  // namespace
}  // namespace tw::test
