#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

#include "store/fieldcodec.h"

namespace tw::store {

class Query;

enum class FieldType { Integer, Float, Text, DateTime, AutoInc };

// One column of a query. Fields declared on a query keep their settings (format, read-only, tag)
// across close and open; columns the text returns beyond them get fields made at each open.
// Value members read and write the query's current row.
class Field {
 public:
  Field(Query* query, const QString& name, FieldType type, int size, bool declared);

  const QString& name() const { return name_; }
  FieldType type() const { return type_; }
  // Most characters a text field takes; 0 means no limit.
  int size() const { return size_; }
  bool isDeclared() const { return declared_; }
  // Position of the field's value in a row.
  int index() const { return index_; }

  // "0.000", "0.00" for numbers, "dd.mm.yyyy" for dates; also the editing form.
  const QString& displayFormat() const { return displayFormat_; }
  Field& setDisplayFormat(const QString& format);
  bool isReadOnly() const { return readOnly_ || type_ == FieldType::AutoInc; }
  Field& setReadOnly(bool readOnly);
  const FieldCodec* codec() const { return codec_.get(); }
  Field& setCodec(std::shared_ptr<const FieldCodec> codec);
  // Free for the owner of the query (the sales page keeps its title-click direction here).
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // The current row's value; null without a current row.
  QVariant value() const;
  bool isNull() const { return value().isNull(); }
  QString asString() const { return textOf(value()); }
  qint64 asInteger() const;
  double asFloat() const;
  QDateTime asDateTime() const;
  QString displayText() const { return displayTextOf(value()); }

  // Sets the current row's value; the query must be in edit or insert state.
  void setValue(const QVariant& value);
  void setAsString(const QString& text) { setValue(fromText(text)); }
  void setAsInteger(qint64 value) { setValue(value); }
  void setAsFloat(double value) { setValue(value); }
  void setAsDateTime(const QDateTime& value) { setValue(value); }
  void clear() { setValue(QVariant()); }

  // Conversions for a value of any row of this field.
  QString textOf(const QVariant& value) const;
  QString displayTextOf(const QVariant& value) const;
  // The value a text stands for; an empty text is null. Throws tw::Error on text that does not
  // convert.
  QVariant fromText(const QString& text) const;
  // A value brought to this field's type; throws tw::Error when it does not convert.
  QVariant coerce(const QVariant& value) const;
  // Throws tw::Error naming the field when a text value is longer than its size.
  void checkSize(const QVariant& value) const;

 private:
  friend class Query;
  Query* query_;
  QString name_;
  FieldType type_;
  int size_;
  bool declared_;
  int index_ = -1;
  bool readOnly_ = false;
  QString displayFormat_;
  std::shared_ptr<const FieldCodec> codec_;
  int tag_ = 0;
};

// A display format of the program ("dd.mm.yyyy", "hh:nn") in Qt's notation ("dd.MM.yyyy", "HH:mm").
QString qtDateFormat(const QString& displayFormat);

}  // namespace tw::store
