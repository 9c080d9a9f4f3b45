#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <bit>
#include <string>
#include <string_view>
#include <vector>

#include "store/field.h"
#include "store/madecache.h"

struct sqlite3_stmt;

namespace tw::store {

class RowFilter;

// A column of a stepped statement, read the way the dataset reads it; or, without a statement,
// such a value taken earlier (a reader thread hands rows on to the threads that keep them).
struct StoredValue {
  sqlite3_stmt* statement = nullptr;
  int column = 0;
  int taken = 0;  // the taken value's storage class
  qint64 takenInteger = 0;
  double takenReal = 0;
  std::string_view takenText;

  int storage() const { return statement ? statementStorage() : taken; }  // SQLITE_NULL, ...
  qint64 integer() const { return statement ? statementInteger() : takenInteger; }
  double real() const { return statement ? statementReal() : takenReal; }
  std::string_view text() const { return statement ? statementText() : takenText; }

 private:
  int statementStorage() const;
  qint64 statementInteger() const;
  double statementReal() const;
  std::string_view statementText() const;
};

// One field's values for every row of a result, small enough to hold years of sales: each row
// holds a 1-, 2- or 4-byte code into a table of the column's distinct values (null is code 0),
// or, for numbers with few repeats, the value itself. Numbers are kept as they are, date-times as
// the milliseconds of their local date and time, texts as UTF-8 in the table. Rows are numbered
// by the query; a row written again simply takes the new value. Aligned to a line of memory, as
// helper threads keep neighbouring columns side by side.
class alignas(64) CompactColumn {
 public:
  explicit CompactColumn(FieldType type);

  FieldType type() const { return type_; }
  // A value as the query holds it (brought to the field's type).
  void set(quint32 row, const QVariant& value);
  // A value as SQLite returns it, for a field without a codec: the same as the query would read.
  void setStored(quint32 row, const StoredValue& value);
  // Rows up to end are about to be set: room for them at once (a helper keeping a batch).
  void reserveRows(size_t end);
  // After the rows of an open: codes stay as they are from now on, and the lookup of distinct
  // values is dropped until a value is looked up again.
  void settle();

  // A long result a report is likely to read in full: the date-times of the values so far are
  // made now, by the thread keeping the column, rather than one by one as the report asks (each
  // costs a time-zone lookup). Texts are cheap to make and would take more room.
  void makeDateTimes();

  // Inline, with the code looked up once: a report asks for every value of every row.
  QVariant value(quint32 row) const {
    if (mode_ == Mode::Plain) return plainValue(row);
    const quint32 c = code(row);
    if (c == 0) return {};
    switch (type_) {
      case FieldType::Text:
        return textByCode(c);
      case FieldType::Float:
        return std::bit_cast<double>(numbers_[c - 1]);
      case FieldType::DateTime:
        return dateTimeByCode(c);
      default:
        return numbers_[c - 1];
    }
  }
  bool isNull(quint32 row) const;
  // Equal keys mean equal values (the master link's comparison).
  qint64 key(quint32 row) const;
  // For each of the rows: mixes its key into hashes[i] (the master link's buckets), or marks
  // null[i] for a null.
  void mixKeys(const std::vector<quint32>& rows, std::vector<quint64>& hashes,
               std::vector<char>& null) const;
  // What mixKeys makes of a hash and a key.
  static qint64 mixedKey(quint64 hash, qint64 key);
  // The key a value would have; false when no row can hold it.
  bool keyOf(const QVariant& value, qint64* key) const;

  // The client-side order: nulls first, numbers and date-times by value, texts as the user's
  // locale orders them (texts the locale holds equal share a key). Call prepareOrder() after the
  // values last changed; a null row has no order key.
  void prepareOrder();
  quint64 orderKey(quint32 row) const;

  // Texts only: whether each distinct text matches, and which text a row holds.
  bool isText() const { return type_ == FieldType::Text; }
  std::vector<bool> matchingTexts(const RowFilter& filter) const;
  qint64 textOf(quint32 row) const { return code(row) - 1; }

 private:
  enum class Mode { Tiny, Narrow, Wide, Plain };

  quint32 code(quint32 row) const {
    if (row >= rows_) return 0;
    switch (mode_) {
      case Mode::Tiny:
        return tiny_[row];
      case Mode::Narrow:
        return narrow_[row];
      default:
        return wide_[row];
    }
  }
  QVariant plainValue(quint32 row) const;
  void putCode(quint32 row, quint32 code);
  void putPlain(quint32 row, bool null, qint64 raw);
  void putNumber(quint32 row, qint64 raw);
  void setNull(quint32 row);
  // The kept form of a number or date-time; false for a date-time that is not valid.
  bool numberOf(const QVariant& value, qint64* raw) const;
  quint32 numberCode(qint64 raw);
  quint32 textCode(std::string_view utf8);
  bool findNumber(qint64 raw, quint32* code) const;
  bool findText(std::string_view utf8, quint64 hash, quint32* code) const;
  void grow(size_t entries) const;
  void place(quint64 tag, quint32 code) const;
  void becomePlain();
  qint64 rawOf(quint32 row) const;              // numbers only, not null
  std::string_view utf8Of(quint32 code) const;  // code 1 and up
  size_t textCount() const { return textEnds_.size(); }
  // Code 1 and up, made when first asked for.
  const QString& textByCode(quint32 code) const {
    return texts_.get(code, textCount(), [this](quint32 c) { return textMade(c); });
  }
  const QDateTime& dateTimeByCode(quint32 code) const;
  QString textMade(quint32 code) const;
  QDateTime dateTimeMade(quint32 code) const;
  static QDateTime dateTimeOf(qint64 raw);

  FieldType type_;
  Mode mode_ = Mode::Tiny;
  bool settled_ = false;
  size_t rows_ = 0;
  std::vector<quint8> tiny_;
  std::vector<quint16> narrow_;
  std::vector<quint32> wide_;
  std::vector<qint64> plain_;
  std::vector<bool> plainNull_;
  // The distinct values by code (code 0, null, has no entry): numbers as raw bits, texts as
  // UTF-8 one after another, each ending where textEnds_ says.
  std::vector<qint64> numbers_;
  std::string textBytes_;
  std::vector<quint32> textEnds_;
  // Texts as the query hands them out.
  mutable MadeCache<QString> texts_;
  // Open addressing over the distinct values: per slot the number itself or the text's hash, so
  // a probe rarely reads the values, and the code (0 for a free slot).
  struct Slot {
    quint64 tag;
    quint32 code;
  };
  mutable std::vector<Slot> slots_;
  // The last value set, which the next row often repeats (a receipt's date, a register).
  qint64 lastRaw_ = 0;
  quint32 lastCode_ = 0;
  // The last stored date-time text read and what it was read as: a receipt's lines share it.
  // At first the empty text, which is no date-time.
  std::string lastDateText_;
  qint64 lastDateRaw_ = 0;
  bool lastDateValid_ = false;
  std::vector<quint32> rank_;
  // Date-times by code, made as they are first asked for: building one costs a time-zone lookup.
  mutable MadeCache<QDateTime> dateTimes_;
};

}  // namespace tw::store
