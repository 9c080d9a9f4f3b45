#include "query.h"

#include <sqlite3.h>

#include <algorithm>

#include "core/error.h"
#include "store/database.h"
#include "store/datasource.h"
#include "store/sqltext.h"

namespace tw::store {

struct Query::Record {
  QVector<QVariant> values;
};

namespace {

const QVariant& nullValue() {
  static const QVariant value;
  return value;
}

// One value of a linking key; the length prefix keeps "a"+"bc" apart from "ab"+"c".
void appendKeyPart(QString& key, const QVariant& v) {
  QString text;
  switch (v.typeId()) {
    case QMetaType::LongLong:
      text = QLatin1Char('i') + QString::number(v.toLongLong());
      break;
    case QMetaType::Double:
      text = QLatin1Char('f') + QString::number(v.toDouble(), 'g', 17);
      break;
    case QMetaType::QDateTime:
      text = QLatin1Char('d') + storedDateTime(v.toDateTime());
      break;
    default:
      text = QLatin1Char('s') + v.toString();
  }
  key += QString::number(text.size());
  key += QLatin1Char(':');
  key += text;
}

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

int compareValues(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return int(b.isNull()) - int(a.isNull());
  switch (a.typeId()) {
    case QMetaType::LongLong: {
      const qint64 x = a.toLongLong(), y = b.toLongLong();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::Double: {
      const double x = a.toDouble(), y = b.toDouble();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDateTime: {
      const QDateTime x = a.toDateTime(), y = b.toDateTime();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
      return QString::localeAwareCompare(a.toString(), b.toString());
  }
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

QVariant Query::readColumn(sqlite3_stmt* st, int column, const Field& field) const {
  const int storage = sqlite3_column_type(st, column);
  if (storage == SQLITE_NULL) return {};
  QVariant value;
  switch (field.type()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
      value = qint64(sqlite3_column_int64(st, column));
      break;
    case FieldType::Float:
      value = sqlite3_column_double(st, column);
      break;
    case FieldType::Text:
      value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                sqlite3_column_bytes(st, column));
      break;
    case FieldType::DateTime: {
      if (storage != SQLITE_TEXT) return {};
      const QDateTime dt = parseStoredDateTime(
          QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                              sqlite3_column_bytes(st, column)));
      if (!dt.isValid()) return {};
      value = dt;
      break;
    }
  }
  if (field.codec()) value = field.codec()->decode(value);
  return value;
}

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

std::optional<QString> Query::linkKey(const QVector<QVariant>& values) const {
  QString key;
  for (int index : linkIndexes_) {
    const QVariant& v = values[index];
    if (v.isNull()) return std::nullopt;
    appendKeyPart(key, v);
  }
  return key;
}

std::optional<QString> Query::masterKey() const {
  const Query* master = master_ ? master_->dataSet() : nullptr;
  if (!master || !master->isActive() || master->recNo() < 0) return std::nullopt;
  QString key;
  const QStringList columns = linkingColumns();
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const QVariant v = masterValue(columns[i]);
    if (v.isNull()) return std::nullopt;
    try {
      appendKeyPart(key, fields_[size_t(linkIndexes_[i])]->coerce(v));
    } catch (const Error&) {
      return std::nullopt;
    }
  }
  return key;
}

void Query::indexRecord(Record* record) {
  if (linkIndexes_.empty()) return;
  if (auto key = linkKey(record->values)) index_[*key].push_back(record);
}

void Query::unindexRecord(Record* record, const QVector<QVariant>& values) {
  if (linkIndexes_.empty()) return;
  auto key = linkKey(values);
  if (!key) return;
  auto it = index_.find(*key);
  if (it == index_.end()) return;
  auto& bucket = it.value();
  bucket.erase(std::remove(bucket.begin(), bucket.end(), record), bucket.end());
  if (bucket.empty()) index_.erase(it);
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
    close();
    open();
  }
}

void Query::notifyDetails() {
  if (opening_) return;
  const auto details = details_;
  for (const QPointer<Query>& detail : details)
    if (detail) detail->masterChanged();
}

// ---------------------------------------------------------------- open and close

void Query::open() {
  if (isActive()) return;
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
    const int fieldCount = int(fields_.size());
    bool firstRow = true;
    while (st.step()) {
      if (firstRow) {
        for (int index : untyped_) {
          const int storage = sqlite3_column_type(st.handle(), columnOfField_[size_t(index)]);
          fields_[size_t(index)]->type_ = storage == SQLITE_INTEGER ? FieldType::Integer
                                          : storage == SQLITE_TEXT  ? FieldType::Text
                                                                    : FieldType::Float;
        }
        firstRow = false;
      }
      auto record = std::make_shared<Record>();
      record->values.resize(fieldCount);
      for (int f = 0; f < fieldCount; ++f)
        record->values[f] = readColumn(st.handle(), columnOfField_[size_t(f)], *fields_[size_t(f)]);
      all_.push_back(record);
    }
    for (const RecordPtr& r : all_) indexRecord(r.get());
    state_ = State::Browse;
    ++generation_;
    sortText_.clear();
    sortOrder_ = {};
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

void Query::discardRows() {
  all_.clear();
  view_.clear();
  index_.clear();
  pending_.reset();
  original_.clear();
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

// ---------------------------------------------------------------- the view

void Query::rebuildView(bool keepCurrent) {
  Record* keep = keepCurrent ? currentRecord() : nullptr;
  std::vector<Record*> rows;
  if (pickMode()) {
    pickedKey_ = masterKey();
    if (pickedKey_) {
      auto it = index_.constFind(*pickedKey_);
      if (it != index_.constEnd()) rows = it.value();
    }
  } else {
    rows.reserve(all_.size());
    for (const RecordPtr& r : all_) rows.push_back(r.get());
  }
  if (filtered_ && rowFilter_) {
    const Field& f = FieldByName(rowFilter_->field());
    rows.erase(std::remove_if(
                   rows.begin(), rows.end(),
                   [&](Record* r) { return !rowFilter_->matches(f.textOf(r->values[f.index()])); }),
               rows.end());
  }
  if (!sortOrder_.isEmpty()) {
    const int f = FieldByName(sortOrder_.field).index();
    const bool descending = sortOrder_.descending;
    std::stable_sort(rows.begin(), rows.end(), [f, descending](Record* a, Record* b) {
      const int c = compareValues(a->values[f], b->values[f]);
      return descending ? c > 0 : c < 0;
    });
  }
  view_ = std::move(rows);
  current_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  if (keep) {
    auto it = std::find(view_.begin(), view_.end(), keep);
    if (it != view_.end()) {
      current_ = int(it - view_.begin());
      bof_ = eof_ = false;
    }
  }
}

void Query::setSort(const QString& order) {
  checkActive();
  const SortOrder parsed = SortOrder::parse(order);
  if (!parsed.isEmpty()) FieldByName(parsed.field);
  checkBrowseMode();
  sortText_ = order;
  sortOrder_ = parsed;
  applyView();
}

void Query::setFilter(const QString& expression) {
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
  checkActive();
  if (row < 0 || row >= int(view_.size()) || row == current_) return;
  // Leaving an untouched new row removes it, which can shift the row asked for.
  Record* target = view_[size_t(row)];
  checkBrowseMode();
  auto it = std::find(view_.begin(), view_.end(), target);
  if (it != view_.end()) moveBy(int(it - view_.begin()) - current_);
}

bool Query::locate(const QString& fieldList, const QVariant& values) {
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
    const Record* r = view_[row];
    bool same = true;
    for (const auto& [index, value] : wanted)
      if (r->values[index] != value) same = false;
    if (same) {
      setCurrent(int(row));
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- values

const QVariant& Query::valueAt(int row, int fieldIndex) const {
  if (row < 0 || row >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
    return nullValue();
  return view_[size_t(row)]->values[fieldIndex];
}

QVariant Query::currentValue(int fieldIndex) const {
  return valueAt(current_, fieldIndex);
}

void Query::setCurrentValue(int fieldIndex, const QVariant& value) {
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name_));
  Record* r = view_[size_t(current_)];
  if (r->values[fieldIndex] == value && r->values[fieldIndex].typeId() == value.typeId()) return;
  r->values[fieldIndex] = value;
  modified_ = true;
  emit rowChanged(current_);
}

// ---------------------------------------------------------------- changing rows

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

void Query::checkBrowseMode() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  if (modified_)
    post();
  else
    cancel();
}

void Query::edit() {
  checkActive();
  if (state_ == State::Edit || state_ == State::Insert) return;
  checkCanModify();
  if (view_.empty()) {
    insert();
    return;
  }
  original_ = view_[size_t(current_)]->values;
  modified_ = false;
  setState(State::Edit);
}

void Query::append() {
  checkCanModify();
  checkBrowseMode();
  startInsert(int(view_.size()));
}

void Query::insert() {
  checkCanModify();
  checkBrowseMode();
  startInsert(current_ < 0 ? 0 : current_);
}

void Query::startInsert(int row) {
  pending_ = std::make_shared<Record>();
  pending_->values.resize(int(fields_.size()));
  // A new row starts on the master's current row.
  const QStringList columns = pickMode() ? linkingColumns() : linkParams();
  for (const QString& column : columns) {
    Field* own = findField(column);
    if (!own) continue;
    try {
      pending_->values[own->index()] = own->coerce(masterValue(column));
    } catch (const Error&) {
      // A master value this field cannot hold leaves it empty.
    }
  }
  emit rowAboutToBeInserted(row);
  view_.insert(view_.begin() + row, pending_.get());
  modified_ = false;
  state_ = State::Insert;
  bof_ = eof_ = false;
  current_ = row;
  emit rowInserted(row);
  emit stateChanged();
  emit currentChanged(row);
  notifyDetails();
}

void Query::post() {
  checkActive();
  if (state_ != State::Edit && state_ != State::Insert) return;
  Record* r = view_[size_t(current_)];
  // An edit checks only what it changed: a stored value the dataset cannot take as it stands (a
  // register password protected with another installation's key) must not block the rest of its
  // row.
  for (const auto& f : fields_) {
    const int i = f->index();
    if (state_ == State::Insert || r->values[i] != original_[i]) f->checkSize(r->values[i]);
  }
  if (state_ == State::Insert) {
    writeInsert(*r);
    RecordPtr record = pending_;
    all_.push_back(record);
    indexRecord(r);
    pending_.reset();
    if (db_->inTransaction()) {
      db_->addUndo([self = QPointer<Query>(this), gen = generation_, record] {
        if (self && self->generation_ == gen) self->undoInsert(record.get());
      });
    }
  } else {
    writeUpdate(*r);
    if (!linkIndexes_.empty() && linkKey(original_) != linkKey(r->values)) {
      unindexRecord(r, original_);
      indexRecord(r);
    }
    if (db_->inTransaction()) {
      RecordPtr record;
      for (const RecordPtr& candidate : all_)
        if (candidate.get() == r) record = candidate;
      db_->addUndo([self = QPointer<Query>(this), gen = generation_, record, old = original_] {
        if (self && self->generation_ == gen) self->undoUpdate(record.get(), old);
      });
    }
    original_.clear();
  }
  modified_ = false;
  state_ = State::Browse;
  emit rowChanged(current_);
  emit stateChanged();
  notifyDetails();
}

void Query::cancel() {
  if (state_ == State::Insert) {
    const int row = current_;
    emit rowAboutToBeRemoved(row);
    view_.erase(view_.begin() + row);
    pending_.reset();
    modified_ = false;
    state_ = State::Browse;
    settleAfterRemoval(row);
  } else if (state_ == State::Edit) {
    view_[size_t(current_)]->values = original_;
    original_.clear();
    const bool changed = modified_;
    modified_ = false;
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
    if (changed) notifyDetails();
  }
}

void Query::deleteRecord() {
  checkActive();
  if (state_ == State::Insert) {
    cancel();
    return;
  }
  if (view_.empty())
    throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name_));
  checkCanModify();
  Record* r = view_[size_t(current_)];
  if (state_ == State::Edit) {
    r->values = original_;
    original_.clear();
    modified_ = false;
    state_ = State::Browse;
  }
  writeDelete(*r);
  const int row = current_;
  emit rowAboutToBeRemoved(row);
  RecordPtr record = takeRecord(r);
  if (db_->inTransaction()) {
    db_->addUndo([self = QPointer<Query>(this), gen = generation_, record] {
      if (self && self->generation_ == gen) self->undoDelete(record);
    });
  }
  settleAfterRemoval(row);
}

void Query::settleAfterRemoval(int row) {
  current_ = view_.empty() ? -1 : std::min(row, int(view_.size()) - 1);
  bof_ = eof_ = view_.empty();
  emit rowRemoved(row);
  emit stateChanged();
  emit currentChanged(current_);
  notifyDetails();
}

Query::RecordPtr Query::takeRecord(Record* r) {
  RecordPtr record;
  auto it =
      std::find_if(all_.begin(), all_.end(), [r](const RecordPtr& p) { return p.get() == r; });
  if (it != all_.end()) {
    record = *it;
    all_.erase(it);
  }
  unindexRecord(r, r->values);
  view_.erase(std::remove(view_.begin(), view_.end(), r), view_.end());
  return record;
}

// ---------------------------------------------------------------- writing through

quint64 Query::columnMask(const std::vector<int>& fields) {
  quint64 mask = 0;
  for (int f : fields) mask |= quint64(1) << f;
  return fields.size() < 64 && fields_.size() < 64 ? mask : ~quint64(0);
}

void Query::writeInsert(Record& r) {
  std::vector<int> columns;
  for (const auto& f : fields_) {
    const int i = f->index();
    if (i != keyIndex_ && !origin_[size_t(i)].isEmpty() && !r.values[i].isNull())
      columns.push_back(i);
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
  for (int i : columns) st.bind(position++, storedForm(i, r.values[i]));
  st.step();
  r.values[keyIndex_] = qint64(sqlite3_last_insert_rowid(db_->handle()));
}

void Query::writeUpdate(Record& r) {
  std::vector<int> columns;
  for (const auto& f : fields_) {
    const int i = f->index();
    if (i != keyIndex_ && !origin_[size_t(i)].isEmpty() && r.values[i] != original_[i])
      columns.push_back(i);
  }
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
  for (int i : columns) st.bind(position++, storedForm(i, r.values[i]));
  st.bind(position, original_[keyIndex_]);
  st.step();
  if (sqlite3_changes(db_->handle()) == 0)
    throw Error(QStringLiteral("%1: Row cannot be located for updating").arg(name_));
}

void Query::writeDelete(const Record& r) {
  Statement st(*db_,
               QStringLiteral("DELETE FROM %1 WHERE %2=?")
                   .arg(quoteIdentifier(baseTable_), quoteIdentifier(origin_[size_t(keyIndex_)])));
  st.bind(1, r.values[keyIndex_]);
  st.step();
}

QVariant Query::storedForm(int fieldIndex, const QVariant& value) const {
  const Field& f = *fields_[size_t(fieldIndex)];
  return f.codec() ? f.codec()->encode(value) : value;
}

// ---------------------------------------------------------------- undo after a rollback

Query::Record* Query::currentRecord() const {
  return current_ >= 0 && current_ < int(view_.size()) ? view_[size_t(current_)] : nullptr;
}

void Query::undoInsert(Record* record) {
  if (state_ != State::Browse) cancel();
  Record* keep = currentRecord();
  takeRecord(record);
  afterUndo(keep == record ? nullptr : keep);
}

void Query::undoUpdate(Record* record, const QVector<QVariant>& old) {
  if (!record) return;
  if (state_ != State::Browse) cancel();
  if (std::none_of(all_.begin(), all_.end(),
                   [record](const RecordPtr& p) { return p.get() == record; }))
    return;
  const bool rekey = !linkIndexes_.empty() && linkKey(old) != linkKey(record->values);
  if (rekey) unindexRecord(record, record->values);
  record->values = old;
  if (rekey) indexRecord(record);
  afterUndo(currentRecord());
}

void Query::undoDelete(const RecordPtr& record) {
  if (!record) return;
  if (state_ != State::Browse) cancel();
  Record* keep = currentRecord();
  all_.push_back(record);
  indexRecord(record.get());
  afterUndo(keep);
}

void Query::afterUndo(Record* keep) {
  current_ = -1;
  rebuildView(false);
  auto it = std::find(view_.begin(), view_.end(), keep);
  if (keep && it != view_.end()) current_ = int(it - view_.begin());
  emit layoutReset();
  emit currentChanged(current_);
  notifyDetails();
}

}  // namespace tw::store
