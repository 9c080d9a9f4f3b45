#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace tw {

class CodeGridView;

// Draws the edit marks and runs the in-place editor of the code grid: the editor's text goes
// back into its cell at every change and again when the editor closes, and every character typed
// into it passes the view's key filter first.
class CodeGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit CodeGridDelegate(CodeGridView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  // Nothing to do: the editor's text is in the cell already.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // The in-place editor while one is open.
  QLineEdit* openEditor() const { return editor_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  CodeGridView* view_;
  mutable QPointer<QLineEdit> editor_;
  // Set while the cell's text is loaded into the editor, which is no edit of the user's.
  mutable bool loading_ = false;
};

}  // namespace tw
