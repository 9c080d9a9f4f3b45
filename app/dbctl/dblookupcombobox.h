#pragma once

#include <QComboBox>
#include <QPointer>

#include "store/datasource.h"

namespace tw::dbctl {

// A picker over a list source: it lists the list field of every row and holds the key of the
// chosen one. A pick (from the list, by Up/Down while closed, or by typing the beginning of an
// entry) posts a pending edit of the list, moves the list's query to the first row with the key,
// and then emits clicked(), also when the key was already chosen. Whenever the list's query is
// opened again, the picker moves it back to its key; a key no longer listed shows as nothing and
// leaves the query on its first row.
class DBLookupComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DBLookupComboBox(QWidget* parent = nullptr);

  void setListSource(store::DataSource* source);
  void setKeyField(const QString& field) { keyField_ = field; }
  void setListField(const QString& field);
  QVariant keyValue() const { return key_; }
  // Chooses a key and moves the list's query to it; emits no click.
  void setKeyValue(const QVariant& key);

 signals:
  void clicked();

 private:
  void rebuild();
  void showKey();
  void pick(int index);
  void reopened();

  QPointer<store::Query> query_;
  QString keyField_ = QStringLiteral("zn");
  QString listField_ = QStringLiteral("zn");
  QVariant key_;
};

}  // namespace tw::dbctl
