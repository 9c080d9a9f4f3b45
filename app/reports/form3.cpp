#include "app/reports/form3.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/dbctl/controlshold.h"
#include "app/designer/reportdesigner.h"
#include "app/designer/windowdatasets.h"
#include "app/reports/busyindicator.h"
#include "app/reports/preparedpages.h"
#include "app/reports/reportpreview.h"
#include "core/dialogs.h"
#include "core/formats.h"
#include "store/form2.h"

namespace tw {

namespace {

QPushButton* button(const QString& text, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromUtf8(name));
  return b;
}

}  // namespace

TForm3::TForm3(store::TForm2& form2, ReportWindowHost host, QWidget* parent)
    : QWidget(parent, Qt::Window),
      frxDBDataset1(QStringLiteral("frxDBDataset1"), &form2.ds_rep),
      frxDBDataset2(QStringLiteral("frxDBDataset2"), &form2.ds_pz),
      frxDBDataset3(QStringLiteral("frxDBDataset3"), &form2.ds_ch),
      frxDBDataset4(QStringLiteral("frxDBDataset4"), &form2.ds_z),
      frxUserDataSet1(
          QStringLiteral("frxUserDataSet1"), windowUserDatasetFields(),
          [this](const QString& field, QVariant& value) { frxUserDataSet1GetValue(field, value); }),
      form2_(form2),
      host_(std::move(host)) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Отчёт"));
  // The program ends with its main window, also while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  buildPanel();
  column->addWidget(Panel1);
  frxPreview1 = new ReportPreview;
  column->addWidget(frxPreview1, 1);

  for (reports::ReportDataset* d : std::initializer_list<reports::ReportDataset*>{
           &frxDBDataset1, &frxDBDataset2, &frxDBDataset3, &frxDBDataset4, &frxUserDataSet1})
    frxReport1.addDataset(d);

  connect(Button1, &QPushButton::clicked, this, [this] { runHandler([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { runHandler([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { runHandler([this] { Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { runHandler([this] { Button4Click(); }); });
  connect(Редактор, &QPushButton::clicked, this,
          [this] { runHandler([this] { РедакторClick(); }); });

  // Fills the screen's work area.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  ActivityIndicator1->setAnimate(true);
}

TForm3::~TForm3() = default;

void TForm3::buildPanel() {
  Panel1 = new QWidget;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(59);
  auto* row = new QHBoxLayout(Panel1);
  Редактор = button(QStringLiteral("Редактор"), "Редактор");
  Button1 = button(QStringLiteral("Печать"), "Button1");
  Label1 = new QLabel(QStringLiteral("Сохранить в "));
  Label1->setObjectName(QStringLiteral("Label1"));
  Button2 = button(QStringLiteral("RTF"), "Button2");
  Button3 = button(QStringLiteral("PDF"), "Button3");
  Button4 = button(QStringLiteral("XLS"), "Button4");
  ActivityIndicator1 = new BusyIndicator;
  ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
  row->addWidget(Редактор);
  row->addWidget(Button1);
  // The save group stands in the right half, the indicator at the right end.
  row->addStretch(1);
  row->addWidget(Label1);
  row->addWidget(Button2);
  row->addWidget(Button3);
  row->addWidget(Button4);
  row->addStretch(1);
  row->addWidget(ActivityIndicator1);
}

void TForm3::showWindow() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void TForm3::setIndicator(bool on) {
  ActivityIndicator1->setAnimate(on);
}

bool TForm3::loadTemplate(const QString& path) {
  namedLeftOut_.clear();
  return frxReport1.loadFromFile(path);
}

bool TForm3::prepare() {
  if (frxReport1.isPreparing()) return false;
  reports::PrepareResult result;
  {
    // The main window's grids show these queries: they catch up once the report has read them.
    const dbctl::ControlsHold still({frxDBDataset1.query(), frxDBDataset2.query(),
                                     frxDBDataset3.query(), frxDBDataset4.query()});
    result = frxReport1.prepareReport();
  }
  if (!result.ok && !result.errors.isEmpty())
    Dialogs::current().message(result.errors.join(QLatin1Char('\n')), windowTitle(),
                               Dialogs::Icon::Error);
  // What a template holds beyond the engine (scripts, unknown objects) is named once per loaded
  // template, not again at every print or export that prepares it anew.
  if (result.ok && !result.messages.isEmpty() && result.messages != namedLeftOut_) {
    namedLeftOut_ = result.messages;
    Dialogs::current().message(result.messages.join(QLatin1Char('\n')), windowTitle(),
                               Dialogs::Icon::Information);
  }
  return result.ok;
}

void TForm3::showPrepared() {
  std::shared_ptr<const reports::PreparedReport> pages = frxReport1.preparedReport();
  frxPreview1->setPages(pages ? std::make_shared<PreparedPages>(std::move(pages)) : nullptr);
}

void TForm3::showReport() {
  if (frxReport1.isPreparing()) return;
  if (prepare()) showPrepared();
}

void TForm3::frxUserDataSet1GetValue(const QString& VarName, QVariant& Value) {
  const QDateTimeEdit* picker = nullptr;
  if (VarName == QLatin1String("NmyDate1"))
    picker = host_.DateTimePicker1;
  else if (VarName == QLatin1String("NmyDate2"))
    picker = host_.DateTimePicker2;
  else if (VarName == QLatin1String("ZmyDate1"))
    picker = host_.dtp1;
  else if (VarName == QLatin1String("ZmyDate2"))
    picker = host_.dtp2;
  if (picker) Value = formats::shortDate(picker->date());
}

void TForm3::РедакторClick() {
  // The template with the file it came from; the preview keeps the pages prepared before.
  openReportDesigner(this, frxReport1.definition(), frxReport1.datasets());
}

void TForm3::closeEvent(QCloseEvent* event) {
  runHandler([this] { FormClose(); });
  event->accept();
}

void TForm3::FormClose() {
  // Undoes the receipts report's period query; without it the receipt grid reads its day again.
  store::Query& q = form2_.qry_ch;
  q.close();
  q.setSQL(QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
  q.open();
}

}  // namespace tw
