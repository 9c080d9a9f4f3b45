// Changing rows: edit, insert, post, cancel and delete, written through to the base table by its
// key, and taken back out of the snapshot when the transaction they ran in rolls back.
#include <sqlite3.h>

#include <algorithm>

#include "core/error.h"
#include "store/database.h"
#include "store/query.h"
#include "store/query_lazy.h"
#include "store/sqltext.h"

namespace tw::store {

namespace {

// While a query writes its own rows, its watch for other writes to its table looks away.
struct OwnWrite {
  // A count given back in the destructor, so a write that throws also ends the exemption; the
  // watcher set up in openLazy() returns early while it is above zero.
  explicit OwnWrite(int& count) : count_(count) { ++count_; }
  ~OwnWrite() { --count_; }
  OwnWrite(const OwnWrite&) = delete;
  OwnWrite& operator=(const OwnWrite&) = delete;
  int& count_;
};

}  // namespace

void Query::setState(State state) {
  if (state_ == state) return;
  state_ = state;
  emit stateChanged();
}

void Query::checkCanModify() const {
  checkActive();
  if (baseTable_.isEmpty())
    throw Error(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name_));
}

// An untouched insert is cancelled, not posted, so append() followed by a move leaves no row in
// the table. The master's values that startInsert() fills in do not count as a modification.
void Query::checkBrowseMode() {
  settle();
  if (state_ != State::Edit && state_ != State::Insert) return;
  if (modified_)
    post();
  else
    cancel();
}

void Query::edit() {
  settle();
  checkActive();
  if (state_ == State::Edit || state_ == State::Insert) return;
  checkCanModify();
  // With no row to edit, editing turns into inserting the first one.
  if (view_.empty()) {
    insert();
    return;
  }
  // The edit works on a copy: cell() answers from edited_ for this row while columns_ keeps the
  // old values, so cancel() only has to drop the copy.
  editing_ = view_[size_t(current_)];
  edited_ = rowValues(*editing_);
  modified_ = false;
  setState(State::Edit);
}

void Query::append() {
  settle();
  checkCanModify();
  // Must run before the size is read, since cancelling an untouched insert shortens the view: with
  // 5 rows, one of them pending, 4 remain and the new row goes in at 4.
  checkBrowseMode();
  startInsert(int(view_.size()));
}

void Query::insert() {
  settle();
  checkCanModify();
  checkBrowseMode();
  startInsert(current_ < 0 ? 0 : current_);
}

// The new row enters only the view here. It joins the fetched and posted rows in post(), so until
// then cancel() has just the view to put right.
void Query::startInsert(int row) {
  const RowId id = newRow();
  Values values(int(fields_.size()));
  // A new row starts on the master's current row.
  const QStringList columns = pickMode() ? linkingColumns() : linkParams();
  for (const QString& column : columns) {
    Field* own = findField(column);
    if (!own) continue;
    try {
      values[own->index()] = own->coerce(masterValue(column));
    } catch (const Error&) {
      // A master value this field cannot hold leaves it empty.
    }
  }
  editing_ = id;
  edited_ = values;
  emit rowAboutToBeInserted(row);
  view_.insert(view_.begin() + row, id);
  modified_ = false;
  // Set directly and not through setState(), so that listeners hear of the change only once view,
  // state and current row agree.
  state_ = State::Insert;
  bof_ = eof_ = false;
  current_ = row;
  emit rowInserted(row);
  emit stateChanged();
  emit currentChanged(row);
  notifyDetails();
}

// Size checks and the write come before any change to the snapshot's stored rows, so when one of
// them throws, editing_, edited_ and state_ still hold the pending row.
void Query::post() {
  settle();
  checkActive();
  if (state_ != State::Edit && state_ != State::Insert) return;
  const RowId id = *editing_;
  // An edit checks only what it changed: a stored value the dataset cannot take as it stands (a
  // register password protected with another installation's key) must not block the rest of its
  // row.
  for (const auto& f : fields_) {
    const int i = f->index();
    if (state_ == State::Insert || edited_[i] != columns_[size_t(i)].value(id))
      f->checkSize(edited_[i]);
  }
  if (state_ == State::Insert) {
    // Also puts the new key into edited_, which storeRow() below then takes into the snapshot.
    writeInsert(edited_);
    appendToAll(id);
    alive_[id] = true;
    if (db_->inTransaction()) {
      // The rollback may come after this query is destroyed or reopened. The QPointer covers the
      // first; the generation covers the second, as row numbers hold for one open only.
      db_->addUndo([self = QPointer<Query>(this), gen = generation_, id] {
        if (self && self->generation_ == gen) self->undoInsert(id);
      });
    }
  } else {
    // Read from the snapshot, not from the pending edit: it serves both to find the changed
    // columns and to restore the row after a rollback.
    const Values old = rowValues(id);
    writeUpdate(edited_, old);
    if (db_->inTransaction()) {
      db_->addUndo([self = QPointer<Query>(this), gen = generation_, id, old] {
        if (self && self->generation_ == gen) self->undoUpdate(id, old);
      });
    }
  }
  editing_.reset();
  storeRow(id, edited_);
  edited_.clear();
  modified_ = false;
  state_ = State::Browse;
  emit rowChanged(current_);
  emit stateChanged();
  notifyDetails();
}

void Query::cancel() {
  settle();
  if (state_ == State::Insert) {
    const int row = current_;
    emit rowAboutToBeRemoved(row);
    view_.erase(view_.begin() + row);
    editing_.reset();
    edited_.clear();
    modified_ = false;
    state_ = State::Browse;
    settleAfterRemoval(row);
  } else if (state_ == State::Edit) {
    editing_.reset();
    edited_.clear();
    const bool changed = modified_;
    modified_ = false;
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
    // Linked queries are told only if a value had changed; an untouched edit showed them nothing
    // new.
    if (changed) notifyDetails();
  }
}

void Query::deleteRecord() {
  settle();
  checkActive();
  // An unposted row is not in the table, so dropping it from the view is enough.
  if (state_ == State::Insert) {
    cancel();
    return;
  }
  if (view_.empty())
    throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name_));
  checkCanModify();
  if (state_ == State::Edit) {
    editing_.reset();
    edited_.clear();
    modified_ = false;
    state_ = State::Browse;
  }
  const RowId id = view_[size_t(current_)];
  // The table comes first: if the delete throws, the row stays in the snapshot and the view.
  writeDelete(rowValues(id));
  const int row = current_;
  emit rowAboutToBeRemoved(row);
  removeRow(id);
  if (db_->inTransaction()) {
    db_->addUndo([self = QPointer<Query>(this), gen = generation_, id] {
      if (self && self->generation_ == gen) self->undoDelete(id);
    });
  }
  settleAfterRemoval(row);
}

// Of 5 rows, removing row 1 leaves 1 current, now the row that followed; removing row 4 gives
// min(4, 3) = 3. An emptied view gives -1 with bof and eof both set.
void Query::settleAfterRemoval(int row) {
  current_ = view_.empty() ? -1 : std::min(row, int(view_.size()) - 1);
  bof_ = eof_ = view_.empty();
  emit rowRemoved(row);
  emit stateChanged();
  emit currentChanged(current_);
  notifyDetails();
}

// The values stay in columns_, which lets undoDelete() bring a row back by its number alone.
void Query::removeRow(RowId id) {
  if (alive_[id]) {
    // While all_ stands for a plain range it is empty, so the rows must be listed before one can
    // be erased.
    spellOutAll();
    all_.erase(std::find(all_.begin(), all_.end(), id));
    alive_[id] = false;
  }
  view_.erase(std::remove(view_.begin(), view_.end(), id), view_.end());
}

// ---------------------------------------------------------------- writing through

quint64 Query::columnMask(const std::vector<int>& fields) {
  // One bit per field, as the key of the cached statement texts: fields 1 and 3 give 2 + 8 = 10.
  quint64 mask = 0;
  for (int f : fields) mask |= quint64(1) << f;
  // All ones means "do not reuse a cached text"; with at most 63 fields bit 63 stays clear, so no
  // real set of columns gives that value.
  return fields.size() < 64 && fields_.size() < 64 ? mask : ~quint64(0);
}

void Query::writeInsert(Values& r) {
  const OwnWrite own(ownWrites_);
  std::vector<int> columns;
  for (const auto& f : fields_) {
    const int i = f->index();
    // The key is left for SQLite to assign, and null values are left out so that the column's
    // default applies. Columns gather in field order, so a mask stands for one order of marks.
    if (i != keyIndex_ && !origin_[size_t(i)].isEmpty() && !r[i].isNull()) columns.push_back(i);
  }
  const quint64 mask = columnMask(columns);
  QString sql = insertSql_.value(mask);
  if (sql.isEmpty() || mask == ~quint64(0)) {
    QStringList names, marks;
    for (int i : columns) {
      names << quoteIdentifier(origin_[size_t(i)]);
      marks << QStringLiteral("?");
    }
    sql = columns.empty()
              ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(baseTable_))
              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoteIdentifier(baseTable_), names.join(QLatin1Char(',')),
                         marks.join(QLatin1Char(',')));
    insertSql_.insert(mask, sql);
  }
  Statement st(*db_, sql);
  int position = 1;
  for (int i : columns) st.bind(position++, storedForm(i, r[i]));
  st.step();
  // Read right after the step, before another insert on this connection can replace it.
  const qint64 key = sqlite3_last_insert_rowid(db_->handle());
  r[keyIndex_] = key;
}

void Query::writeUpdate(const Values& r, const Values& original) {
  const OwnWrite own(ownWrites_);
  std::vector<int> columns;
  for (const auto& f : fields_) {
    const int i = f->index();
    if (i != keyIndex_ && !origin_[size_t(i)].isEmpty() && r[i] != original[i])
      columns.push_back(i);
  }
  // Nothing that is stored in the table changed, so no statement runs and post() goes on as after
  // a write.
  if (columns.empty()) return;
  const quint64 mask = columnMask(columns);
  QString sql = updateSql_.value(mask);
  if (sql.isEmpty() || mask == ~quint64(0)) {
    QStringList sets;
    for (int i : columns) sets << quoteIdentifier(origin_[size_t(i)]) + QStringLiteral("=?");
    sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
              .arg(quoteIdentifier(baseTable_), sets.join(QLatin1Char(',')),
                   quoteIdentifier(origin_[size_t(keyIndex_)]));
    updateSql_.insert(mask, sql);
  }
  Statement st(*db_, sql);
  int position = 1;
  for (int i : columns) st.bind(position++, storedForm(i, r[i]));
  // The key's mark follows those of the SET list: with two changed columns it is the third.
  st.bind(position, original[keyIndex_]);
  st.step();
  // SQLite counts matched rows even when their values stay the same, so zero means that no row has
  // this key any more.
  if (sqlite3_changes(db_->handle()) == 0)
    throw Error(QStringLiteral("%1: Row cannot be located for updating").arg(name_));
}

void Query::writeDelete(const Values& r) {
  const OwnWrite own(ownWrites_);
  Statement st(*db_,
               QStringLiteral("DELETE FROM %1 WHERE %2=?")
                   .arg(quoteIdentifier(baseTable_), quoteIdentifier(origin_[size_t(keyIndex_)])));
  st.bind(1, r[keyIndex_]);
  st.step();
}

// Encoding happens only on the way to the table; the comparison in writeUpdate() works on the
// values before it.
QVariant Query::storedForm(int fieldIndex, const QVariant& value) const {
  const Field& f = *fields_[size_t(fieldIndex)];
  return f.codec() ? f.codec()->encode(value) : value;
}

// ---------------------------------------------------------------- undo after a rollback

std::optional<Query::RowId> Query::currentRow() const {
  if (current_ < 0 || current_ >= int(view_.size())) return std::nullopt;
  return view_[size_t(current_)];
}

void Query::undoInsert(RowId id) {
  // Cancels instead of posting, so undoing writes nothing to the table. It may move the current
  // row, so that is looked up afterwards.
  if (state_ != State::Browse) cancel();
  const std::optional<RowId> keep = currentRow();
  removeRow(id);
  afterUndo(keep == id ? std::nullopt : keep);
}

void Query::undoUpdate(RowId id, const Values& old) {
  if (state_ != State::Browse) cancel();
  if (!alive_[id]) return;
  storeRow(id, old);
  afterUndo(currentRow());
}

void Query::undoDelete(RowId id) {
  if (state_ != State::Browse) cancel();
  // Adding a row that is already there would list it twice.
  if (alive_[id]) return;
  const std::optional<RowId> keep = currentRow();
  appendToAll(id);
  alive_[id] = true;
  if (!pickStale_ && id >= pickIndexed_) addLater(id);
  afterUndo(keep);
}

// The row to keep is given by number because the rebuild can shift its place: a row at 3 may be
// found at 4 once a deleted one is back.
void Query::afterUndo(std::optional<RowId> keep) {
  current_ = -1;
  rebuildView(false);
  auto it = keep ? std::find(view_.begin(), view_.end(), *keep) : view_.end();
  if (it != view_.end()) current_ = int(it - view_.begin());
  emit layoutReset();
  emit currentChanged(current_);
  notifyDetails();
}

}  // namespace tw::store
