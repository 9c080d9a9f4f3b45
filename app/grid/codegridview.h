#pragma once

#include <QTableView>
#include <functional>

#include "codetable/gridcoords.h"

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

namespace tw {

class CodeGridDelegate;
class CodeGridModel;

// The code grid on screen: grid rows 1.. as the view's rows under the fixed title row, range
// selection while the editing mode is off, in-place editing of the clicked cell while it is on,
// edit marks drawn black on light yellow.
//
// The window plugs its handlers in: a key-press hook sees every typed character first and may
// drop it; an edit-text hook hears every write-back of the in-place editor's text into its cell.
class CodeGridView : public QTableView {
  Q_OBJECT
 public:
  // Returns false to drop the character.
  using KeyPressHook = std::function<bool(QChar key)>;
  // Grid coordinates of the cell written back, and the text written.
  using EditTextHook = std::function<void(int col, int row, const QString& text)>;

  static constexpr int kRowHeight = 24;

  explicit CodeGridView(QWidget* parent = nullptr);

  void setGridModel(CodeGridModel* grid);
  CodeGridModel* gridModel() const { return grid_; }

  void setKeyPressHook(KeyPressHook hook) { keyPressHook_ = std::move(hook); }
  void setEditTextHook(EditTextHook hook) { editTextHook_ = std::move(hook); }

  // The current cell in grid coordinates; row 1, column 0 when the view has none.
  GridCell currentCell() const;
  // Makes the cell current and the only one selected, and scrolls it into view.
  void setCurrentCell(GridCell cell);
  // The selection's bounding rectangle in grid coordinates; the current cell when nothing is
  // selected.
  GridRect selectionRect() const;

  // The key rule at the current cell, ENTER's move included; false when the character is dropped.
  bool runKeyRule(QChar key);
  // Puts the selection's text on the clipboard.
  void copySelection() const;
  // Pastes the clipboard's text at the selection's top-left cell.
  void pasteAtSelection();

 signals:
  // A left-button release over the grid, including the one that ends a range selection.
  void gridClicked();
  // A right-button release over the grid, at this screen position.
  void rightButtonReleased(const QPoint& globalPos);

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Typing never jumps to a matching cell.
  void keyboardSearch(const QString&) override {}

 private:
  friend class CodeGridDelegate;

  // True when the key press is used up: a character dropped, or ENTER that moved the current cell.
  bool filterKey(QKeyEvent* event);
  void filterInputMethod(QInputMethodEvent* event);
  void writeBack(const QModelIndex& index, const QString& text);
  void leaveByTab(QLineEdit* editor, bool forward);
  void applyEditingMode(bool on);

  CodeGridModel* grid_ = nullptr;
  CodeGridDelegate* delegate_ = nullptr;
  KeyPressHook keyPressHook_;
  EditTextHook editTextHook_;
  // The key press or input being handed on to a new in-place editor, which must not filter it
  // again.
  const QEvent* forwarding_ = nullptr;
};

}  // namespace tw
