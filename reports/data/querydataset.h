#pragma once

#include <QPointer>
#include <vector>

#include "reports/data/reportdataset.h"

namespace tw::store {
class DataSource;
class Field;
class Query;
}  // namespace tw::store

namespace tw::reports {

// A query of the dataset layer as a report dataset. It reads the query as it stands (text,
// parameters, filter and sort as last set), moves the query's current row as it reads, and leaves
// it open; a closed query is opened first.
class QueryDataset : public ReportDataset {
 public:
  QueryDataset(const QString& name, store::Query* query);
  // Bound to a data source: reads whatever query the source stands for at the time.
  QueryDataset(const QString& name, store::DataSource* source);

  QString name() const override { return name_; }
  store::Query* query() const;

  void open() override;
  void first() override;
  void next() override;
  bool eof() const override;

  QStringList fieldNames() const override;
  int fieldIndex(const QString& field) const override;
  QVariant value(int field) const override;
  QString displayText(int field) const override;

 private:
  store::Field* field(int index) const;

  QString name_;
  QPointer<store::Query> query_;
  QPointer<store::DataSource> source_;
};

}  // namespace tw::reports
