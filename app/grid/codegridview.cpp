#include "codegridview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <climits>

#include "app/grid/codegriddelegate.h"
#include "codetable/clipboardtext.h"
#include "codetable/codegridmodel.h"
#include "codetable/keyrule.h"
#include "codetable/typedtext.h"

namespace tw {

namespace {

constexpr int kColumnWidths[] = {101, 64, 64, 64, 46, 64, 64, 64, 143};
constexpr int kDefaultColumnWidth = 64;

}  // namespace

CodeGridView::CodeGridView(QWidget* parent) : QTableView(parent) {
  delegate_ = new CodeGridDelegate(this);
  setItemDelegate(delegate_);
  setShowGrid(true);
  setGridStyle(Qt::SolidLine);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setSelectionBehavior(SelectItems);

  QHeaderView* titles = horizontalHeader();
  titles->setSectionsClickable(false);
  titles->setHighlightSections(false);
  titles->setSectionResizeMode(QHeaderView::Fixed);
  titles->setDefaultSectionSize(kDefaultColumnWidth);
  titles->setFixedHeight(kRowHeight);

  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);

  applyEditingMode(false);
}

void CodeGridView::setGridModel(CodeGridModel* grid) {
  if (grid_) disconnect(grid_, nullptr, this, nullptr);
  grid_ = grid;
  setModel(grid);
  if (!grid) return;
  const int widths = std::min<int>(std::size(kColumnWidths), grid->gridColumnCount());
  for (int col = 0; col < widths; ++col) setColumnWidth(col, kColumnWidths[col]);
  connect(grid, &CodeGridModel::editingModeChanged, this, &CodeGridView::applyEditingMode);
  applyEditingMode(grid->editingMode());
}

GridCell CodeGridView::currentCell() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return {0, 1};
  return {current.column(), current.row() + 1};
}

void CodeGridView::setCurrentCell(GridCell cell) {
  if (!grid_) return;
  const QModelIndex target = grid_->index(cell.row - 1, cell.col);
  if (!target.isValid()) return;
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  scrollTo(target);
}

GridRect CodeGridView::selectionRect() const {
  const QItemSelection selection =
      selectionModel() ? selectionModel()->selection() : QItemSelection();
  if (selection.isEmpty()) {
    const GridCell cell = currentCell();
    return {cell.col, cell.row, cell.col, cell.row};
  }
  GridRect rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const QItemSelectionRange& range : selection) {
    rect.left = std::min(rect.left, range.left());
    rect.top = std::min(rect.top, range.top() + 1);
    rect.right = std::max(rect.right, range.right());
    rect.bottom = std::max(rect.bottom, range.bottom() + 1);
  }
  return rect;
}

bool CodeGridView::runKeyRule(QChar key) {
  if (!grid_) return true;
  const KeyOutcome outcome = applyKeyRule(*grid_, key, currentCell());
  if (outcome.moveTo) setCurrentCell(*outcome.moveTo);
  return outcome.passes;
}

void CodeGridView::copySelection() const {
  if (!grid_) return;
  QGuiApplication::clipboard()->setText(copyText(*grid_, selectionRect()));
}

void CodeGridView::pasteAtSelection() {
  if (!grid_) return;
  const GridRect rect = selectionRect();
  pasteText(*grid_, rect.top, rect.left, QGuiApplication::clipboard()->text());
}

bool CodeGridView::event(QEvent* event) {
  // Before the base class, which takes TAB for moving the focus.
  if (event->type() == QEvent::KeyPress) {
    if (filterKey(static_cast<QKeyEvent*>(event))) return true;
  } else if (event->type() == QEvent::InputMethod) {
    filterInputMethod(static_cast<QInputMethodEvent*>(event));
  } else {
    return QTableView::event(event);
  }
  forwarding_ = event;
  const bool handled = QTableView::event(event);
  forwarding_ = nullptr;
  return handled;
}

bool CodeGridView::filterKey(QKeyEvent* event) {
  if (event == forwarding_ || !keyPressHook_) return false;
  const QString typed = typedText(*event);
  if (typed.isEmpty()) return false;
  const QModelIndex before = currentIndex();
  for (const QChar key : typed) {
    if (!keyPressHook_(key)) {
      event->accept();
      return true;
    }
  }
  if (typed == QStringLiteral("\r") && currentIndex() != before) {
    event->accept();
    return true;
  }
  return false;
}

void CodeGridView::filterInputMethod(QInputMethodEvent* event) {
  if (event == forwarding_ || !keyPressHook_ || event->commitString().isEmpty()) return;
  QString kept;
  for (const QChar key : event->commitString()) {
    if (keyPressHook_(key)) kept += key;
  }
  event->setCommitString(kept, event->replacementStart(), event->replacementLength());
}

void CodeGridView::writeBack(const QModelIndex& index, const QString& text) {
  if (!grid_ || index.model() != grid_) return;
  const int col = index.column();
  const int row = index.row() + 1;
  grid_->setCell(col, row, text);
  if (editTextHook_) editTextHook_(col, row, text);
}

void CodeGridView::leaveByTab(QLineEdit* editor, bool forward) {
  // The grid does not take TAB for itself: it closes the editor and passes the focus on.
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  focusNextPrevChild(forward);
}

void CodeGridView::applyEditingMode(bool on) {
  if (on) {
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    return;
  }
  if (QLineEdit* editor = delegate_->openEditor()) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  // The range stays selected, so that copy and paste still act on it.
  setSelectionMode(ContiguousSelection);
  setEditTriggers(NoEditTriggers);
}

void CodeGridView::mousePressEvent(QMouseEvent* event) {
  // The right button only opens the popup menu; it leaves the selection alone.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void CodeGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void CodeGridView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    emit rightButtonReleased(event->globalPosition().toPoint());
    return;
  }
  const bool wasEditing = grid_ && grid_->editingMode();
  QTableView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  emit gridClicked();
  // The click that switches the editing mode on opens no editor; the next one does.
  const QModelIndex clicked = indexAt(event->position().toPoint());
  if (wasEditing && grid_->editingMode() && clicked.isValid() && clicked == currentIndex() &&
      state() != EditingState) {
    edit(clicked);
  }
}

}  // namespace tw
