#include "query.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

#include "core/error.h"
#include "store/database.h"
#include "store/datasource.h"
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

Query::Query(const QString& name, Database* database, QObject* parent)
    : QObject(parent), name_(name), db_(database) {
  setObjectName(name);
}

Query::~Query() {
  if (master_ && master_->dataSet()) {
    auto& siblings = master_->dataSet()->details_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// ---------------------------------------------------------------- text and parameters

void Query::setSQL(const QString& sql) {
  close();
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

void bindParams(Statement& st, Query& query) {
  const int count = sqlite3_bind_parameter_count(st.handle());
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(st.handle(), i);
    Param* p = name ? query.findParam(QString::fromUtf8(name + 1)) : nullptr;
    st.bind(i, p ? p->boundValue() : QVariant());
  }
}

}  // namespace

int Query::ExecSQL() {
  if (!db_ || !db_->isOpen())
    throw Error(QStringLiteral("%1: The database is not open").arg(name_));
  Statement st(*db_, sql_);
  bindParams(st, *this);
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
  return nullptr;
}

Field& Query::FieldByName(const QString& name) {
  if (Field* f = findField(name)) return *f;
  throw Error(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
}

QStringList Query::fieldNames() const {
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

void Query::describeColumns(sqlite3_stmt* st) {
  resetFields();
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

  for (int c = 0; c < columns; ++c) {
    const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
    const char* t = sqlite3_column_table_name(st, c);
    const QString origin =
        t && oneTable ? QString::fromUtf8(sqlite3_column_origin_name(st, c)) : QString();
    Field* field = findField(name);
    if (field && columnOfField_[size_t(field->index())] >= 0) field = nullptr;  // a repeated name
    if (!field) {
      int size = 0;
      const char* declared = sqlite3_column_decltype(st, c);
      FieldType type =
          declared ? typeFromDeclaration(QString::fromUtf8(declared), &size) : FieldType::Float;
      if (!keyColumn.isEmpty() && origin.compare(keyColumn, Qt::CaseInsensitive) == 0)
        type = FieldType::AutoInc;
      QString unique = name;
      for (int n = 1; findField(unique); ++n) unique = name + QStringLiteral("_%1").arg(n);
      auto made = std::make_unique<Field>(this, unique, type, size, false);
      made->index_ = int(fields_.size());
      field = made.get();
      fields_.push_back(std::move(made));
      columnOfField_.push_back(-1);
      origin_.push_back(QString());
      // Expression columns of unknown type take the type of their first value.
      if (!declared) untyped_.push_back(field->index());
    }
    columnOfField_[size_t(field->index())] = c;
    origin_[size_t(field->index())] = origin;
    if (!keyColumn.isEmpty() && origin.compare(keyColumn, Qt::CaseInsensitive) == 0)
      keyIndex_ = field->index();
  }
  for (const auto& f : fields_)
    if (columnOfField_[size_t(f->index())] < 0)
      throw Error(QStringLiteral("%1: Field '%2' not found").arg(name_, f->name()));
  if (keyIndex_ >= 0) baseTable_ = table;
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

void Query::openRows(const QString& keepSort) {
  if (!db_ || !db_->isOpen())
    throw Error(QStringLiteral("%1: The database is not open").arg(name_));
  applyMasterParams();
  try {
    Statement st(*db_, sql_);
    bindParams(st, *this);
    untyped_.clear();
    describeColumns(st.handle());
    linkIndexes_.clear();
    if (pickMode())
      for (const QString& column : linkingColumns())
        linkIndexes_.push_back(FieldByName(column).index());
    readRows(st);
    all_.resize(rows_);
    std::iota(all_.begin(), all_.end(), RowId(0));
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

void Query::readRows(Statement& st) {
  sqlite3_stmt* h = st.handle();
  auto makeColumns = [this] {
    columns_.clear();
    columns_.reserve(fields_.size());
    for (const auto& f : fields_) columns_.emplace_back(f->type());
  };
  makeColumns();
  while (st.step()) {
    if (rows_ == 0 && !untyped_.empty()) {
      for (int index : untyped_) {
        const int storage = sqlite3_column_type(h, columnOfField_[size_t(index)]);
        fields_[size_t(index)]->type_ = storage == SQLITE_INTEGER ? FieldType::Integer
                                        : storage == SQLITE_TEXT  ? FieldType::Text
                                                                  : FieldType::Float;
      }
      makeColumns();
    }
    const RowId id = rows_++;
    for (const auto& f : fields_) {
      const StoredValue stored{h, columnOfField_[size_t(f->index())]};
      CompactColumn& column = columns_[size_t(f->index())];
      if (f->codec())
        column.set(id, readColumn(stored, *f));
      else
        column.setStored(id, stored);
    }
  }
  for (CompactColumn& column : columns_) column.settle();
}

void Query::discardRows() {
  columns_.clear();
  rows_ = 0;
  all_.clear();
  alive_.clear();
  view_.clear();
  pickIndex_.clear();
  pickLater_.clear();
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

QVariant Query::cell(RowId id, int fieldIndex) const {
  if (editing_ == id) return edited_[fieldIndex];
  return columns_[size_t(fieldIndex)].value(id);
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

QVariant Query::valueAt(int row, int fieldIndex) const {
  if (row < 0 || row >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
    return {};
  return cell(view_[size_t(row)], fieldIndex);
}

QVariant Query::currentValue(int fieldIndex) const {
  return valueAt(current_, fieldIndex);
}

void Query::setCurrentValue(int fieldIndex, const QVariant& value) {
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name_));
  QVariant& held = edited_[fieldIndex];
  if (held == value && held.typeId() == value.typeId()) return;
  held = value;
  modified_ = true;
  emit rowChanged(current_);
}

}  // namespace tw::store
