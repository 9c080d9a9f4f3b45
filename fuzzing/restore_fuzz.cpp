// The restore of a backup archive into a working folder that holds a database. Whatever the
// archive holds, nothing is written outside the database folder, and an archive that is refused
// leaves that folder as it was.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "core/error.h"
#include "fuzzing/fuzz_support.h"
#include "store/restore.h"

namespace {

std::map<QString, QByteArray> snapshot(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  const QDir root(folder);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    files[root.relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  return files;
}

void writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  tw::fuzz::require(f.open(QIODevice::WriteOnly) && f.write(data) == data.size(),
                    "a file is written", path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::fuzz::emptyDatabase();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  QTemporaryDir root(fuzz::scratchTemplate());
  const QString app = root.filePath(QStringLiteral("app"));
  QDir().mkpath(app + QStringLiteral("/bazes"));
  writeFile(app + QStringLiteral("/bazes/bazess.db"), fuzz::emptyDatabase());
  const QString archive = root.filePath(QStringLiteral("in.zip"));
  writeFile(archive, fuzz::bytes(data, size));
  const auto before = snapshot(root.path());
  bool restored = true;
  try {
    store::DatabaseRestore(app, archive, QStringLiteral("4821")).install();
  } catch (const Error&) {
    restored = false;
  }
  const auto after = snapshot(root.path());
  for (const auto& [path, contents] : after)
    if (!path.startsWith(QLatin1String("app/bazes/")))
      fuzz::require(before.count(path) && before.at(path) == contents,
                    "nothing outside the database folder changes", path);
  if (!restored) fuzz::require(after == before, "a refused archive changes nothing");
  return 0;
}
