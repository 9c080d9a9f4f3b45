#pragma once

#include <QDialog>
#include <memory>

#include "reports/layout/prepared.h"

class QComboBox;
class QLabel;

namespace tw::designer {

// Prepared pages one under the other, at a zoom.
class PreviewPages : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewPages(std::shared_ptr<const reports::PreparedReport> report,
                        QWidget* parent = nullptr);
  void setZoom(double zoom);
  double zoom() const { return zoom_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const reports::PreparedReport> report_;
  double zoom_ = 1.0;
};

// The designer's preview: a window of its own, so the report window's preview stays as it was.
class PreviewDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PreviewDialog(std::shared_ptr<const reports::PreparedReport> report,
                         QWidget* parent = nullptr);
  int pageCount() const;
  const reports::PreparedReport& report() const { return *report_; }
  PreviewPages* pages() const { return pages_; }

 private:
  std::shared_ptr<const reports::PreparedReport> report_;
  PreviewPages* pages_;
};

}  // namespace tw::designer
