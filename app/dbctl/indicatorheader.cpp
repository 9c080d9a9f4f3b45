#include "indicatorheader.h"

#include <QEvent>
#include <QStyleOptionHeader>

namespace tw::dbctl {

IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
  // QTableView's own vertical header is clickable; keep that.
  setSectionsClickable(true);
  setHighlightSections(true);
}

QSize IndicatorHeader::sizeHint() const {
  if (!cached_.isValid()) {
    // The marks the model shows (see DBGridModel::headerData), measured as a title would be.
    for (const QString& mark : {QStringLiteral("▶"), QStringLiteral("I"), QStringLiteral("*")}) {
      QStyleOptionHeader option;
      initStyleOption(&option);
      option.section = 0;
      option.text = mark;
      const QSize size =
          style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
      cached_ = cached_.isValid() ? cached_.expandedTo(size) : size;
    }
  }
  return cached_;
}

void IndicatorHeader::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    cached_ = QSize();
  QHeaderView::changeEvent(event);
}

}  // namespace tw::dbctl
