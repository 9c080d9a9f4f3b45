#include "query.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

#include "core/error.h"
#include "store/database.h"
#include "store/datasource.h"
#include "store/fetchjob.h"
#include "store/query_lazy.h"
#include "store/rowfetch.h"
#include "store/sqltext.h"

namespace tw::store {

namespace {

FieldType typeFromDeclaration(const QString& declared, int* size) {
  const QString d = declared.toUpper();
  *size = 0;
  if (d.contains(QLatin1String("INT"))) return FieldType::Integer;
  if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) ||
      d.contains(QLatin1String("TEXT"))) {
    const qsizetype open = d.indexOf(QLatin1Char('('));
    const qsizetype close = d.indexOf(QLatin1Char(')'), open);
    if (open >= 0 && close > open) *size = d.mid(open + 1, close - open - 1).trimmed().toInt();
    return FieldType::Text;
  }
  if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
    return FieldType::DateTime;
  return FieldType::Float;
}

}  // namespace

QVariant Param::boundValue() const {
  if (value_.isNull()) return {};
  switch (type_) {
    case Type::Unknown:
      return value_;
    case Type::Text:
      if (value_.typeId() == QMetaType::QDateTime) return storedDateTime(value_.toDateTime());
      return value_.toString();
    case Type::Integer:
      return value_.toLongLong();
    case Type::Float:
      return value_.toDouble();
    case Type::DateTime:
      return value_.toDateTime();
  }
  return value_;
}

struct Query::Prefetch {
  std::unique_ptr<FetchJob> job;
  Layout layout;
  QString sql;
  QVariantList bound;
  qint64 changes = 0;
};

Query::Query(const QString& name, Database* database, QObject* parent)
    : QObject(parent), name_(name), db_(database) {
  setObjectName(name);
}

Query::~Query() {
  dropLazy();
  if (master_ && master_->dataSet()) {
    auto& siblings = master_->dataSet()->details_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// ---------------------------------------------------------------- text and parameters

void Query::setSQL(const QString& sql) {
  close();
  dropPrefetch();
  sql_ = sql;
  std::vector<Param> next;
  for (const QString& name : parameterNames(sql)) {
    if (Param* kept = findParam(name))
      next.push_back(*kept);
    else
      next.emplace_back(name, Param::Type::Unknown);
  }
  params_ = std::move(next);
}

Param* Query::findParam(const QString& name) {
  for (Param& p : params_)
    if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

Param& Query::paramByName(const QString& name) {
  if (Param* p = findParam(name)) return *p;
  throw Error(QStringLiteral("%1: Parameter '%2' not found").arg(name_, name));
}

namespace {

void bindParams(sqlite3_stmt* st, Query& query) {
  const int count = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(st, i);
    Param* p = name ? query.findParam(QString::fromUtf8(name + 1)) : nullptr;
    if (bindValue(st, i, p ? p->boundValue() : QVariant()) != SQLITE_OK)
      throw Error(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))));
  }
}

}  // namespace

int Query::ExecSQL() {
  if (!db_ || !db_->isOpen())
    throw Error(QStringLiteral("%1: The database is not open").arg(name_));
  Statement st(*db_, sql_);
  bindParams(st.handle(), *this);
  while (st.step()) {
  }
  return sqlite3_changes(db_->handle());
}

// ---------------------------------------------------------------- fields

Field& Query::addField(const QString& name, FieldType type, int size) {
  if (isActive())
    throw Error(QStringLiteral("%1: Cannot add a field to an open dataset").arg(name_));
  // Declared fields come before the fields an open adds.
  resetFields();
  auto field = std::make_unique<Field>(this, name, type, size, true);
  field->index_ = int(fields_.size());
  fields_.push_back(std::move(field));
  return *fields_.back();
}

Field* Query::findField(const QString& name) const {
  for (const auto& f : fields_)
    if (f->name().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  // Fields beyond the declared ones come with the rows.
  if (!pending_) return nullptr;
  settle();
  return findField(name);
}

Field& Query::FieldByName(const QString& name) {
  if (Field* f = findField(name)) return *f;
  throw Error(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
}

QStringList Query::fieldNames() const {
  settle();
  QStringList names;
  for (const auto& f : fields_) names.append(f->name());
  return names;
}

void Query::resetFields() {
  fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                               [](const std::unique_ptr<Field>& f) { return !f->isDeclared(); }),
                fields_.end());
  columnOfField_.assign(fields_.size(), -1);
  origin_.assign(fields_.size(), QString());
  keyIndex_ = -1;
  baseTable_.clear();
}

Query::Layout Query::planColumns(sqlite3_stmt* st) const {
  const int columns = sqlite3_column_count(st);

  // The base table: every column that comes from a table comes from this one, which has a
  // single integer primary key (the row id) among the columns.
  QString table;
  bool oneTable = true;
  for (int c = 0; c < columns; ++c) {
    const char* t = sqlite3_column_table_name(st, c);
    if (!t) continue;
    const QString name = QString::fromUtf8(t);
    if (table.isEmpty())
      table = name;
    else if (table != name)
      oneTable = false;
  }
  QString keyColumn;
  if (oneTable && !table.isEmpty()) {
    Statement info(*db_, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
    info.bind(1, table);
    int keys = 0;
    QString candidate;
    while (info.step()) {
      if (sqlite3_column_int(info.handle(), 2) == 0) continue;
      ++keys;
      const QString type =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.handle(), 1)));
      if (type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        candidate =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.handle(), 0)));
    }
    if (keys == 1) keyColumn = candidate;
  }

  // Declared fields come first and keep their place; the other columns follow as they come.
  Layout layout;
  for (const auto& f : fields_) {
    if (!f->isDeclared()) continue;
    Layout::Column field;
    field.declared = f->index();
    field.name = f->name();
    field.type = f->type();
    field.size = f->size();
    field.column = -1;
    layout.fields.push_back(field);
  }
  auto find = [&layout](const QString& name) -> Layout::Column* {
    for (Layout::Column& f : layout.fields)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
  };
  for (int c = 0; c < columns; ++c) {
    const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
    const char* t = sqlite3_column_table_name(st, c);
    const QString origin =
        t && oneTable ? QString::fromUtf8(sqlite3_column_origin_name(st, c)) : QString();
    const bool isKey = !keyColumn.isEmpty() && origin.compare(keyColumn, Qt::CaseInsensitive) == 0;
    Layout::Column* field = find(name);
    if (field && field->column >= 0) field = nullptr;  // a repeated name
    if (!field) {
      Layout::Column made;
      const char* declared = sqlite3_column_decltype(st, c);
      made.type = declared ? typeFromDeclaration(QString::fromUtf8(declared), &made.size)
                           : FieldType::Float;
      if (isKey) made.type = FieldType::AutoInc;
      made.name = name;
      for (int n = 1; find(made.name); ++n) made.name = name + QStringLiteral("_%1").arg(n);
      // Expression columns of unknown type take the type of their first value.
      made.untyped = !declared;
      layout.fields.push_back(made);
      field = &layout.fields.back();
    }
    field->column = c;
    field->origin = origin;
    if (isKey) layout.keyIndex = int(field - layout.fields.data());
  }
  for (const Layout::Column& f : layout.fields)
    if (f.column < 0) throw Error(QStringLiteral("%1: Field '%2' not found").arg(name_, f.name));
  if (layout.keyIndex >= 0) layout.baseTable = table;
  return layout;
}

void Query::applyLayout(const Layout& layout) {
  resetFields();
  for (const Layout::Column& c : layout.fields) {
    if (c.declared >= 0) continue;
    auto made = std::make_unique<Field>(this, c.name, c.type, c.size, false);
    made->index_ = int(fields_.size());
    fields_.push_back(std::move(made));
  }
  columnOfField_.resize(fields_.size());
  origin_.resize(fields_.size());
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    columnOfField_[i] = layout.fields[i].column;
    origin_[i] = layout.fields[i].origin;
  }
  keyIndex_ = layout.keyIndex;
  baseTable_ = layout.baseTable;
}

std::vector<ColumnPlan> Query::fetchPlan(const Layout& layout) const {
  std::vector<ColumnPlan> plan;
  for (const Layout::Column& c : layout.fields) {
    ColumnPlan p;
    p.type = c.type;
    p.column = c.column;
    p.untyped = c.untyped;
    const Field* declared = c.declared >= 0 ? fields_[size_t(c.declared)].get() : nullptr;
    if (declared && declared->codec())
      p.decode = [this, declared](const StoredValue& stored, FieldType) {
        return readColumn(stored, *declared);
      };
    plan.push_back(std::move(p));
  }
  return plan;
}

QVariant Query::readColumn(const StoredValue& stored, const Field& field) const {
  const int storage = stored.storage();
  if (storage == SQLITE_NULL) return {};
  QVariant value;
  switch (field.type()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
      value = stored.integer();
      break;
    case FieldType::Float:
      value = stored.real();
      break;
    case FieldType::Text: {
      const std::string_view text = stored.text();
      value = QString::fromUtf8(text.data(), qsizetype(text.size()));
      break;
    }
    case FieldType::DateTime: {
      if (storage != SQLITE_TEXT) return {};
      const std::string_view text = stored.text();
      const QDateTime dt =
          parseStoredDateTime(QString::fromLatin1(text.data(), qsizetype(text.size())));
      if (!dt.isValid()) return {};
      value = dt;
      break;
    }
  }
  if (field.codec()) value = field.codec()->decode(value);
  return value;
}

// ---------------------------------------------------------------- open and close

void Query::open() {
  if (isActive()) return;
  openRows({});
}

namespace {

QVariantList boundValues(const std::vector<Param>& params) {
  QVariantList values;
  for (const Param& p : params) values.append(p.boundValue());
  return values;
}

bool sameValues(const QVariantList& a, const QVariantList& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i] != b[i] || a[i].typeId() != b[i].typeId() || a[i].isNull() != b[i].isNull())
      return false;
  return true;
}

}  // namespace

void Query::prefetch() {
  prefetchRows(0);
}

void Query::prefetchRows(int previewRows) {
  if (prefetch_ || !db_ || !db_->isOpen() || db_->inTransaction() ||
      !sqlite3_get_autocommit(db_->handle()) || (isActive() && pickMode()) || lazyPickable())
    return;
  for (const auto& f : fields_)
    if (f->codec()) return;
  applyMasterParams();
  try {
    auto p = std::make_unique<Prefetch>();
    p->job = std::make_unique<FetchJob>(*db_, sql_);
    bindParams(p->job->statement(), *this);
    p->layout = planColumns(p->job->statement());
    p->job->start(fetchPlan(p->layout), previewRows);
    p->sql = sql_;
    p->bound = boundValues(params_);
    p->changes = db_->changeCount();
    prefetch_ = std::move(p);
  } catch (const Error&) {
    // The open reads as usual and says what is wrong.
  }
}

namespace {

// Enough for a grid filling a screen.
constexpr int kPreviewRows = 100;

}  // namespace

QVariant Query::previewValue(int row, int fieldIndex) const {
  if (!pending_ || row < 0 || row >= int(preview_.size())) return {};
  const QVector<QVariant>& values = preview_[size_t(row)];
  return fieldIndex >= 0 && fieldIndex < values.size() ? values[fieldIndex] : QVariant();
}

void Query::openAhead() {
  if (pending_ || isActive()) return;
  // The first rows read are the first the view shows only in the order they come.
  const bool inOrder = !pickMode() && !(filtered_ && rowFilter_);
  prefetchRows(inOrder ? kPreviewRows : 0);
  if (!prefetch_) {
    open();
    return;
  }
  pending_ = true;
  // The job ends its thread before this query goes, so the query is there to post to; the post
  // is dropped with the query.
  Query* self = this;
  FetchJob* job = prefetch_->job.get();
  job->whenPreview([self, job] {
    QMetaObject::invokeMethod(
        self,
        [self, job] {
          // Only for the read it came from: a later open may have replaced it.
          if (!self->pending_ || !self->prefetch_ || self->prefetch_->job.get() != job) return;
          self->preview_ = job->preview();
          emit self->previewChanged();
        },
        Qt::QueuedConnection);
  });
  job->whenRead([self, job] {
    QMetaObject::invokeMethod(
        self,
        [self, job] {
          if (self->pending_ && self->prefetch_ && self->prefetch_->job.get() == job) self->land();
        },
        Qt::QueuedConnection);
  });
}

void Query::land() {
  pending_ = false;
  preview_.clear();
  try {
    openRows({});
  } catch (const Error&) {
    // As an open that failed: closed. A question that wants rows says so.
  }
}

void Query::dropPrefetch() {
  prefetch_.reset();
}

bool Query::adoptPrefetch() {
  std::unique_ptr<Prefetch> p = std::move(prefetch_);
  if (!p || p->sql != sql_ || !sameValues(p->bound, boundValues(params_)) ||
      p->changes != db_->changeCount() || !sqlite3_get_autocommit(db_->handle()))
    return false;
  // Fields may have been declared since.
  for (const Layout::Column& c : p->layout.fields)
    if (c.declared >= 0 &&
        (c.declared >= int(fields_.size()) || fields_[size_t(c.declared)]->name() != c.name))
      return false;
  if (std::count_if(fields_.begin(), fields_.end(),
                    [](const auto& f) { return f->isDeclared(); }) !=
      std::count_if(p->layout.fields.begin(), p->layout.fields.end(),
                    [](const Layout::Column& c) { return c.declared >= 0; }))
    return false;
  try {
    RowFetch& fetched = p->job->wait();
    applyLayout(p->layout);
    takeRows(fetched);
  } catch (const Error&) {
    return false;  // read again here, which reports the failure as an open does
  }
  return true;
}

void Query::openRows(const QString& keepSort) {
  if (!db_ || !db_->isOpen())
    throw Error(QStringLiteral("%1: The database is not open").arg(name_));
  applyMasterParams();
  try {
    bool lazy = false;
    if (lazyPickable()) {
      dropPrefetch();
      try {
        openLazy();
        lazy = true;
      } catch (const Error&) {
        dropLazy();  // read as usual, which says what is wrong
      }
    }
    if (!lazy && !adoptPrefetch()) {
      Statement st(*db_, sql_);
      bindParams(st.handle(), *this);
      const Layout layout = planColumns(st.handle());
      applyLayout(layout);
      RowFetch fetched(fetchPlan(layout));
      while (st.step()) fetched.take(st.handle());
      fetched.finish();
      takeRows(fetched);
    }
    linkIndexes_.clear();
    if (pickMode())
      for (const QString& column : linkingColumns())
        linkIndexes_.push_back(FieldByName(column).index());
    std::vector<RowId>().swap(all_);
    allIsRange_ = true;
    allEnd_ = rows_;
    alive_.assign(rows_, true);
    allInOrder_ = true;
    state_ = State::Browse;
    ++generation_;
    const SortOrder kept = SortOrder::parse(keepSort);
    sortText_ = kept.isEmpty() || !findField(kept.field) ? QString() : keepSort;
    sortOrder_ = sortText_.isEmpty() ? SortOrder() : kept;
    pickStale_ = true;
    rebuildView(false);
  } catch (...) {
    discardRows();
    throw;
  }
  opening_ = true;
  try {
    emit layoutReset();
    emit currentChanged(current_);
    emit stateChanged();
    emit afterOpen();
  } catch (...) {
    opening_ = false;
    throw;
  }
  opening_ = false;
  notifyDetails();
}

void Query::takeRows(RowFetch& fetched) {
  for (size_t f = 0; f < fields_.size(); ++f) fields_[f]->type_ = fetched.type(int(f));
  columns_ = std::move(fetched.columns());
  rows_ = fetched.rows();
}

void Query::discardRows() {
  dropLazy();
  pickByKey_ = false;
  // Swapped with empty ones, as clear() keeps the memory of a long result after the close.
  std::vector<CompactColumn>().swap(columns_);
  rows_ = 0;
  std::vector<RowId>().swap(all_);
  allIsRange_ = false;
  allEnd_ = 0;
  std::vector<bool>().swap(alive_);
  std::vector<RowId>().swap(view_);
  std::vector<RowId>().swap(pickIndex_);
  std::vector<quint32>().swap(pickBuckets_);
  std::vector<RowId>().swap(pickLater_);
  pickLaterByHash_.clear();
  pickStale_ = true;
  editing_.reset();
  edited_.clear();
  modified_ = false;
  current_ = -1;
  bof_ = eof_ = true;
  state_ = State::Inactive;
  resetFields();
}

void Query::close() {
  if (pending_) {
    // Nobody has heard of the open yet but a view that showed its first rows.
    pending_ = false;
    const bool shown = !preview_.empty();
    preview_.clear();
    dropPrefetch();
    if (shown) emit layoutReset();
    return;
  }
  if (!isActive()) return;
  discardRows();
  ++generation_;
  sortText_.clear();
  sortOrder_ = {};
  emit layoutReset();
  emit currentChanged(-1);
  emit stateChanged();
}

void Query::refresh() {
  checkActive();
  checkBrowseMode();
  const QVariant key = keyIndex_ >= 0 ? currentValue(keyIndex_) : QVariant();
  const int row = current_;
  const QString order = sortText_;
  close();
  open();
  if (!order.isEmpty()) setSort(order);
  if (!key.isNull() && locate(fields_[size_t(keyIndex_)]->name(), key)) return;
  if (row >= 0 && !view_.empty()) moveTo(std::min(row, int(view_.size()) - 1));
}

// ---------------------------------------------------------------- rows

Query::RowId Query::newRow() {
  const RowId id = rows_++;
  for (CompactColumn& column : columns_) column.set(id, QVariant());
  alive_.push_back(false);
  return id;
}

std::vector<Query::RowId> Query::allRows() const {
  if (!allIsRange_) return all_;
  std::vector<RowId> rows(allEnd_);
  std::iota(rows.begin(), rows.end(), RowId(0));
  return rows;
}

void Query::appendToAll(RowId id) {
  if (allIsRange_ && id == allEnd_) {
    ++allEnd_;
    return;
  }
  spellOutAll();
  if (!all_.empty() && all_.back() > id) allInOrder_ = false;
  all_.push_back(id);
}

void Query::spellOutAll() {
  if (!allIsRange_) return;
  all_ = allRows();
  allIsRange_ = false;
}

Query::Values Query::rowValues(RowId id) const {
  Values values(int(columns_.size()));
  for (size_t f = 0; f < columns_.size(); ++f) values[qsizetype(f)] = columns_[f].value(id);
  return values;
}

void Query::storeRow(RowId id, const Values& values) {
  const std::vector<qint64> before = linkKeys(id);
  for (size_t f = 0; f < columns_.size(); ++f) columns_[f].set(id, values[qsizetype(f)]);
  linkValuesChanged(id, before);
}

// ---------------------------------------------------------------- values

void Query::setCurrentValue(int fieldIndex, const QVariant& value) {
  settle();
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name_));
  QVariant& held = edited_[fieldIndex];
  if (held == value && held.typeId() == value.typeId()) return;
  held = value;
  modified_ = true;
  emit rowChanged(current_);
}

}  // namespace tw::store
