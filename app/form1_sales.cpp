// The sales page: the period, tax group and code range of the sales lines, the name filter and
// the title-click sort.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/dbctl/dbgrid.h"
#include "app/form1.h"
#include "app/inputhooks.h"
#include "app/period_params.h"
#include "core/datetimetext.h"
#include "core/error.h"
#include "core/formats.h"

namespace tw {

namespace {

bool isCodeKey(QChar key) {
  return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(char16_t(8));
}

// A code box's number; leading zeros are part of a number (007 is 7).
double codeOf(const QLineEdit* box) {
  bool ok = false;
  const double code = formats::parseNumber(box->text(), &ok);
  if (!ok) throw Error(QStringLiteral("'%1' is not a valid number").arg(box->text()));
  return code;
}

}  // namespace

void TForm1::connectSalesPage() {
  onClicked(Button4, &TForm1::Button4Click);
  connect(edt5, &QLineEdit::textChanged, this, [this] { guarded([&] { edt5Change(); }); });
  connect(dbgrd3, &dbctl::DBGrid::titleClick, this,
          [this](int column) { guarded([&] { dbgrd3TitleClick(dbgrd3->columns().at(column)); }); });
  hookTypedKeys(edt3, [this](QChar key) { return edt3KeyPress(key); });
  hookTypedKeys(edt4, [this](QChar key) { return edt4KeyPress(key); });
  // Pasted or dropped text skips the key filter; a non-digit there would fail every Apply.
  for (QLineEdit* box : {edt3, edt4})
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

void TForm1::Button4Click() {
  const QDateTime start = dtp1->dateTime();
  const QDateTime end = dtp2->dateTime();
  RichEdit1.append(formats::dateTimeText(start));
  RichEdit1.append(formats::dateTimeText(end));

  store::Query& q = Form2->qry_rep;
  using P = store::Param::Type;
  // A failure leaves the query as it stopped, normally closed, and says nothing.
  try {
    q.close();
    const QString tax = cbb1->currentText();
    const bool byTax = tax != QStringLiteral("все");
    const bool byCode = !edt3->text().isEmpty() && !edt4->text().isEmpty();
    QString sql = QStringLiteral("select * from tb_pr WHERE data_pr BETWEEN :datN and :datK");
    if (byTax) sql += QStringLiteral(" and tax_pr = :tax");
    if (byCode) sql += QStringLiteral(" and di_pr BETWEEN :kodN and :kodK");
    sql += QStringLiteral(" and zn=:zn and di_pr IS NOT NULL");
    q.setSQL(sql);
    if (byTax) {
      store::Param& p = q.paramByName(QStringLiteral("tax"));
      p.setType(P::Text);
      p.setValue(tax);
    }
    if (byCode) {
      store::Param& first = q.paramByName(QStringLiteral("kodN"));
      store::Param& second = q.paramByName(QStringLiteral("kodK"));
      first.setType(P::Float);
      second.setType(P::Float);
      first.setValue(codeOf(edt3));
      second.setValue(codeOf(edt4));
    }
    setPeriodParams(q, start, end);
    // Years of lines: the grid shows the first rows while the rest are read.
    env_.readAhead ? q.openAhead() : q.open();
  } catch (const std::exception&) {
  }
}

void TForm1::edt5Change() {
  store::Query& q = Form2->qry_rep;
  q.setFiltered(false);
  const QString text = edt5->text();
  if (text.isEmpty()) return;
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  q.setFilter(QStringLiteral("name_pr  LIKE '%") + quoted + QStringLiteral("%'"));
  q.setFiltered(true);
}

void TForm1::dbgrd3TitleClick(const dbctl::DBColumn& Column) {
  store::Query& q = Form2->qry_rep;
  store::Field& field = q.FieldByName(Column.field);
  QString direction;
  if (field.tag() == 0) {
    direction = QStringLiteral(" ASC");
    field.setTag(1);
  } else {
    direction = QStringLiteral(" DESC");
    field.setTag(0);
  }
  q.setSort(field.name() + direction);
}

bool TForm1::edt3KeyPress(QChar key) {
  return isCodeKey(key);
}

bool TForm1::edt4KeyPress(QChar key) {
  return isCodeKey(key);
}

}  // namespace tw
