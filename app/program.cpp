#include "app/program.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFile>

#include "app/dialogs_qt.h"
#include "app/reports/form3.h"
#include "core/dialogs.h"
#include "core/error.h"
#include "core/heapreuse.h"
#include "core/localzone.h"

// The skin lives in the app library's resources, which a static library must register by hand.
static void initResources() {
  Q_INIT_RESOURCE(resources);
}

namespace tw {

Program::Program(Environment env) {
  const QString executableFolder = env.executableFolder;
  const QByteArray passwordKey = env.settings.passwordKey;
  const bool readAhead = env.readAhead;
  form1_ = std::make_unique<TForm1>(std::move(env));
  form2_ = std::make_unique<store::TForm2>(passwordKey);
  form1_->bindDataSources(*form2_);
  form2_->FormCreate(executableFolder, *form1_, readAhead);
  ReportWindowHost host;
  TForm1& f = *form1_;
  host.DateTimePicker1 = f.DateTimePicker1;
  host.DateTimePicker2 = f.DateTimePicker2;
  host.dtp1 = f.dtp1;
  host.dtp2 = f.dtp2;
  host.today = [&f] { return f.environment().now().date(); };
  host.openFile = [&f](const QString& path) { f.environment().openExternal(path); };
  form3_ = std::make_unique<TForm3>(*form2_, std::move(host));
  f.Form3 = form3_.get();
}

Program::~Program() {
  // The window's controls refer to the module's data sources: they go first.
  form3_.reset();
  form1_.reset();
  form2_.reset();
}

namespace {

void applySkin(QApplication& app) {
  initResources();
  QFile skin(QStringLiteral(":/skin.qss"));
  if (skin.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(skin.readAll()));
}

}  // namespace

Settings loadSettingsAtStart(const QString& path) {
  try {
    return Settings::load(path);
  } catch (const Error& e) {
    // The program still runs, with values for this run only; the user must know what that costs.
    showDefaultError(e.text() +
                     QStringLiteral(". Ключи этого запуска не сохранятся: пароли РРО, введённые "
                                    "сейчас, и архив базы этого запуска после перезапуска не "
                                    "откроются"));
    return Settings::fresh();
  }
}

int ProgramMain(int argc, char** argv) {
  pinLocalTimeZone();
  keepFreedMemoryForReuse();
  QApplication app(argc, argv);
  QApplication::setApplicationName(applicationTitle());
  installQtDialogs();
  applySkin(app);
  Program program(Environment::standard(loadSettingsAtStart(Settings::defaultPath())));
  program.form1().show();
  return app.exec();
}

}  // namespace tw
