#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "codetable/gridcoords.h"

namespace tw {

// The nine column titles that start-up writes into the title row.
QStringList codeGridTitles();

// The code grid: a text and an edit mark per cell, held row by row in flat storage.
//
// Its own API speaks grid coordinates, (column, row) with row 0 the title row. Views see grid
// rows 1.. as their rows and the title row as the horizontal header. Writes of single cells send
// fine-grained change signals; bulk operations reset the model once.
class CodeGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kInitialColumns = 9;
  static constexpr int kInitialRows = 10000;
  // bool: whether the cell carries its edit mark.
  static constexpr int MarkRole = Qt::UserRole + 1;

  explicit CodeGridModel(QObject* parent = nullptr);

  int gridRowCount() const { return rows_; }
  int gridColumnCount() const { return cols_; }
  // Lowering a count drops the cells beyond it with their texts and marks; raising it adds empty,
  // unmarked cells. The title row always stays, so counts below 1 count as 1.
  void setGridRowCount(int rows);
  void setGridColumnCount(int columns);

  // Outside the grid a cell reads as empty and unmarked, and writes to it are dropped.
  QString cell(int col, int row) const;
  void setCell(int col, int row, const QString& text);
  bool mark(int col, int row) const;
  void setMark(int col, int row, bool marked);
  // Writes titles into row 0 from column 0 on; titles beyond the column count are dropped.
  void setTitles(const QStringList& titles);

  // Writes lines of fields from (left, top) on: field m of line k into (left + m, top + k). Fields
  // outside the grid or in the title row are dropped; marks stay as they are.
  void setCells(int top, int left, const QList<QStringList>& lines);

  // Empties rows 1 to the last row, texts and marks; titles and counts stay.
  void clearRows();
  // Empties one row, texts and marks.
  void clearRow(int row);
  // Row first + i takes the whole content (texts and marks) that row sources[i] held; sources is a
  // permutation of first .. first + sources.size() - 1.
  void permuteRows(int first, const std::vector<int>& sources);

  // The code table is rows 1 to codeTableEnd() - 1: it ends at the first row whose code cell
  // (column 0) holds no characters at all, or at the row count. A single blank is not empty.
  int codeTableEnd() const;

  // Off at start. Views let the user edit in place only while it is on.
  bool editingMode() const { return editing_; }
  void setEditingMode(bool on);

  // The pending edit: the last cell into which the in-place editor's text was written back, or
  // -1, -1. It names grid coordinates, so moving rows does not move it.
  int EditCol() const { return editCol_; }
  int EditRow() const { return editRow_; }
  bool hasPendingEdit() const { return editCol_ != -1 || editRow_ != -1; }
  void setPendingEdit(int col, int row);
  void clearPendingEdit() { setPendingEdit(-1, -1); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 signals:
  void editingModeChanged(bool on);

 private:
  bool inside(int col, int row) const { return col >= 0 && col < cols_ && row >= 0 && row < rows_; }
  std::size_t at(int col, int row) const { return std::size_t(row) * cols_ + col; }
  void cellChanged(int col, int row);

  int rows_ = kInitialRows;
  int cols_ = kInitialColumns;
  std::vector<QString> texts_;
  std::vector<quint8> marks_;
  bool editing_ = false;
  int editCol_ = -1;
  int editRow_ = -1;
};

}  // namespace tw
