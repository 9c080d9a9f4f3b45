// The view of a query: the master link and its pick, the client-side filter and sort, browsing.
#include <sqlite3.h>

#include <algorithm>

#include "core/error.h"
#include "store/datasource.h"
#include "store/query.h"
#include "store/query_lazy.h"
#include "store/sqltext.h"

namespace tw::store {

// ---------------------------------------------------------------- master link

void Query::setMasterSource(DataSource* master) {
  if (master_ && master_->dataSet()) {
    auto& siblings = master_->dataSet()->details_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  master_ = master;
  linkText_ = sql_;
  linkColumns_.clear();
  if (master_ && master_->dataSet()) master_->dataSet()->details_.push_back(this);
}

DataSource* Query::masterSource() const {
  return master_;
}

QStringList Query::linkingColumns() const {
  if (linkColumns_.isEmpty() && master_ && master_->dataSet()) {
    const Query* master = master_->dataSet();
    for (const QString& name : parameterNames(linkText_))
      if (master->findField(name)) linkColumns_.append(name);
  }
  return linkColumns_;
}

QStringList Query::linkParams() const {
  QStringList names;
  if (!master_ || !master_->dataSet()) return names;
  for (const Param& p : params_)
    if (master_->dataSet()->findField(p.name())) names.append(p.name());
  return names;
}

bool Query::pickMode() const {
  return master_ && master_->dataSet() && params_.empty() && !linkingColumns().isEmpty();
}

QVariant Query::masterValue(const QString& name) const {
  const Query* master = master_ ? master_->dataSet() : nullptr;
  if (!master) return {};
  const Field* f = master->findField(name);
  return f ? master->currentValue(f->index()) : QVariant();
}

void Query::applyMasterParams() {
  for (const QString& name : linkParams()) paramByName(name).setValue(masterValue(name));
}

void Query::masterChanged() {
  if (!isActive()) return;
  if (pickMode()) {
    checkBrowseMode();
    rebuildView(false);
    emit layoutReset();
    emit currentChanged(current_);
    notifyDetails();
  } else if (!linkParams().isEmpty()) {
    checkBrowseMode();
    // The same text again for the master's new row: the user's order stays.
    const QString order = sortText_;
    close();
    openRows(order);
  }
}

void Query::notifyDetails() {
  if (opening_) return;
  const auto details = details_;
  // Details that run their text again for the new row read side by side.
  const auto rerun = [](const QPointer<Query>& d) {
    return d && d->isActive() && !d->pickMode() && !d->linkParams().isEmpty();
  };
  if (std::count_if(details.begin(), details.end(), rerun) > 1)
    for (const QPointer<Query>& detail : details)
      if (rerun(detail)) detail->prefetch();
  for (const QPointer<Query>& detail : details)
    if (detail) detail->masterChanged();
  for (const QPointer<Query>& detail : details)
    if (detail) detail->dropPrefetch();
}

std::vector<qint64> Query::linkKeys(RowId id) const {
  std::vector<qint64> keys;
  for (int f : linkIndexes_) {
    const CompactColumn& column = columns_[size_t(f)];
    keys.push_back(column.isNull(id) ? 0 : column.key(id));
  }
  return keys;
}

// Compares a row's linking values with the probe's; a null sorts before every value.
int Query::compareLink(RowId id, const std::vector<qint64>& probe) const {
  for (size_t i = 0; i < linkIndexes_.size(); ++i) {
    const CompactColumn& column = columns_[size_t(linkIndexes_[i])];
    if (column.isNull(id)) return -1;
    const qint64 key = column.key(id);
    if (key != probe[i]) return key < probe[i] ? -1 : 1;
  }
  return 0;
}

void Query::addLater(RowId id) {
  pickLater_.push_back(id);
  std::vector<qint64> keys;
  for (int f : linkIndexes_) {
    const CompactColumn& column = columns_[size_t(f)];
    if (column.isNull(id)) return;
    keys.push_back(column.key(id));
  }
  pickLaterByHash_[linkHash(keys)].push_back(id);
}

void Query::linkValuesChanged(RowId id, const std::vector<qint64>& before) {
  if (linkIndexes_.empty() || pickStale_) return;
  if (id >= pickIndexed_)
    addLater(id);
  else if (linkKeys(id) != before)
    pickStale_ = true;
}

namespace {

constexpr quint64 kLinkSeed = 0x2545f4914f6cdd1dULL;

}  // namespace

quint64 Query::linkHash(const std::vector<qint64>& keys) const {
  quint64 h = kLinkSeed;
  for (qint64 k : keys) h = quint64(CompactColumn::mixedKey(h, k));
  return h;
}

void Query::buildPickIndex() {
  // Rows by the hash of their linking values, in buckets laid out by counting (two passes over
  // the rows, whatever their number); a bucket holds its rows in ascending number. A row with a
  // null linking value matches no master row and stays out.
  std::vector<RowId> rows = allRows();
  if (!allInOrder_) std::sort(rows.begin(), rows.end());
  std::vector<quint64> hashes(rows.size(), kLinkSeed);
  std::vector<char> null(rows.size(), 0);
  for (int f : linkIndexes_) columns_[size_t(f)].mixKeys(rows, hashes, null);
  size_t buckets = 1;
  while (buckets * 2 < rows.size()) buckets <<= 1;
  pickMask_ = buckets - 1;
  std::vector<quint32> starts(buckets + 1, 0);
  for (size_t i = 0; i < rows.size(); ++i)
    if (!null[i]) ++starts[(hashes[i] & pickMask_) + 1];
  for (size_t b = 0; b < buckets; ++b) starts[b + 1] += starts[b];
  std::vector<quint32> fill(starts.begin(), starts.end() - 1);
  pickIndex_.assign(starts.back(), 0);
  for (size_t i = 0; i < rows.size(); ++i)
    if (!null[i]) pickIndex_[fill[hashes[i] & pickMask_]++] = rows[i];
  pickBuckets_ = std::move(starts);
  pickIndexed_ = rows_;
  pickLater_.clear();
  pickLaterByHash_.clear();
  pickStale_ = false;
}

std::vector<Query::RowId> Query::pickedRows() {
  const Query* master = master_ ? master_->dataSet() : nullptr;
  if (!master || !master->isActive() || master->recNo() < 0) return {};
  if (lazy_) fetchPick();
  // The master's values in the form the rows hold; a value no row holds picks nothing.
  std::vector<qint64> probe;
  for (int f : linkIndexes_) {
    const Field& field = *fields_[size_t(f)];
    const QVariant v = masterValue(field.name());
    if (v.isNull()) return {};
    qint64 key = 0;
    try {
      if (!columns_[size_t(f)].keyOf(field.coerce(v), &key)) return {};
    } catch (const Error&) {
      return {};
    }
    probe.push_back(key);
  }
  if (pickStale_ || pickLater_.size() > 4096 + pickIndex_.size() / 8) buildPickIndex();
  const size_t bucket = size_t(linkHash(probe) & pickMask_);
  std::vector<RowId> rows;
  for (quint32 i = pickBuckets_[bucket]; i < pickBuckets_[bucket + 1]; ++i) {
    const RowId id = pickIndex_[i];
    if (alive_[id] && compareLink(id, probe) == 0) rows.push_back(id);
  }
  const auto later = pickLaterByHash_.find(linkHash(probe));
  if (later != pickLaterByHash_.end())
    for (RowId id : later->second)
      if (alive_[id] && compareLink(id, probe) == 0) rows.push_back(id);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (pickByKey_) {
    // Read by pick, rows came in no common order: the key gives a whole read's order.
    const CompactColumn& keys = columns_[size_t(keyIndex_)];
    std::stable_sort(rows.begin(), rows.end(), [&](RowId a, RowId b) {
      const bool aNull = keys.isNull(a);
      const bool bNull = keys.isNull(b);
      if (aNull || bNull) return !aNull && bNull;
      return keys.value(a).toLongLong() < keys.value(b).toLongLong();
    });
  } else if (!allInOrder_) {
    // A row brought back by a rollback stands at the end of the fetched order.
    std::vector<size_t> place(rows_);
    const std::vector<RowId> all = allRows();
    for (size_t i = 0; i < all.size(); ++i) place[all[i]] = i;
    std::sort(rows.begin(), rows.end(), [&](RowId a, RowId b) { return place[a] < place[b]; });
  }
  return rows;
}

// ---------------------------------------------------------------- the view

void Query::rebuildView(bool keepCurrent) {
  const std::optional<RowId> keep = keepCurrent ? currentRow() : std::nullopt;
  std::vector<RowId> rows = pickMode() ? pickedRows() : allRows();
  if (filtered_ && rowFilter_) {
    const Field& f = FieldByName(rowFilter_->field());
    const CompactColumn& column = columns_[size_t(f.index())];
    if (column.isText()) {
      // Each distinct name is matched once, not each row.
      const std::vector<bool> matching = column.matchingTexts(*rowFilter_);
      const bool nullMatches = rowFilter_->matches(f.textOf(QVariant()));
      rows.erase(std::remove_if(rows.begin(), rows.end(),
                                [&](RowId id) {
                                  return column.isNull(id) ? !nullMatches
                                                           : !matching[size_t(column.textOf(id))];
                                }),
                 rows.end());
    } else {
      rows.erase(std::remove_if(
                     rows.begin(), rows.end(),
                     [&](RowId id) { return !rowFilter_->matches(f.textOf(column.value(id))); }),
                 rows.end());
    }
  }
  if (!sortOrder_.isEmpty()) sortRows(rows);
  view_ = std::move(rows);
  current_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  if (keep) {
    auto it = std::find(view_.begin(), view_.end(), *keep);
    if (it != view_.end()) {
      current_ = int(it - view_.begin());
      bof_ = eof_ = false;
    }
  }
}

// A stable sort: rows of equal values keep their order; nulls come first, or last when
// descending.
void Query::sortRows(std::vector<RowId>& rows) {
  CompactColumn& column = columns_[size_t(FieldByName(sortOrder_.field).index())];
  column.prepareOrder();
  struct Keyed {
    quint64 key;
    RowId id;
  };
  std::vector<Keyed> keyed;
  std::vector<RowId> nulls;
  keyed.reserve(rows.size());
  for (RowId id : rows) {
    if (column.isNull(id))
      nulls.push_back(id);
    else
      keyed.push_back({column.orderKey(id), id});
  }
  if (sortOrder_.descending)
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
  else
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  rows.clear();
  if (!sortOrder_.descending) rows = nulls;
  for (const Keyed& k : keyed) rows.push_back(k.id);
  if (sortOrder_.descending) rows.insert(rows.end(), nulls.begin(), nulls.end());
}

void Query::setSort(const QString& order) {
  settle();
  checkActive();
  const SortOrder parsed = SortOrder::parse(order);
  if (!parsed.isEmpty()) FieldByName(parsed.field);
  checkBrowseMode();
  sortText_ = order;
  sortOrder_ = parsed;
  applyView();
}

void Query::setFilter(const QString& expression) {
  settle();
  std::optional<RowFilter> parsed;
  if (!expression.trimmed().isEmpty()) {
    parsed = RowFilter::parse(expression);
    if (isActive()) FieldByName(parsed->field());
  }
  if (filtered_ && isActive()) checkBrowseMode();
  filterText_ = expression;
  rowFilter_ = parsed;
  if (filtered_ && isActive()) applyView();
}

void Query::setFiltered(bool on) {
  settle();
  if (on == filtered_) return;
  if (isActive()) {
    checkBrowseMode();
    if (on && rowFilter_) FieldByName(rowFilter_->field());
  }
  filtered_ = on;
  if (isActive()) applyView();
}

void Query::applyView() {
  rebuildView(false);
  emit layoutReset();
  emit currentChanged(current_);
  notifyDetails();
}

// ---------------------------------------------------------------- browsing

void Query::checkActive() const {
  settle();
  if (!isActive())
    throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
}

void Query::setCurrent(int row) {
  if (row == current_) return;
  current_ = row;
  emit currentChanged(row);
  notifyDetails();
}

void Query::first() {
  checkActive();
  checkBrowseMode();
  setCurrent(view_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = view_.empty();
}

void Query::last() {
  checkActive();
  checkBrowseMode();
  setCurrent(int(view_.size()) - 1);
  eof_ = true;
  bof_ = view_.empty();
}

void Query::next() {
  moveBy(1);
}

void Query::prior() {
  moveBy(-1);
}

int Query::moveBy(int distance) {
  checkActive();
  checkBrowseMode();
  const int count = int(view_.size());
  if (count == 0) {
    bof_ = eof_ = true;
    return 0;
  }
  bof_ = eof_ = false;
  int target = current_ + distance;
  if (target >= count) {
    target = count - 1;
    eof_ = true;
  } else if (target < 0) {
    target = 0;
    bof_ = true;
  }
  const int moved = target - current_;
  setCurrent(target);
  return moved;
}

void Query::moveTo(int row) {
  settle();
  checkActive();
  if (row < 0 || row >= int(view_.size()) || row == current_) return;
  // Leaving an untouched new row removes it, which can shift the row asked for.
  const RowId target = view_[size_t(row)];
  checkBrowseMode();
  auto it = std::find(view_.begin(), view_.end(), target);
  if (it != view_.end()) moveBy(int(it - view_.begin()) - current_);
}

bool Query::locate(const QString& fieldList, const QVariant& values) {
  settle();
  checkActive();
  checkBrowseMode();
  const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  const QVariantList given = names.size() == 1 ? QVariantList{values} : values.toList();
  if (given.size() != names.size()) return false;
  std::vector<std::pair<int, QVariant>> wanted;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const Field& f = FieldByName(names[i].trimmed());
    try {
      wanted.emplace_back(f.index(), f.coerce(given[i]));
    } catch (const Error&) {
      return false;
    }
  }
  for (size_t row = 0; row < view_.size(); ++row) {
    bool same = true;
    for (const auto& [index, value] : wanted)
      if (cell(view_[row], index) != value) same = false;
    if (same) {
      setCurrent(int(row));
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

}  // namespace tw::store
