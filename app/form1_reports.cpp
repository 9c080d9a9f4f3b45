// The "Отчёт" menu: the six sales reports prepared through a background task, "Приказ 49" at
// once on the UI thread.
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>

#include "app/form1.h"
#include "app/report_data.h"
#include "app/reports/form3.h"
#include "core/error.h"

namespace tw {

namespace {

// Positions of the sales grid's columns whose fields key the reports' order.
constexpr int kCodeColumn = 1;
constexpr int kDateColumn = 0;

}  // namespace

void TForm1::connectReports() {
  onTriggered(N23, &TForm1::N23Click);
  onTriggered(N24, &TForm1::N24Click);
  onTriggered(N25, &TForm1::N25Click);
  onTriggered(N26, &TForm1::N26Click);
  onTriggered(g3, &TForm1::g3Click);
  onTriggered(N31, &TForm1::N31Click);
  onTriggered(G2, &TForm1::G2Click);
}

void TForm1::salesDataStep(bool sort, int sortColumn) {
  if (sort) sortSalesByColumn(Form2->qry_rep, *dbgrd3, sortColumn);
  openAllReceiptLines(Form2->qry_pr);
}

void TForm1::N23Click() {
  salesDataStep(CheckBox1->isChecked(), kCodeColumn);
  startReport(QStringLiteral("RepFull.fr3"));
}

void TForm1::N24Click() {
  salesDataStep(CheckBox1->isChecked(), kCodeColumn);
  startReport(QStringLiteral("RepGr.fr3"));
}

void TForm1::N25Click() {
  salesDataStep(CheckBox1->isChecked(), kCodeColumn);
  startReport(QStringLiteral("RepGrSk.fr3"));
}

void TForm1::N26Click() {
  salesDataStep(true, kDateColumn);
  startReport(QStringLiteral("RepGrDt.fr3"));
}

void TForm1::g3Click() {
  openReceiptsOfPeriod(Form2->qry_ch, dtp1->dateTime(), dtp2->dateTime());
  startReport(QStringLiteral("RepCh.fr3"));
}

void TForm1::N31Click() {
  startReport(QStringLiteral("RepUser.fr3"));
}

void TForm1::G2Click() {
  Form3->showWindow();
  Form3->loadTemplate(ReportRunner::templatePath(QStringLiteral("RepNak.fr3")));
  Form3->showReport();
}

void TForm1::startReport(const QString& templateName) {
  Form3->showWindow();
  Form3->setIndicator(true);
  // A superseded report must not replace this one, whether its task is running or still waits
  // for a thread.
  if (task && task->state() != Task::State::Finished) task->cancel();
  task = reportRunner_.start(templateName, [form3 = Form3](const QString& path) {
    if (!form3) return;
    try {
      form3->loadTemplate(path);
    } catch (const Error&) {
      return;  // a damaged template: the indicator stays on, no message
    }
    if (!form3->prepare()) return;
    form3->showPrepared();
    form3->setIndicator(false);
  });
}

}  // namespace tw
