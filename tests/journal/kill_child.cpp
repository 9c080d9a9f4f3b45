// The child process of the journal's kill test: starts the program on the database folder given,
// presses "Обновить" and, when asked, dies at its n-th row insert (0: never) as abruptly as a
// process can, with nothing run after it. Prints every box shown, one line each.
#include <signal.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "app/program.h"
#include "tests/support/scripted_dialogs.h"

namespace {

int inserts = 0;
int killAt = 0;

void countInsert(void*, int operation, const char*, const char*, sqlite3_int64) {
  if (operation == SQLITE_INSERT && ++inserts == killAt) raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fputs("usage: journal_kill_child <database folder> <insert to die at>\n", stderr);
    return 2;
  }
  const QString folder = args[1];
  killAt = args[2].toInt();

  tw::test::ScriptedDialogs dialogs;
  QDir::setCurrent(folder);
  tw::Environment env = tw::Environment::standard(tw::Settings::fresh());
  env.executableFolder = folder;
  env.startDetached = [](const QString&, const QString&) {};
  env.openExternal = [](const QString&) {};
  env.quit = [] {};
  env.pause = [](int) {};
  {
    tw::Program program(std::move(env));
    sqlite3_update_hook(program.form2().con_tb.handle(), countInsert, nullptr);
    tw::TForm1& form = program.form1();
    form.Button2->click();
    if (!QTest::qWaitFor([&] { return !form.updateRunning(); }, 60000)) return 3;
  }
  for (const auto& m : dialogs.messages)
    std::printf("%s: %s\n", qPrintable(m.title), qPrintable(m.text));
  return 0;
}
