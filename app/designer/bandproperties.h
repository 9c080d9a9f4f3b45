#pragma once

#include <QWidget>
#include <functional>

#include "reports/template/reporttemplate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace tw::designer {

class DesignDocument;
class Selection;

// The selected band's properties: height, the dataset a data band reads, a group's condition,
// and the flags its kind has.
class BandProperties : public QWidget {
  Q_OBJECT
 public:
  BandProperties(DesignDocument* document, Selection* selection, QWidget* parent = nullptr);
  void refresh();

  struct Flag {
    const char* property;
    const char* caption;
    bool fallback;  // the engine's value when the file sets none
  };
  // The flags a band kind has, in the order the panel shows them.
  static std::vector<Flag> flagsOf(reports::BandKind kind);

 private:
  using Change = std::function<void(reports::ReportTemplate&, reports::TemplateBand&)>;
  void apply(const QString& what, const Change& change);

  DesignDocument* document_;
  Selection* selection_;
  QLabel* name_;
  QDoubleSpinBox* height_;
  QLabel* datasetLabel_;
  QComboBox* dataset_;
  QLabel* rowCountLabel_;
  QSpinBox* rowCount_;
  QLabel* conditionLabel_;
  QComboBox* condition_;
  QWidget* flagsBox_;
  QVBoxLayout* flagsLayout_;
  std::vector<QCheckBox*> flags_;
  reports::BandKind flagsKind_ = reports::BandKind::Unknown;
};

}  // namespace tw::designer
