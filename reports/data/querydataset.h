#pragma once

#include <QPointer>
#include <vector>

#include "reports/data/reportdataset.h"
// QPointer needs the whole class for query() below.
#include "store/query.h"

namespace tw::reports {

// A query of the dataset layer as a report dataset. It reads the query as it stands (text,
// parameters, filter and sort as last set), moves the query's current row as it reads, and leaves
// it open; a closed query is opened first.
class QueryDataset : public ReportDataset {
 public:
  QueryDataset(const QString& name, store::Query* query);

  QString name() const override { return name_; }
  store::Query* query() const { return query_; }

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
};

}  // namespace tw::reports
