#include "app/designer/previewdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "reports/render/pagepainter.h"

namespace tw::designer {

namespace {

constexpr int kGap = 12;  // widget pixels around and between pages

}  // namespace

PreviewPages::PreviewPages(std::shared_ptr<const reports::PreparedReport> report, QWidget* parent)
    : QWidget(parent), report_(std::move(report)) {
  setObjectName(QStringLiteral("previewPages"));
}

void PreviewPages::setZoom(double zoom) {
  zoom_ = zoom;
  resize(sizeHint());
  update();
}

QSize PreviewPages::sizeHint() const {
  double width = 0, height = kGap;
  for (const reports::PreparedPage& page : report_->pages) {
    const QSizeF size = page.sizePx() * zoom_;
    width = std::max(width, size.width());
    height += size.height() + kGap;
  }
  return QSize(int(std::ceil(width)) + 2 * kGap, int(std::ceil(height)));
}

void PreviewPages::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(128, 128, 128));
  reports::PagePainter pagePainter(*report_);
  double top = kGap;
  for (int i = 0; i < int(report_->pages.size()); ++i) {
    const QSizeF size = report_->pages[size_t(i)].sizePx() * zoom_;
    const QRectF sheet(kGap, top, size.width(), size.height());
    top += size.height() + kGap;
    if (!sheet.intersects(event->rect())) continue;
    painter.fillRect(sheet.translated(3, 3), QColor(80, 80, 80));
    painter.fillRect(sheet, Qt::white);
    painter.save();
    painter.translate(sheet.topLeft());
    pagePainter.paint(painter, i, zoom_);
    painter.restore();
  }
}

PreviewDialog::PreviewDialog(std::shared_ptr<const reports::PreparedReport> report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
  setObjectName(QStringLiteral("designerPreview"));
  setWindowTitle(QStringLiteral("Предпросмотр"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout();
  auto* zoom = new QComboBox(this);
  zoom->setObjectName(QStringLiteral("previewZoom"));
  for (int percent : {50, 75, 100, 150, 200})
    zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
  zoom->setCurrentIndex(2);
  auto* count = new QLabel(QStringLiteral("Страниц: %1").arg(report_->pages.size()), this);
  count->setObjectName(QStringLiteral("previewPageCount"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  bar->addWidget(zoom);
  bar->addWidget(count);
  bar->addStretch(1);
  bar->addWidget(close);
  layout->addLayout(bar);

  auto* scroll = new QScrollArea(this);
  pages_ = new PreviewPages(report_, scroll);
  pages_->resize(pages_->sizeHint());
  scroll->setWidget(pages_);
  scroll->setAlignment(Qt::AlignHCenter);
  layout->addWidget(scroll, 1);

  connect(zoom, &QComboBox::activated, this,
          [this, zoom] { pages_->setZoom(zoom->currentData().toInt() / 100.0); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(900, 800);
}

int PreviewDialog::pageCount() const {
  return int(report_->pages.size());
}

}  // namespace tw::designer
