#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "store/compactcolumn.h"
#include "store/field.h"
#include "store/rowfilter.h"

struct sqlite3_stmt;

namespace tw::store {

class Database;
class DataSource;
class FetchJob;
class RowFetch;
struct ColumnPlan;

// A named parameter of a query's text (":zn").
class Param {
 public:
  enum class Type { Unknown, Text, Integer, Float, DateTime };

  Param(const QString& name, Type type) : name_(name), type_(type) {}
  const QString& name() const { return name_; }
  Type type() const { return type_; }
  void setType(Type type) { type_ = type; }
  const QVariant& value() const { return value_; }
  void setValue(const QVariant& value) { value_ = value; }
  void clear() { value_.clear(); }
  // The value as it is bound: brought to the declared type.
  QVariant boundValue() const;

 private:
  QString name_;
  Type type_;
  QVariant value_;
};

// A query on the connection with a client-side snapshot of its rows, in the manner of a static
// client cursor: browse with a current row, sort and filter in memory, edit and append rows that
// are written through to their table by its integer key. A query may follow a master's current
// row (see setMasterSource).
//
// The snapshot is held column by column in compact form (see CompactColumn), a few dozen bytes a
// row, so years of sales lines stay in memory; sorting, filtering and picking work on it without
// asking the database, and reading rows from first() through next() to eof() reads memory only.
class Query : public QObject {
  Q_OBJECT

 public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit Query(const QString& name, Database* database = nullptr, QObject* parent = nullptr);
  ~Query() override;

  void setConnection(Database* database) { db_ = database; }
  Database* connection() const { return db_; }

  // --- Text and parameters
  // Replacing the text closes the query. Parameters are taken from the text; those of the same
  // name keep their type and value.
  void setSQL(const QString& sql);
  const QString& sql() const { return sql_; }
  Param& paramByName(const QString& name);
  Param* findParam(const QString& name);
  const std::vector<Param>& params() const { return params_; }
  // Runs the text as a command (INSERT, UPDATE, DELETE) with the current parameter values and
  // returns the number of rows it changed. The query's rows are not touched.
  int ExecSQL();

  // --- Fields
  // A field that keeps its settings from one open to the next. Fields for the other columns are
  // made at each open and gone after close. A field with a codec is written through the query
  // only (a command text would store the plain value).
  Field& addField(const QString& name, FieldType type, int size = 0);
  Field& FieldByName(const QString& name);
  Field* findField(const QString& name) const;
  int fieldCount() const {
    settle();
    return int(fields_.size());
  }
  Field& field(int index) const { return *fields_[size_t(index)]; }
  QStringList fieldNames() const;

  // --- Master link
  // Follow the master's current row. Whenever it changes, parameters named like master fields take
  // its values and the query runs again, keeping its sort. A text without parameters keeps every
  // row and shows those whose linking columns equal the master's values, picked in memory without
  // a query on the connection; the text "select * from <table>" reads each master row's rows when
  // first picked, through a reading connection of its own, as a whole read would show them (see
  // query_lazy.cpp). The linking columns are the parameters of the present text that are fields
  // of the master; they stay fixed. A new row starts with the master's values in them.
  void setMasterSource(DataSource* master);
  DataSource* masterSource() const;
  QStringList linkingColumns() const;

  // --- Opening
  void open();
  void close();
  void setActive(bool active) { active ? open() : close(); }
  // Opens with the rows still being read ahead (see prefetch): they are taken when the read ends,
  // on this thread's event loop, or as soon as anything asks the query about its rows, which then
  // waits for them. Until then the query is pending; listeners hear of the open when the rows are
  // taken. Opens as open() does where nothing can be read ahead.
  void openAhead();
  // Opened ahead, rows not yet taken. Views that must not wait show nothing meanwhile; any other
  // question to the query takes the rows first.
  bool isPending() const { return pending_; }
  // While pending, the first rows of the result once they are read (when the view shows rows in
  // the order they come: no sort, filter or pick), for a view to show meanwhile.
  int previewCount() const { return pending_ ? int(preview_.size()) : 0; }
  QVariant previewValue(int row, int fieldIndex) const;
  // Starts reading the rows the next open() would read, on a thread and connection of their own,
  // so that several queries read side by side; that open() then takes them when nothing was
  // written through the connection meanwhile and the text and parameters are the same, and reads
  // as usual otherwise. Does nothing inside a transaction (a read elsewhere would not see its
  // rows) or for a query with a codec field.
  void prefetch();
  bool isActive() const {
    settle();
    return state_ != State::Inactive;
  }
  State state() const {
    settle();
    return state_;
  }
  // Runs the text again and keeps the current row, sort and filter.
  void refresh();

  // --- Browsing (posting a pending edit first, as a move does)
  void first();
  void last();
  void next();
  void prior();
  int moveBy(int distance);
  // Moves to a row of the present view (0-based).
  void moveTo(int row);
  // The first row, in view order, whose fields equal the values; fields separated by ';' and a
  // QVariantList of values when there are several. Returns false and stays put when none does.
  bool locate(const QString& fields, const QVariant& values);
  bool eof() const {
    settle();
    return eof_;
  }
  bool bof() const {
    settle();
    return bof_;
  }
  bool isEmpty() const {
    settle();
    return view_.empty();
  }
  int recordCount() const {
    settle();
    return int(view_.size());
  }
  // The current row of the view, -1 without one.
  int recNo() const {
    settle();
    return current_;
  }

  // --- Client-side order and filter
  // "field ASC" or "field DESC"; an empty text restores the fetched order. The query goes to its
  // first row. Reopening drops the order; a re-run by the master keeps it.
  void setSort(const QString& order);
  const QString& sort() const {
    settle();
    return sortText_;
  }
  // The filter expression (see RowFilter); it holds while filtered() is on, also after reopening.
  void setFilter(const QString& expression);
  const QString& filter() const { return filterText_; }
  void setFiltered(bool on);
  bool filtered() const { return filtered_; }

  // --- Changing rows
  bool canModify() const { return isActive() && !baseTable_.isEmpty(); }
  void edit();
  void append();
  void insert();
  // Writes the pending row to its table; on failure the row stays in edit or insert state.
  void post();
  void cancel();
  void deleteRecord();
  // Posts a pending edit or insert; nothing in browse state.
  void checkBrowseMode();
  bool isModified() const {
    settle();
    return modified_;
  }

  // --- Rows of the view, for grids and reports
  // Inline: grids and reports ask for every value they show.
  QVariant valueAt(int row, int fieldIndex) const {
    settle();
    if (row < 0 || row >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
      return {};
    return cell(view_[size_t(row)], fieldIndex);
  }
  QVariant currentValue(int fieldIndex) const { return valueAt(current_, fieldIndex); }

 signals:
  // Every row may have changed: opened, closed, re-picked, sorted, filtered.
  void layoutReset();
  // A row is about to enter the view at row / has entered it.
  void rowAboutToBeInserted(int row);
  void rowInserted(int row);
  // The view's row is about to leave it / has left it.
  void rowAboutToBeRemoved(int row);
  void rowRemoved(int row);
  void rowChanged(int row);
  void currentChanged(int row);
  void stateChanged();
  // After the rows of an open have arrived, before linked queries follow.
  void afterOpen();
  // A pending query's first rows have been read (see previewCount).
  void previewChanged();

 private:
  friend class Field;
  using RowId = quint32;
  using Values = QVector<QVariant>;

  void setCurrentValue(int fieldIndex, const QVariant& value);
  void checkActive() const;
  void checkCanModify() const;
  void setState(State state);
  void resetFields();
  // What the columns of a statement make of the fields, worked out without touching them.
  struct Layout {
    struct Column {
      int declared = -1;  // the declared field's index, or -1 for a field made at the open
      QString name;
      FieldType type = FieldType::Float;
      int size = 0;
      int column = 0;
      QString origin;
      bool untyped = false;
    };
    std::vector<Column> fields;  // in field order
    int keyIndex = -1;
    QString baseTable;
  };
  Layout planColumns(sqlite3_stmt* st) const;
  void applyLayout(const Layout& layout);
  std::vector<ColumnPlan> fetchPlan(const Layout& layout) const;
  void takeRows(RowFetch& fetched);
  QVariant readColumn(const StoredValue& stored, const Field& field) const;
  // The rows of a prefetch that still stands for this open, or false.
  bool adoptPrefetch();
  void dropPrefetch();
  // Takes the rows of a pending open first.
  void settle() const {
    if (pending_) const_cast<Query*>(this)->land();
  }
  void land();
  void discardRows();
  void openRows(const QString& keepSort);
  // Rows
  RowId newRow();
  std::vector<RowId> allRows() const;
  void appendToAll(RowId id);
  void spellOutAll();
  // A value as browsing sees it: the pending edit of the row being edited.
  QVariant cell(RowId id, int fieldIndex) const {
    if (editing_ == id) return edited_[fieldIndex];
    return columns_[size_t(fieldIndex)].value(id);
  }
  // The row's values as the snapshot holds them, without a pending edit.
  Values rowValues(RowId id) const;
  void storeRow(RowId id, const Values& values);
  // Master link
  QStringList linkParams() const;
  bool pickMode() const;
  QVariant masterValue(const QString& name) const;
  void applyMasterParams();
  void masterChanged();
  void notifyDetails();
  std::vector<RowId> pickedRows();
  void buildPickIndex();
  int compareLink(RowId a, const std::vector<qint64>& probe) const;
  void linkValuesChanged(RowId id, const std::vector<qint64>& before);
  std::vector<qint64> linkKeys(RowId id) const;
  // A row added since the pick index was made.
  void addLater(RowId id);
  // The bucket hash of linking keys, as CompactColumn::mixKeys makes it.
  quint64 linkHash(const std::vector<qint64>& keys) const;
  // After the view row `row` went: the current row stays at that place, and views and details
  // hear of it.
  void settleAfterRemoval(int row);
  // View
  void rebuildView(bool keepCurrent);
  void sortRows(std::vector<RowId>& rows);
  void applyView();
  void setCurrent(int row);
  // Changes
  void startInsert(int row);
  void removeRow(RowId id);
  quint64 columnMask(const std::vector<int>& fields);
  void writeInsert(Values& values);
  void writeUpdate(const Values& values, const Values& original);
  void writeDelete(const Values& values);
  QVariant storedForm(int fieldIndex, const QVariant& value) const;
  void undoInsert(RowId id);
  void undoUpdate(RowId id, const Values& old);
  void undoDelete(RowId id);
  void afterUndo(std::optional<RowId> keep);
  std::optional<RowId> currentRow() const;

  QString name_;
  Database* db_;
  QString sql_;
  std::vector<Param> params_;
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<int> columnOfField_;  // result column per field
  std::vector<QString> origin_;     // column of the base table per field, empty when none

  State state_ = State::Inactive;
  // Rows are numbered as they came; a number stays with its row while the query is open.
  std::vector<CompactColumn> columns_;  // per field
  RowId rows_ = 0;
  // Fetched and posted rows, in fetched order. Until one goes or comes back out of order they
  // are simply 0 up to allEnd_, which takes no room: all_ is then empty.
  std::vector<RowId> all_;
  bool allIsRange_ = false;
  RowId allEnd_ = 0;
  std::vector<bool> alive_;  // per row: among the fetched and posted
  bool allInOrder_ = true;   // they ascend by number
  std::vector<RowId> view_;  // what browsing sees: picked, filtered, sorted
  int current_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  // The row being edited or inserted holds its values here until it is posted.
  std::optional<RowId> editing_;
  Values edited_;
  bool modified_ = false;
  quint64 generation_ = 0;  // changes with every open and close

  QString baseTable_;
  int keyIndex_ = -1;
  QHash<quint64, QString> insertSql_;
  QHash<quint64, QString> updateSql_;

  QString sortText_;
  SortOrder sortOrder_;
  QString filterText_;
  std::optional<RowFilter> rowFilter_;
  bool filtered_ = false;

  QPointer<DataSource> master_;
  QString linkText_;
  mutable QStringList linkColumns_;
  std::vector<int> linkIndexes_;      // fields of the linking columns while picking in memory
  std::vector<RowId> pickIndex_;      // rows by the hash of their linking values
  std::vector<quint32> pickBuckets_;  // per bucket, where its rows begin in pickIndex_
  quint64 pickMask_ = 0;
  std::vector<RowId> pickLater_;  // rows added since the index was made
  // The same rows by the hash of their linking values (rows with a null one match nothing).
  std::unordered_map<quint64, std::vector<RowId>> pickLaterByHash_;
  RowId pickIndexed_ = 0;  // rows below this number were there when it was made
  bool pickStale_ = true;
  std::vector<QPointer<Query>> details_;
  bool opening_ = false;

  // A linked query without parameters over one table's every row reads the rows of each master
  // row as it is first picked, not the whole table at the open (see query_lazy.cpp).
  struct Lazy;
  std::unique_ptr<Lazy> lazy_;
  int ownWrites_ = 0;       // this query's own writes are running
  bool pickByKey_ = false;  // picked rows in key order (the order of a whole read by key)
  bool lazyPickable() const;
  void openLazy();
  void dropLazy();
  // Reads the rows of the probe's master values not read yet; false when one is null.
  void fetchPick();
  // Reads every row not read yet and stops reading by pick.
  void readAllLazy();
  void takeRow(sqlite3_stmt* st, const std::vector<ColumnPlan>& plan);
  void readLazy(sqlite3_stmt* st);

  struct Prefetch;
  std::unique_ptr<Prefetch> prefetch_;
  bool pending_ = false;
  std::vector<QVector<QVariant>> preview_;
  void prefetchRows(int previewRows);
};

}  // namespace tw::store
