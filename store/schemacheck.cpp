#include "store/schemacheck.h"

#include <sqlite3.h>

#include <QStringList>
#include <map>

#include "core/error.h"
#include "store/schema_text.h"

namespace tw::store {

namespace {

// What the schema check compares of a database: its objects by type and name, with each table's
// columns and each index's table and columns as one text.
using Objects = std::map<std::pair<QString, QString>, QString>;

class Statement {
 public:
  Statement(sqlite3* db, const QString& sql, const QString& refusal) : db_(db), refusal_(refusal) {
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK) fail();
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  QString text(int column) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return sqlite3_column_type(st_, column) == SQLITE_NULL ? QStringLiteral("NULL")
                                                           : QString::fromUtf8(t);
  }

 private:
  [[noreturn]] void fail() const {
    throw Error(QStringLiteral("%1: %2").arg(refusal_, QString::fromUtf8(sqlite3_errmsg(db_))));
  }
  sqlite3* db_;
  QString refusal_;
  sqlite3_stmt* st_ = nullptr;
};

QString quoted(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

QString columnsOfTable(sqlite3* db, const QString& table, const QString& refusal) {
  QStringList columns;
  Statement st(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)), refusal);
  while (st.step())
    columns << QStringLiteral("%1 %2 notnull=%3 default=%4 pk=%5")
                   .arg(st.text(1).toLower(), st.text(2).toUpper(), st.text(3), st.text(4),
                        st.text(5));
  return columns.join(QStringLiteral(", "));
}

QString columnsOfIndex(sqlite3* db, const QString& index, const QString& table,
                       const QString& refusal) {
  QStringList columns;
  Statement st(db, QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoted(index)), refusal);
  while (st.step()) columns << st.text(2).toLower() + QLatin1Char(' ') + st.text(3);
  return table.toLower() + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
         QLatin1Char(')');
}

// SQLite's own bookkeeping comes and goes with use (AUTOINCREMENT, ANALYZE, PRAGMA optimize).
bool isInternal(const QString& name) {
  return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

Objects objectsOf(sqlite3* db, const QString& refusal) {
  Objects objects;
  Statement st(db, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master"), refusal);
  while (st.step()) {
    const QString type = st.text(0);
    const QString name = st.text(1);
    if (isInternal(name)) continue;
    QString shape;
    if (type == QLatin1String("table")) shape = columnsOfTable(db, name, refusal);
    if (type == QLatin1String("index")) shape = columnsOfIndex(db, name, st.text(2), refusal);
    objects[{type, name.toLower()}] = shape;
  }
  return objects;
}

const Objects& schemaObjects() {
  static const Objects objects = [] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, kSchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      throw Error(QStringLiteral("The program's own schema does not build"));
    }
    Objects o;
    try {
      o = objectsOf(db, QStringLiteral("The program's own schema"));
    } catch (...) {
      sqlite3_close(db);
      throw;
    }
    sqlite3_close(db);
    return o;
  }();
  return objects;
}

}  // namespace

void checkSchema(sqlite3* db, const QString& refusal) {
  const Objects& expected = schemaObjects();
  const Objects found = objectsOf(db, refusal);
  QStringList faults;
  for (const auto& [key, shape] : expected) {
    const auto it = found.find(key);
    if (it == found.end()) {
      if (key.first == QLatin1String("table"))
        faults << QStringLiteral("no table %1").arg(key.second);
    } else if (it->second != shape) {
      faults << QStringLiteral("%1 %2 is not as the program keeps it").arg(key.first, key.second);
    }
  }
  for (const auto& [key, shape] : found)
    if (!expected.count(key)) faults << QStringLiteral("an extra %1 %2").arg(key.first, key.second);
  if (!faults.isEmpty())
    throw Error(QStringLiteral("%1: %2").arg(refusal, faults.join(QStringLiteral("; "))));
}

}  // namespace tw::store
