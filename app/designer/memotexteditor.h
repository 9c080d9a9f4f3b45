#pragma once

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tw::designer {

// A memo's text with lists of what it may show: the window's dataset fields, the report's
// variables, the engine's own values, and totals over a data band.
class MemoTextEditor : public QWidget {
  Q_OBJECT
 public:
  explicit MemoTextEditor(QWidget* parent = nullptr);

  QString text() const;
  // Keeps the cursor when the text is the same.
  void setText(const QString& text);
  // The report's variables and data bands, for the lists.
  void setReportNames(const QStringList& variables, const QStringList& dataBands);

  // Inserts at the cursor.
  void insertExpression(const QString& expression);
  // [SUM(<frxDBDataset1."sum_pr">,MasterData1)]; COUNT takes the band only.
  static QString aggregateExpression(const QString& function, const QString& dataset,
                                     const QString& field, const QString& band);

  QPlainTextEdit* textEdit() const { return edit_; }
  QTreeWidget* insertList() const { return list_; }
  QComboBox* aggregateFunction() const { return function_; }
  QComboBox* aggregateField() const { return field_; }
  QComboBox* aggregateBand() const { return band_; }
  void insertAggregate();

 signals:
  void textEdited(const QString& text);

 private:
  void insertFromList(QTreeWidgetItem* item);

  QPlainTextEdit* edit_;
  QTreeWidget* list_;
  QTreeWidgetItem* variables_;
  QComboBox* function_;
  QComboBox* field_;
  QComboBox* band_;
  bool setting_ = false;
};

}  // namespace tw::designer
