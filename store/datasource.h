#pragma once

#include <QObject>
#include <QPointer>

#include "store/query.h"

namespace tw::store {

// What grids, fields, memos and report datasets bind to, and what a linked query names as its
// master: a named handle on one query.
class DataSource : public QObject {
  Q_OBJECT

 public:
  DataSource(const QString& name, Query* dataSet, QObject* parent = nullptr)
      : QObject(parent), dataSet_(dataSet) {
    setObjectName(name);
  }
  Query* dataSet() const { return dataSet_; }

 private:
  QPointer<Query> dataSet_;
};

}  // namespace tw::store
