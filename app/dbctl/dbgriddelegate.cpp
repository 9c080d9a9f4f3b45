#include "dbgriddelegate.h"

#include <QComboBox>
#include <QLineEdit>

#include "dbgridmodel.h"

namespace tw::dbctl {

void applyMask(QLineEdit* edit) {
  edit->setEchoMode(QLineEdit::Password);
  edit->setStyleSheet(
      QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(kMaskChar.unicode()));
}

DBGridDelegate::DBGridDelegate(DBGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const DBColumn& column = model_->columns().at(index.column());
  if (!column.pickList.isEmpty()) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(column.pickList);
    return box;
  }
  if (column.masked) {
    auto* edit = new QLineEdit(parent);
    applyMask(edit);
    return edit;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void DBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    box->setEditText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor);
             edit && model_->columns().at(index.column()).masked) {
    edit->setText(text);
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, box->currentText(), Qt::EditRole);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor);
             edit && model_->columns().at(index.column()).masked) {
    model->setData(index, edit->text(), Qt::EditRole);
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
  }
}

}  // namespace tw::dbctl
