#include "codegriddelegate.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/grid/codegridview.h"
#include "codetable/codegridmodel.h"

namespace tw {

namespace {

const QColor kMarkFill(255, 255, 74);
constexpr int kMarkTextOffset = 2;

}  // namespace

CodeGridDelegate::CodeGridDelegate(CodeGridView* view) : QStyledItemDelegate(view), view_(view) {}

void CodeGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  if (!index.data(CodeGridModel::MarkRole).toBool()) return;
  // A marked cell looks the same whether or not it is selected or current.
  painter->save();
  painter->fillRect(option.rect, kMarkFill);
  painter->setPen(Qt::black);
  painter->setFont(option.font);
  painter->drawText(option.rect.adjusted(kMarkTextOffset, kMarkTextOffset, 0, 0),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

QWidget* CodeGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  const QPersistentModelIndex cell(index);
  connect(editor, &QLineEdit::textChanged, editor, [this, editor, cell] {
    if (!loading_ && cell.isValid()) view_->writeBack(cell, editor->text());
  });
  editor_ = editor;
  return editor;
}

void CodeGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line) return;
  const QString text = index.data(Qt::EditRole).toString();
  // Setting the same text again would move the caret while the user types.
  if (line->text() == text) return;
  loading_ = true;
  line->setText(text);
  loading_ = false;
}

void CodeGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // After a reset of the model the index is gone, and so is the cell the text belonged to.
  if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.isValid()) {
    view_->writeBack(index, line->text());
  }
  QStyledItemDelegate::destroyEditor(editor, index);
}

bool CodeGridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(object);
  if (editor && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (view_->filterKey(key)) return true;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      view_->leaveByTab(editor, key->key() == Qt::Key_Tab);
      return true;
    }
  } else if (editor && event->type() == QEvent::InputMethod) {
    view_->filterInputMethod(static_cast<QInputMethodEvent*>(event));
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace tw
