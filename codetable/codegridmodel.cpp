#include "codegridmodel.h"

#include <algorithm>

namespace tw {

namespace {

// Above this many lines a block write resets the model instead of naming the changed rectangle:
// views then drop their per-row state in one step.
constexpr int kResetLines = 64;

}  // namespace

QStringList codeGridTitles() {
  return {QStringLiteral("код"),    QStringLiteral("название"), QStringLiteral("цена"),
          QStringLiteral("отдел"),  QStringLiteral("группа"),   QStringLiteral("налог"),
          QStringLiteral("кол-во"), QStringLiteral("признак"),  QStringLiteral("штрих код")};
}

CodeGridModel::CodeGridModel(QObject* parent)
    : QAbstractTableModel(parent),
      texts_(std::size_t(kInitialRows) * kInitialColumns),
      marks_(texts_.size(), 0) {}

void CodeGridModel::setGridRowCount(int rows) {
  rows = std::max(rows, 1);
  if (rows == rows_) return;
  // The room is taken before the reset begins: a failure to get it leaves the model as it was
  // rather than inside an unfinished reset.
  const std::size_t cells = std::size_t(rows) * cols_;
  texts_.reserve(cells);
  marks_.reserve(cells);
  beginResetModel();
  rows_ = rows;
  texts_.resize(cells);
  marks_.resize(cells, 0);
  endResetModel();
}

void CodeGridModel::setGridColumnCount(int columns) {
  columns = std::max(columns, 1);
  if (columns == cols_) return;
  std::vector<QString> texts(std::size_t(rows_) * columns);
  std::vector<quint8> marks(texts.size(), 0);
  beginResetModel();
  const int kept = std::min(columns, cols_);
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < kept; ++col) {
      texts[std::size_t(row) * columns + col] = std::move(texts_[at(col, row)]);
      marks[std::size_t(row) * columns + col] = marks_[at(col, row)];
    }
  }
  cols_ = columns;
  texts_ = std::move(texts);
  marks_ = std::move(marks);
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

QString CodeGridModel::cell(int col, int row) const {
  return inside(col, row) ? texts_[at(col, row)] : QString();
}

void CodeGridModel::setCell(int col, int row, const QString& text) {
  if (!inside(col, row)) return;
  QString& stored = texts_[at(col, row)];
  // Comparing first keeps the write-backs of an unchanged editor from signalling.
  if (stored == text) return;
  stored = text;
  cellChanged(col, row);
}

bool CodeGridModel::mark(int col, int row) const {
  return inside(col, row) && marks_[at(col, row)] != 0;
}

void CodeGridModel::setMark(int col, int row, bool marked) {
  if (!inside(col, row) || (marks_[at(col, row)] != 0) == marked) return;
  marks_[at(col, row)] = marked ? 1 : 0;
  cellChanged(col, row);
}

void CodeGridModel::setTitles(const QStringList& titles) {
  const int count = std::min<int>(titles.size(), cols_);
  for (int col = 0; col < count; ++col) texts_[at(col, 0)] = titles[col];
  if (count > 0) emit headerDataChanged(Qt::Horizontal, 0, count - 1);
}

void CodeGridModel::setCells(int top, int left, const QList<QStringList>& lines) {
  const int firstLine = std::max(0, 1 - top);
  const int lastLine = std::min<qsizetype>(lines.size(), qsizetype(rows_) - top) - 1;
  if (firstLine > lastLine || left >= cols_) return;
  const bool reset = lastLine - firstLine + 1 > kResetLines;
  if (reset) beginResetModel();
  int right = -1;
  for (int k = firstLine; k <= lastLine; ++k) {
    const QStringList& fields = lines[k];
    const int row = top + k;
    for (int m = std::max(0, -left); m < fields.size() && left + m < cols_; ++m) {
      texts_[at(left + m, row)] = fields[m];
      right = std::max(right, left + m);
    }
  }
  if (reset) {
    endResetModel();
  } else if (right >= 0) {
    emit dataChanged(index(top + firstLine - 1, std::max(left, 0)),
                     index(top + lastLine - 1, right), {Qt::DisplayRole, Qt::EditRole});
  }
}

void CodeGridModel::clearRows() {
  beginResetModel();
  std::fill(texts_.begin() + cols_, texts_.end(), QString());
  std::fill(marks_.begin() + cols_, marks_.end(), quint8(0));
  endResetModel();
}

void CodeGridModel::clearRow(int row) {
  if (row < 1 || row >= rows_) return;
  std::fill_n(texts_.begin() + at(0, row), cols_, QString());
  std::fill_n(marks_.begin() + at(0, row), cols_, quint8(0));
  emit dataChanged(index(row - 1, 0), index(row - 1, cols_ - 1));
}

void CodeGridModel::permuteRows(int first, const std::vector<int>& sources) {
  if (sources.empty()) return;
  Q_ASSERT(first >= 1 && first + int(sources.size()) <= rows_);
  std::vector<QString> texts(sources.size() * cols_);
  std::vector<quint8> marks(texts.size());
  beginResetModel();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::move(texts_.begin() + at(0, sources[i]), texts_.begin() + at(0, sources[i] + 1),
              texts.begin() + i * cols_);
    std::copy_n(marks_.begin() + at(0, sources[i]), cols_, marks.begin() + i * cols_);
  }
  std::move(texts.begin(), texts.end(), texts_.begin() + at(0, first));
  std::copy(marks.begin(), marks.end(), marks_.begin() + at(0, first));
  endResetModel();
}

int CodeGridModel::codeTableEnd() const {
  for (int row = 1; row < rows_; ++row) {
    if (texts_[at(0, row)].isEmpty()) return row;
  }
  return rows_;
}

void CodeGridModel::setEditingMode(bool on) {
  if (editing_ == on) return;
  editing_ = on;
  emit editingModeChanged(on);
}

void CodeGridModel::setPendingEdit(int col, int row) {
  editCol_ = col;
  editRow_ = row;
}

void CodeGridModel::cellChanged(int col, int row) {
  if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, col, col);
  } else {
    const QModelIndex changed = index(row - 1, col);
    emit dataChanged(changed, changed);
  }
}

int CodeGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_ - 1;
}

int CodeGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant CodeGridModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return texts_[at(index.column(), index.row() + 1)];
    case MarkRole:
      return marks_[at(index.column(), index.row() + 1)] != 0;
    default:
      return {};
  }
}

bool CodeGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
  setCell(index.column(), index.row() + 1, value.toString());
  return true;
}

Qt::ItemFlags CodeGridModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags base = QAbstractTableModel::flags(index);
  return index.isValid() ? base | Qt::ItemIsEditable : base;
}

QVariant CodeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    if (section < 0 || section >= cols_) return {};
    return texts_[at(section, 0)];
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace tw
