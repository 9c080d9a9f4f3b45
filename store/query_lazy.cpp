// A linked query without parameters over the whole of one table ("select * from tb_pr", which the
// journal import and the receipts report pick by receipt) reads the rows of each master row when
// that row is first picked, by the table's index, instead of every row of the table at the open.
// The rows it shows are those a whole read at the open would show:
// - rows stored later by others are left out by the key the table had reached at the open
//   (its keys only grow);
// - before any other statement writes to the table, the rest is read, so nothing the open would
//   have seen is missed or seen changed;
// - picked rows come in key order, the order of a whole read, and rows posted since after them.
#include "store/query_lazy.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include "core/error.h"
#include "store/database.h"
#include "store/datasource.h"
#include "store/query.h"
#include "store/rowfetch.h"
#include "store/sqltext.h"

namespace tw::store {

namespace {

const QRegularExpression& wholeTableText() {
  static const QRegularExpression re(QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+)\s*;?\s*$)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

// BEGIN IMMEDIATE and its kin count as writing, but change no row.
bool transactionControl(const char* sql) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(?:begin|commit|end|rollback|savepoint|release)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  return re.match(QString::fromUtf8(sql ? sql : "")).hasMatch();
}

// The table a writing statement names; empty when it is not a plain insert, update or delete.
QString writtenTable(const char* sql) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(?:insert(?:\s+or\s+\w+)?\s+into|replace\s+into|)"
                     R"(update(?:\s+or\s+\w+)?|delete\s+from)\s+["`\[]?(\w+))"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(QString::fromUtf8(sql ? sql : ""));
  return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

bool Query::lazyPickable() const {
  // Inside a transaction the picks, read elsewhere, would miss what it wrote.
  if (!pickMode() || !db_ || !db_->isOpen() || !sqlite3_get_autocommit(db_->handle()) ||
      !wholeTableText().match(sql_).hasMatch())
    return false;
  for (const auto& f : fields_)
    if (f->codec()) return false;
  return true;
}

void Query::openLazy() {
  Statement st(*db_, sql_);
  const Layout layout = planColumns(st.handle());
  if (layout.keyIndex < 0) throw Error(QStringLiteral("%1: no key to read by").arg(name_));
  applyLayout(layout);
  auto lazy = std::make_unique<Lazy>();
  lazy->plan = fetchPlan(layout);
  lazy->keyColumn = layout.fields[size_t(layout.keyIndex)].column;
  lazy->table = wholeTableText().match(sql_).captured(1);
  RowFetch none(lazy->plan);
  none.finish();
  takeRows(none);
  Statement last(
      *db_, QStringLiteral("SELECT max(%1) FROM %2")
                .arg(quoteIdentifier(origin_[size_t(keyIndex_)]), quoteIdentifier(lazy->table)));
  if (last.step()) lazy->lastKey = sqlite3_column_int64(last.handle(), 0);
  lazy->watcher = db_->watchWrites([this](sqlite3_stmt* write) {
    if (ownWrites_ > 0 || !lazy_) return;
    if (transactionControl(sqlite3_sql(write))) return;
    const QString table = writtenTable(sqlite3_sql(write));
    if (table.isEmpty() || table.compare(lazy_->table, Qt::CaseInsensitive) == 0) readAllLazy();
  });
  lazy->reader = db_->takeReader();
  // A closing database takes its reading connections with it; what was not read stays unread.
  lazy->closeWatcher = db_->watchClose([this](sqlite3_stmt*) { dropLazy(); });
  lazy_ = std::move(lazy);
  pickByKey_ = true;
}

void Query::dropLazy() {
  if (!lazy_) return;
  if (db_) {
    db_->unwatch(lazy_->watcher);
    db_->unwatch(lazy_->closeWatcher);
    sqlite3_finalize(lazy_->pick);
    if (db_->isOpen())
      db_->giveReader(lazy_->reader);
    else
      sqlite3_close_v2(lazy_->reader);
  }
  lazy_.reset();
}

namespace {

[[noreturn]] void failOn(sqlite3* reader) {
  throw Error(QString::fromUtf8(sqlite3_errmsg(reader)));
}

}  // namespace

void Query::readLazy(sqlite3_stmt* st) {
  int rc;
  const std::vector<ColumnPlan> plan = lazy_->plan;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) takeRow(st, plan);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) failOn(lazy_->reader);
}

void Query::takeRow(sqlite3_stmt* st, const std::vector<ColumnPlan>& plan) {
  const qint64 key = sqlite3_column_int64(st, lazy_->keyColumn);
  if (lazy_->keysRead.contains(key)) return;
  lazy_->keysRead.insert(key);
  const RowId id = rows_++;
  for (size_t f = 0; f < plan.size(); ++f)
    columns_[f].setStored(id, StoredValue{st, plan[f].column});
  appendToAll(id);
  alive_.push_back(true);
  if (!pickStale_) addLater(id);
}

void Query::fetchPick() {
  const Query* master = master_ ? master_->dataSet() : nullptr;
  if (!lazy_ || !master || !master->isActive() || master->recNo() < 0) return;
  QVariantList values;
  QString probe;
  for (int f : linkIndexes_) {
    const Field& field = *fields_[size_t(f)];
    const QVariant v = masterValue(field.name());
    if (v.isNull()) return;
    try {
      values << field.coerce(v);
    } catch (const Error&) {
      return;
    }
    probe += QString::number(values.back().typeId()) + QLatin1Char(':') + values.back().toString() +
             QChar(0x1f);
  }
  if (lazy_->picksRead.contains(probe)) return;
  // Past this many picks a whole read costs less than reading pick by pick.
  if (++lazy_->picks > 64 + lazy_->lastKey / 8) {
    readAllLazy();
    return;
  }
  if (lazy_->pickSql.isEmpty()) {
    QStringList where;
    for (int f : linkIndexes_) where << quoteIdentifier(origin_[size_t(f)]) + QStringLiteral("=?");
    const QString key = quoteIdentifier(origin_[size_t(keyIndex_)]);
    lazy_->pickSql =
        QStringLiteral("SELECT * FROM %1 WHERE %2 AND %3<=? ORDER BY %3")
            .arg(quoteIdentifier(lazy_->table), where.join(QStringLiteral(" AND ")), key);
  }
  if (!lazy_->pick && sqlite3_prepare_v2(lazy_->reader, lazy_->pickSql.toUtf8().constData(), -1,
                                         &lazy_->pick, nullptr) != SQLITE_OK)
    failOn(lazy_->reader);
  int position = 1;
  for (const QVariant& v : std::as_const(values))
    if (bindValue(lazy_->pick, position++, v) != SQLITE_OK) failOn(lazy_->reader);
  sqlite3_bind_int64(lazy_->pick, position, lazy_->lastKey);
  readLazy(lazy_->pick);
  lazy_->picksRead.insert(probe);
}

void Query::readAllLazy() {
  if (!lazy_) return;
  const QString sql =
      QStringLiteral("SELECT * FROM %1 WHERE %2<=? ORDER BY %2")
          .arg(quoteIdentifier(lazy_->table), quoteIdentifier(origin_[size_t(keyIndex_)]));
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(lazy_->reader, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
    failOn(lazy_->reader);
  sqlite3_bind_int64(st, 1, lazy_->lastKey);
  try {
    readLazy(st);
  } catch (...) {
    sqlite3_finalize(st);
    throw;
  }
  sqlite3_finalize(st);
  dropLazy();
}

}  // namespace tw::store
