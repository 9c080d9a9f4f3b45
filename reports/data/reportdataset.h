#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tw::reports {

// A source of rows that templates read by name ("frxDBDataset1", "frxUserDataSet1"). The engine
// reads it in order: open, first, then value/next until eof. It never closes a dataset.
class ReportDataset {
 public:
  virtual ~ReportDataset() = default;

  // The name templates use.
  virtual QString name() const = 0;
  // Makes the rows readable; throws tw::Error when they cannot be.
  virtual void open() {}
  virtual void first() = 0;
  virtual void next() = 0;
  virtual bool eof() const = 0;

  // The fields as the dataset names them.
  virtual QStringList fieldNames() const = 0;
  // A field's index by name (without case), -1 when there is none.
  virtual int fieldIndex(const QString& field) const = 0;
  // A value of the current row: null, a number (qint64 or double), a QDateTime, a bool or text.
  virtual QVariant value(int field) const = 0;
  // The value as the dataset shows it (a field's display format); the plain value text otherwise.
  virtual QString displayText(int field) const { return value(field).toString(); }
};

}  // namespace tw::reports
