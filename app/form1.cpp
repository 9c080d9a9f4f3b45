#include "app/form1.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QUrl>
#include <exception>

#include "app/dbctl/dbgrid.h"
#include "app/grid/codegridview.h"
#include "app/windowplace.h"
#include "codetable/codegridmodel.h"
#include "core/datetimetext.h"
#include "core/dialogs.h"
#include "core/error.h"
#include "store/archive.h"
#include "store/backup.h"
#include "store/restore.h"

namespace tw {

Environment Environment::standard(const Settings& settings) {
  Environment env;
  env.settings = settings;
  env.startDetached = [](const QString& program, const QString& workDir) {
    QProcess::startDetached(program, {}, workDir);
  };
  env.openExternal = [](const QString& target) {
    const bool web = target.contains(QStringLiteral("://"));
    QDesktopServices::openUrl(web ? QUrl(target) : QUrl::fromLocalFile(target));
  };
  env.quit = [] { QCoreApplication::exit(0); };
  env.pause = [](int ms) { QThread::msleep(ms); };
  env.executableFolder = QCoreApplication::applicationDirPath();
  env.backupInBackground = true;
  env.readAhead = true;
  return env;
}

TForm1::TForm1(Environment env, QWidget* parent) : QMainWindow(parent), env_(std::move(env)) {
  repaintPace_ = new RepaintPace(this);
  buildFrame();
  connectHandlers();
  connectCodeGrid();
  connectLink();
  connectHeader();
  connectCodeTable();
  connectExcel();
  connectSalesPage();
  connectOrderPages();
  connectJournal();
  connectReports();
  FormCreate();
}

TForm1::~TForm1() {
  waitForBackup();
}

void TForm1::guarded(const std::function<void()>& handler) {
  runHandler(handler);
}

void TForm1::onTriggered(QAction* action, void (TForm1::*handler)()) {
  connect(action, &QAction::triggered, this,
          [this, handler] { guarded([&] { (this->*handler)(); }); });
}

void TForm1::onClicked(QAbstractButton* button, void (TForm1::*handler)()) {
  connect(button, &QAbstractButton::clicked, this,
          [this, handler] { guarded([&] { (this->*handler)(); }); });
}

void TForm1::connectHandlers() {
  onTriggered(N6, &TForm1::N6Click);
  onTriggered(N28, &TForm1::N28Click);
  onTriggered(N29, &TForm1::N29Click);
  onTriggered(N17, &TForm1::N17Click);
  onTriggered(N18, &TForm1::N18Click);
  onTriggered(N19, &TForm1::N19Click);
  onTriggered(N20, &TForm1::N20Click);
}

void TForm1::setEndPickers() {
  const QTime endOfDay(23, 59, 59);
  dtp2->setDateTime(QDateTime(StartTime.date(), endOfDay));
  DateTimePicker2->setDateTime(QDateTime(StartTime.date(), endOfDay));
  const QDateTime start(QDate(2016, 1, 1), QTime(0, 0, 0));
  dtp1->setDateTime(start);
  DateTimePicker1->setDateTime(start);
}

void TForm1::FormCreate() {
  guarded([&] {
    setWindowTitle(QStringLiteral("РРО «ТІЛВАЙЗ» (QZ-L714,Norbit-Keltra,ЗЕНТ 302,КЕЛТРА.ТК) v7.2"));
    RichEdit1.append(QStringLiteral("запуск программы"));
    StartTime = env_.now();
    RichEdit1.append(formats::regionalDateTimeLine(StartTime));
    setEndPickers();
    DBGrid4->setToolTip(QStringLiteral("нажать ПКМ - Добавить"));
    DBGrid5->setToolTip(QStringLiteral("нажать ПКМ - Удалить"));
    StringGrid1->setColumnWidth(1, 300);
    AppDir = QDir::currentPath();
    StartTime = env_.now();
    setEndPickers();
  });
  // The backup's failure is shown and start-up goes on: the formats and the grid titles below
  // are put in force whatever happened.
  guarded([&] { BackupAtStart(); });
  guarded([&] { codeGrid->setTitles(codeGridTitles()); });
}

void TForm1::BackupAtStart() {
  const QString appDir = AppDir;
  const QString database = store::databasePath(AppDir);
  const QDateTime start = StartTime;
  const QString password = env_.settings.backupPassword;
  if (!env_.backupInBackground) {
    store::backupDatabase(appDir, database, start, password);
    return;
  }
  // Packing years of data takes seconds: the window does not wait for it. The archive appears
  // only when complete; its failure is shown once the window runs.
  backup_ = Task::start([this, appDir, database, start, password](const std::atomic_bool&) {
    try {
      store::backupDatabase(appDir, database, start, password);
    } catch (const Error& e) {
      QMetaObject::invokeMethod(
          this, [text = e.text()] { showDefaultError(text); }, Qt::QueuedConnection);
    } catch (const std::exception& e) {
      QMetaObject::invokeMethod(
          this, [text = QString::fromUtf8(e.what())] { showDefaultError(text); },
          Qt::QueuedConnection);
    }
  });
}

void TForm1::waitForBackup() {
  if (backup_) backup_->wait();
}

QPoint TForm1::gridPopupPoint(const QWidget* grid, const QWidget* panel, const QPoint& pos,
                              int right) const {
  return centralWidget()->mapToGlobal(QPoint(0, 0)) + grid->mapTo(panel, QPoint(0, 0)) + pos +
         QPoint(right, 80);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    if (const QScreen* desktop = screen())
      move(centredOnDesktop(desktop->availableGeometry(), frameGeometry().size()));
  }
  QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TForm1::postPendingEdits() {
  if (!Form2 || !Form2->con_tb.isOpen()) return;
  for (store::Query* q : {&Form2->qry_zn, &Form2->qry_f, &Form2->qry_type, &Form2->qry_kf}) {
    if (q->state() == store::Query::State::Edit || q->state() == store::Query::State::Insert)
      guarded([q] { q->post(); });
  }
}

void TForm1::FormClose() {
  waitForBackup();
  postPendingEdits();
  if (task && task->state() == Task::State::Running) task->cancel();
  pluParseStop_.stop();
}

void TForm1::N6Click() {
  close();
}

void TForm1::N28Click() {
  if (!QDir::setCurrent(AppDir))
    throw Error(QStringLiteral("Cannot change to the folder %1").arg(AppDir));
  waitForBackup();
  postPendingEdits();
  env_.startDetached(QCoreApplication::applicationFilePath(), AppDir);
  env_.quit();
}

void TForm1::N29Click() {
  dlgOpen1.folder = store::archiveFolder(AppDir);
  dlgOpen1.filter = QStringLiteral("*.zip");
  dlgOpen1.fileName = QStringLiteral("*.*");
  const QString archive = Dialogs::current().openFile(dlgOpen1);
  if (archive.isEmpty()) return;
  waitForBackup();
  store::DatabaseRestore restore(AppDir, archive, env_.settings.backupPassword);
  try {
    // Checked while the database is still open: a bad archive changes nothing.
    restore.extract();
    const bool wasOpen = Form2 && Form2->con_tb.isOpen();
    const QString openPath = wasOpen ? Form2->con_tb.path() : QString();
    if (wasOpen) Form2->con_tb.close();
    try {
      restore.install();
    } catch (...) {
      if (wasOpen) Form2->con_tb.open(openPath);
      throw;
    }
  } catch (const Error& e) {
    throw Error(QStringLiteral("База данных не восстановлена: ") + e.text());
  }
  N28Click();
}

void TForm1::N17Click() {
  env_.openExternal(QDir::currentPath() + QStringLiteral("/Help.mht"));
}

void TForm1::N18Click() {
  env_.openExternal(QDir::currentPath() + QStringLiteral("/Error.mht"));
}

void TForm1::N19Click() {
  env_.openExternal(env_.settings.developerWebPage);
}

void TForm1::N20Click() {
  const Settings& s = env_.settings;
  Dialogs::current().message(
      QStringLiteral("Разработчик: ") + s.developerName + QStringLiteral("\r\r") +
          QStringLiteral("Почта: ") + s.developerMail,
      QLatin1Char('"') + s.developerName + QLatin1Char('"'), Dialogs::Icon::None);
}

}  // namespace tw
