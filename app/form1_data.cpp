// The main window's data-aware controls on the database module's data sources.
#include <QLabel>

#include "app/dbctl/dbedit.h"
#include "app/dbctl/dbgrid.h"
#include "app/dbctl/dblookupcombobox.h"
#include "app/dbctl/dbmemo.h"
#include "app/dbctl/dbnavigator.h"
#include "app/form1.h"
#include "core/dialogs.h"

namespace tw {

namespace {

using dbctl::DBColumn;

constexpr Qt::Alignment kCentre = Qt::AlignCenter;

DBColumn column(const char* field, const QString& title, int width = 64,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter) {
  DBColumn c;
  c.field = QString::fromLatin1(field);
  c.title = title;
  c.width = width;
  c.alignment = alignment;
  c.titleAlignment = titleAlignment;
  return c;
}

QList<DBColumn> dayColumns() {
  QList<DBColumn> c{column("z", QStringLiteral("Z отчёт")),
                    column("data_z", QStringLiteral("Дата отчёта"), 90),
                    column("NChk", QStringLiteral("кол.чеков")),
                    column("NRet", QStringLiteral("кол.врзвратов"), 80)};
  const QStringList groups{QStringLiteral("Н"), QStringLiteral("А"), QStringLiteral("Б"),
                           QStringLiteral("В"), QStringLiteral("Г")};
  for (int i = 0; i < 5; ++i)
    c.append(column(QStringLiteral("STax%1").arg(i).toLatin1().constData(),
                    QStringLiteral("оборот ") + groups[i], 70));
  for (int i = 0; i < 5; ++i)
    c.append(column(QStringLiteral("SRet%1").arg(i).toLatin1().constData(),
                    QStringLiteral("возврат ") + groups[i], 70));
  return c;
}

QList<DBColumn> receiptColumns() {
  return {
      column("di_chek", QStringLiteral("ID Чек")),     column("z", QStringLiteral("z"), 40),
      column("data_ch", QStringLiteral("время"), 120), column("type_ch", QStringLiteral("тип"), 80),
      column("sum_ch", QStringLiteral("наличн.")),     column("sum_ch2", QStringLiteral("чек")),
      column("sum_ch3", QStringLiteral("кредит")),     column("sum_ch4", QStringLiteral("карта")),
      column("sum_ch5", QStringLiteral("оплата"))};
}

QList<DBColumn> lineColumns() {
  return {column("di_chek", QStringLiteral("ID чека")),
          column("data_pr", QStringLiteral("время"), 120),
          column("code_pr", QStringLiteral("код ")),
          column("name_pr", QStringLiteral("товар"), 180),
          column("tax_pr", QStringLiteral("налог"), 40),
          column("price_pr", QStringLiteral("цена")),
          column("qty_pr", QStringLiteral("кол-во")),
          column("sum_pr", QStringLiteral("сумма"))};
}

QList<DBColumn> registerColumns() {
  DBColumn zn = column("zn", QStringLiteral("заводской номер"), 140);
  zn.pickList = {QStringLiteral("TK48000"), QStringLiteral("ZU50000"), QStringLiteral("JQ66000")};
  DBColumn pass = column("pass", QStringLiteral("пароль"), 120);
  pass.masked = true;
  return {zn, pass, column("ip", QStringLiteral("ip"), 160)};
}

QList<DBColumn> salesColumns() {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {column("data_pr", QStringLiteral("Дата"), 140, kCentre, kCentre),
          column("di_pr", QStringLiteral("Код"), 60, kCentre, kCentre),
          column("name_pr", QStringLiteral("Наименование"), 300, left, kCentre),
          column("tax_pr", QStringLiteral("Налог"), 40, kCentre, kCentre),
          column("price_pr", QStringLiteral("цена"), 80, left, kCentre),
          column("qty_pr", QStringLiteral("кол-во"), 80, left, kCentre),
          column("sum_pr", QStringLiteral("сумма"), 100, left, kCentre)};
}

QList<DBColumn> orderColumns() {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {column("name_pr", QStringLiteral("Наименование"), 300, left, kCentre),
          column("type", QStringLiteral("Тип Товара"), 220, left, kCentre),
          column("summa", QStringLiteral("продано"), 100, left, kCentre),
          column("kf", QStringLiteral("коєфф."), 64, left, kCentre),
          column("kolvo", QStringLiteral("Колличество (л/шт)"))};
}

QList<DBColumn> classificationColumns() {
  return {column("name_pr", QStringLiteral("Наименование"), 220),
          column("type", QStringLiteral("Тип товара ( Приказ 49 )"), 320),
          column("kf", QStringLiteral("Коэффициент"), 80)};
}

}  // namespace

void TForm1::bindDataSources(store::TForm2& form2) {
  Form2 = &form2;

  DBEdit1->setDataSource(&form2.ds_zn);
  DBEdit1->setDataField(QStringLiteral("pass"));
  DBEdit2->setDataSource(&form2.ds_zn);
  DBEdit2->setDataField(QStringLiteral("ip"));
  DBLookupComboBox1->setKeyField(QStringLiteral("zn"));
  DBLookupComboBox1->setListField(QStringLiteral("zn"));
  DBLookupComboBox1->setListSource(&form2.ds_zn);
  for (dbctl::DBMemo* m : {DBMemo1, DBMemo2}) {
    m->setDataSource(&form2.ds_zn);
    m->setDataField(QStringLiteral("inf"));
  }

  DBGrid1->setColumns(dayColumns());
  DBGrid1->setDataSource(&form2.ds_z);
  dbgrd1->setColumns(receiptColumns());
  dbgrd1->setDataSource(&form2.ds_ch);
  dbgrd2->setColumns(lineColumns());
  dbgrd2->setDataSource(&form2.ds_pr);
  for (dbctl::DBGrid* g : {DBGrid1, dbgrd1, dbgrd2}) g->setReadOnly(true);

  DBGrid2->setColumns(registerColumns());
  DBGrid2->setDataSource(&form2.ds_zn);
  DBNavigator1->setDataSource(&form2.ds_zn);

  dbgrd3->setColumns(salesColumns());
  dbgrd3->setDataSource(&form2.ds_rep);
  dbgrd3->setReadOnly(true);

  DBGrid3->setColumns(orderColumns());
  DBGrid3->setDataSource(&form2.ds_pz);
  DBGrid3->setReadOnly(true);

  DBGrid4->setColumns({column("name_pr", QStringLiteral("Справочник Товаров"), 320)});
  DBGrid4->setDataSource(&form2.ds_k);
  DBGrid4->setReadOnly(true);
  DBGrid5->setColumns(classificationColumns());
  DBGrid5->setDataSource(&form2.ds_f);
  DBNavigator4->setDataSource(&form2.ds_f);

  DBGrid6->setColumns(
      {column("type", QStringLiteral("Справочник Типов товара  ( Приказ 49 )"), 320)});
  DBGrid6->setDataSource(&form2.ds_type);
  DBNavigator2->setDataSource(&form2.ds_type);
  DBGrid7->setColumns(
      {column("kf", QStringLiteral("Справочник Коэффициентов (л/шт)"), 200, kCentre, kCentre)});
  DBGrid7->setDataSource(&form2.ds_kf);
  DBNavigator3->setDataSource(&form2.ds_kf);
}

void TForm1::setPickerKey(const QString& zn) {
  DBLookupComboBox1->setKeyValue(zn);
}

void TForm1::addTypePick(const QString& type) {
  DBGrid5->setPickList(1, DBGrid5->pickList(1) << type);
}

void TForm1::addCoefficientPick(const QString& kf) {
  DBGrid5->setPickList(2, DBGrid5->pickList(2) << kf);
}

void TForm1::showDatabaseError(const QString& text, const QString& title) {
  Dialogs::current().message(text, title, Dialogs::Icon::None);
}

}  // namespace tw
