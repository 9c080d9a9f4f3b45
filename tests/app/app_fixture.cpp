#include "tests/app/app_fixture.h"

#include <QAbstractItemView>
#include <QDir>

namespace tw::test {

AppFixture::AppFixture(const QDateTime& now, const QString& setupSql, bool readAhead)
    : savedCurrent_(QDir::currentPath()) {
  if (!setupSql.isEmpty()) db.exec(setupSql);
  QDir::setCurrent(db.folder());
  Environment env;
  env.settings = Settings::fresh();
  env.settings.developerName = QStringLiteral("Dev");
  env.settings.developerMail = QStringLiteral("dev@example.org");
  env.settings.developerWebPage = QStringLiteral("https://example.org/dev");
  env.startDetached = [this](const QString& program, const QString& dir) {
    started.append(program + QLatin1Char('|') + dir);
  };
  env.openExternal = [this](const QString& target) { opened.append(target); };
  env.now = [now] { return now; };
  env.quit = [this] { ++quits; };
  env.pause = [this](int ms) { pauses.append(ms); };
  env.executableFolder = db.folder();
  env.readAhead = readAhead;
  program = std::make_unique<Program>(std::move(env));
}

QStringList gridRows(const QAbstractItemView* grid) {
  QStringList texts;
  const QAbstractItemModel* m = grid->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
    texts << cells.join(" | ");
  }
  return texts;
}

AppFixture::~AppFixture() {
  program.reset();
  QDir::setCurrent(savedCurrent_);
}

}  // namespace tw::test
