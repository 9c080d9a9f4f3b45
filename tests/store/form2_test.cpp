#include "store/form2.h"

#include <sodium.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "core/error.h"
#include "store_fixture.h"
#include "tests/support/form2_host.h"

namespace tw::test {
namespace {

using store::TForm2;

using HostRecord = RecordingForm2Host;

class Form2Test : public ::testing::Test {
 protected:
  Form2Test() {
    db.exec(QString::fromUtf8(kJournalRows));
    db.exec(
        QStringLiteral("INSERT INTO tb_type (type) VALUES ('пиво'), ('вода');"
                       "INSERT INTO tb_kf (kf) VALUES (0.25), (1), (0.5);"
                       "INSERT INTO tb_k (name_pr, type, kf) VALUES ('Чай', 'напиток', 0.25), "
                       "('Кофе', 'напиток', 1);"));
  }
  QList<store::Query*> queries() {
    return {&form.qry_zn, &form.qry_z, &form.qry_ch,   &form.qry_pr, &form.qry_rep,
            &form.qry_k,  &form.qry_f, &form.qry_type, &form.qry_kf, &form.qry_pz};
  }

  TestDatabase db;
  TForm2 form{QByteArray(crypto_secretbox_KEYBYTES, 3)};
  HostRecord host;
};

TEST_F(Form2Test, StartsOnTheFirstRegisterWithTheDaysDocumentsByNumber) {
  form.FormCreate(db.folder(), host);
  EXPECT_TRUE(host.boxes.isEmpty());
  for (store::Query* q : queries()) EXPECT_TRUE(q->isActive()) << q->objectName().toStdString();
  EXPECT_EQ(host.keys, QStringList({"AA1"}));
  EXPECT_EQ(form.qry_zn.FieldByName(QStringLiteral("zn")).asString(), "AA1");
  EXPECT_EQ(columnOf(form.qry_z, QStringLiteral("z")), QStringList({"1", "2"}));
  EXPECT_EQ(form.qry_ch.sort(), "di_chek ASC");
  EXPECT_EQ(columnOf(form.qry_ch, QStringLiteral("di_chek")), QStringList({"1", "2"}));
  EXPECT_EQ(columnOf(form.qry_pr, QStringLiteral("name_pr")), QStringList({"Хлеб", "Молоко"}));
  EXPECT_EQ(host.types, QStringList({"пиво", "вода"}));
  EXPECT_EQ(host.coefficients, QStringList({"0.25", "1", "0.5"}));
  EXPECT_TRUE(form.qry_type.eof());
  form.qry_kf.first();
  EXPECT_EQ(form.qry_kf.FieldByName(QStringLiteral("kf")).displayText(), "0.250");
  EXPECT_EQ(form.qry_z.FieldByName(QStringLiteral("data_z")).displayText(), "01.01.2024");
  EXPECT_EQ(form.qry_pr.FieldByName(QStringLiteral("qty_pr")).displayText(), "1.000");
}

TEST_F(Form2Test, EveryRegisterViewFollowsTheActiveRegister) {
  form.FormCreate(db.folder(), host);
  QStringList lines = columnOf(form.qry_rep, QStringLiteral("name_pr"));
  lines.sort();
  EXPECT_EQ(lines, QStringList({"Молоко", "Сыр", "Хлеб", "Чай"}));
  EXPECT_EQ(columnOf(form.qry_k, QStringLiteral("name_pr")).size(), 3);
  EXPECT_EQ(columnOf(form.qry_pz, QStringLiteral("name_pr")), QStringList({"Чай"}));
  ASSERT_TRUE(form.qry_zn.locate(QStringLiteral("zn"), QStringLiteral("BB2")));
  EXPECT_EQ(columnOf(form.qry_z, QStringLiteral("zn")), QStringList({"BB2"}));
  EXPECT_EQ(columnOf(form.qry_ch, QStringLiteral("sum_ch")), QStringList({"30.00", "10.00"}));
  EXPECT_EQ(columnOf(form.qry_pr, QStringLiteral("name_pr")), QStringList({"Кофе"}));
  EXPECT_EQ(columnOf(form.qry_rep, QStringLiteral("name_pr")), QStringList({"Кофе", "Сок"}));
  EXPECT_EQ(columnOf(form.qry_k, QStringLiteral("name_pr")), QStringList({"Сок"}));
  EXPECT_EQ(columnOf(form.qry_pz, QStringLiteral("kolvo")), QStringList({"3"}));
  EXPECT_TRUE(form.qry_pz.FieldByName(QStringLiteral("kolvo")).isReadOnly());
  EXPECT_TRUE(form.qry_zn.FieldByName(QStringLiteral("id_zn")).isReadOnly());
}

TEST_F(Form2Test, AMissingFileIsReportedOnceAndTheProgramGoesOn) {
  QFile::remove(db.path());
  form.FormCreate(db.folder(), host);
  EXPECT_EQ(host.boxes, QStringList({"Ошибка Базы данных (MS Access) | Норбіт-Келтра"}));
  EXPECT_FALSE(QFile::exists(db.path()));
  for (store::Query* q : queries()) EXPECT_FALSE(q->isActive());
  EXPECT_TRUE(host.keys.isEmpty());
  EXPECT_EQ(form.qry_zn.recordCount(), 0);
  EXPECT_THROW(form.qry_zn.append(), Error);
}

TEST_F(Form2Test, QueriesOpenedBeforeAFailureStayOpen) {
  db.exec(QStringLiteral("DROP TABLE tb_type"));
  form.FormCreate(db.folder(), host);
  EXPECT_EQ(host.boxes.size(), 1);
  QStringList open;
  for (store::Query* q : queries())
    if (q->isActive()) open << q->objectName();
  EXPECT_EQ(open,
            QStringList({"qry_zn", "qry_z", "qry_ch", "qry_pr", "qry_rep", "qry_k", "qry_f"}));
  EXPECT_TRUE(host.keys.isEmpty()) << "the steps after the failure are skipped";
}

TEST_F(Form2Test, AnEmptyRegisterListIsNoFailure) {
  db.exec(QStringLiteral("DELETE FROM tb_zn"));
  form.FormCreate(db.folder(), host);
  EXPECT_TRUE(host.boxes.isEmpty());
  EXPECT_EQ(host.keys, QStringList({""}));
  EXPECT_EQ(form.qry_z.recordCount(), 0);
  EXPECT_EQ(form.qry_rep.recordCount(), 0);
}

TEST(Form2, RefusesAPasswordKeyOfTheWrongSize) {
  EXPECT_THROW(TForm2(QByteArray(5, 'k')), Error);
}

// A name compared under the collation cannot use the tables' own indexes; with years of sales,
// scanning the classification once per sales line turns start-up into minutes. The joins must look
// a line's name up instead.
TEST_F(Form2Test, NameJoinsLookTheClassificationUpRatherThanScanItForEveryLine) {
  form.FormCreate(db.folder(), host);
  for (store::Query* q : {&form.qry_k, &form.qry_pz}) {
    store::Statement plan(form.con_tb, QStringLiteral("EXPLAIN QUERY PLAN ") + q->sql());
    QStringList steps;
    while (plan.step())
      steps << QString::fromUtf8(
          reinterpret_cast<const char*>(sqlite3_column_text(plan.handle(), 3)));
    const QString all = steps.join(QStringLiteral(" | "));
    EXPECT_TRUE(all.contains(QStringLiteral("SEARCH T2 USING AUTOMATIC COVERING INDEX")))
        << q->objectName().toStdString() << ": " << all.toStdString();
  }
}

}  // namespace
}  // namespace tw::test
