// The "Приказ 49" figures for a period, and the classification of sold goods names.
#include <QAction>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>

#include "app/dbctl/dbgrid.h"
#include "app/form1.h"
#include "app/inputhooks.h"
#include "app/period_params.h"
#include "core/datetimetext.h"
#include "store/namecollation.h"

namespace tw {

namespace {

QString soldNamesText() {
  return store::classifiedNamesPrefix() + QStringLiteral(
                                              "SELECT  T1.name_pr FROM tb_pr T1 LEFT JOIN K T2 ON "
                                              "T1.name_pr = T2.name_pr COLLATE NAMES "
                                              "WHERE T1.zn =:zn and T1.di_pr IS NOT NULL and "
                                              "T2.type IS NULL  group by T1.name_pr COLLATE "
                                              "NAMES ORDER BY T1.name_pr COLLATE NAMES");
}

QString classificationText() {
  return QStringLiteral("select * from tb_k ORDER BY  name_pr COLLATE NAMES ASC");
}

void reopen(store::Query& q) {
  q.close();
  q.open();
}

// Runs a command with the name as :p through a list query, which gets its list text back and is
// opened again whether the command succeeded or not.
void runThrough(store::Query& q, const QString& command, const QString& name,
                const QString& listText) {
  auto giveBack = [&] {
    q.close();
    q.setSQL(listText);
    if (store::Param* zn = q.findParam(QStringLiteral("zn"))) zn->setType(store::Param::Type::Text);
    q.open();
  };
  try {
    q.setSQL(command);
    store::Param& p = q.paramByName(QStringLiteral("p"));
    p.setType(store::Param::Type::Text);
    p.setValue(name);
    q.ExecSQL();
  } catch (...) {
    try {
      giveBack();
    } catch (...) {
      // The command's own failure is the one to show.
    }
    throw;
  }
  giveBack();
}

bool hasUntypedRow(const store::Query& classification, const QString& name) {
  if (!classification.isActive()) return false;
  const int nameIndex = classification.findField(QStringLiteral("name_pr"))->index();
  const int typeIndex = classification.findField(QStringLiteral("type"))->index();
  for (int row = 0; row < classification.recordCount(); ++row)
    if (classification.valueAt(row, typeIndex).isNull() &&
        store::compareNames(classification.valueAt(row, nameIndex).toString(), name) == 0)
      return true;
  return false;
}

}  // namespace

void TForm1::connectOrderPages() {
  onClicked(Button6, &TForm1::Button6Click);
  onTriggered(L1, &TForm1::L1Click);
  onTriggered(N27, &TForm1::N27Click);
  hookMouseUp(DBGrid4->viewport(), [this](Qt::MouseButton button, const QPoint& at) {
    DBGrid4MouseUp(button, DBGrid4->mapFromGlobal(at));
  });
  hookMouseUp(DBGrid5->viewport(), [this](Qt::MouseButton button, const QPoint& at) {
    DBGrid5MouseUp(button, DBGrid5->mapFromGlobal(at));
  });
}

void TForm1::Button6Click() {
  const QDateTime start = DateTimePicker1->dateTime();
  const QDateTime end = DateTimePicker2->dateTime();
  RichEdit1.append(formats::dateTimeText(start));
  RichEdit1.append(formats::dateTimeText(end));

  store::Query& q = Form2->qry_pz;
  q.close();
  q.setSQL(store::classifiedNamesPrefix() +
           QStringLiteral("SELECT   T2.name_pr , T2.type ,SUM (T1.qty_pr)  as summa, T2.kf ,SUM "
                          "(T1.qty_pr)*T2.kf  as kolvo  FROM tb_pr T1 INNER JOIN K T2 ON "
                          "T2.name_pr = T1.name_pr COLLATE NAMES WHERE T1.zn =:zn  and T1.data_pr "
                          "BETWEEN  :datN and :datK group by T2.name_pr,T2.type,T2.kf ") +
           QStringLiteral(" ORDER BY  T2.type COLLATE NAMES ASC, T2.name_pr COLLATE NAMES ASC"));
  setPeriodParams(q, start, end);
  q.open();
}

void TForm1::DBGrid4MouseUp(Qt::MouseButton button, const QPoint& pos) {
  if (button == Qt::RightButton)
    PopupMenu2->popup(gridPopupPoint(DBGrid4, DBGrid4->parentWidget(), pos, 10));
}

void TForm1::DBGrid5MouseUp(Qt::MouseButton button, const QPoint& pos) {
  if (button == Qt::RightButton)
    PopupMenu3->popup(gridPopupPoint(DBGrid5, DBGrid5->parentWidget(), pos, 10));
}

void TForm1::L1Click() {
  store::TForm2& m = *Form2;
  // Closing the classification below would drop a type or coefficient picked and not yet saved.
  m.qry_f.checkBrowseMode();
  if (m.qry_k.recNo() < 0) return;  // no sold name to add
  const QString name = m.qry_k.FieldByName(QStringLiteral("name_pr")).asString();
  RichEdit1.append(name);
  // A name listed because it has a row without a type gets no second such row: two rows of one
  // name, letter case aside, would count its sales twice in the figures.
  if (hasUntypedRow(m.qry_f, name)) return;

  // The classification's name column is narrower than the sales lines'; a longer name is refused
  // rather than cut, since a cut name would never match its sales.
  m.qry_f.FieldByName(QStringLiteral("name_pr")).checkSize(name);
  runThrough(m.qry_k, QStringLiteral("INSERT INTO tb_k (name_pr) VALUES  (:p)"), name,
             soldNamesText());
  reopen(m.qry_f);
  reopen(m.qry_pz);
}

void TForm1::N27Click() {
  store::TForm2& m = *Form2;
  // The row as the grid shows it; a change typed into it is saved before the lists close.
  const QString name = m.qry_f.FieldByName(QStringLiteral("name_pr")).asString();
  m.qry_f.checkBrowseMode();
  RichEdit1.append(name);
  runThrough(m.qry_f, QStringLiteral("delete from tb_k where name_pr=(:p)"), name,
             classificationText());
  reopen(m.qry_k);
  reopen(m.qry_pz);
}

}  // namespace tw
