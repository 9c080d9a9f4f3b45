#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "link/host.h"
#include "store/database.h"
#include "store/query.h"

// What every fuzz target shares: failing a property so that libFuzzer keeps the input, the input
// as the program receives it, and a window that records nothing.
namespace tw::fuzz {

[[noreturn]] inline void fail(const char* property, const QString& detail = {}) {
  std::fprintf(stderr, "property failed: %s\n%s\n", property, detail.toLocal8Bit().constData());
  std::abort();
}

inline void require(bool holds, const char* property, const QString& detail = {}) {
  if (!holds) fail(property, detail);
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// An answer as the client hands it over: one character per byte.
inline QString handedOver(const uint8_t* data, size_t size) {
  return QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
}

class NullHost : public link::LinkHost {
 public:
  void log(const QString&) override {}
  void message(const QString&, const QString&) override {}
  void processEvents() override {}
  void pause(int) override {}
  QString registerIp() const override { return QStringLiteral("127.0.0.1:9"); }
  QString registerPassword() const override { return QStringLiteral("1"); }
  void switchOffGridEditing() override {}
};

// A new folder for scratch files, in memory where the system has such a place (/dev/shm), so that
// the database's syncs cost nothing; removed with the object.
QString scratchTemplate();
// A folder of the schema's empty database, made once per process: <folder>/bazes/bazess.db.
QString scratchDatabaseFolder();
// The bytes of that empty database.
QByteArray emptyDatabase();

// The scratch database on the program's own connection, made once per process (call it from
// LLVMFuzzerInitialize, so the first input's time is its own).
class ScratchStore {
 public:
  static ScratchStore& get();
  store::Database db;
  // "select * from <table>", opened afresh on the table emptied.
  store::Query& emptied(const QString& table);
  // The first column of the first row of a query.
  qint64 count(const QString& sql);

 private:
  ScratchStore();
  std::map<QString, std::unique_ptr<store::Query>> queries_;
};

}  // namespace tw::fuzz
