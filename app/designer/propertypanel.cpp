#include "app/designer/propertypanel.h"

#include "app/designer/bandproperties.h"
#include "app/designer/designdocument.h"
#include "app/designer/objectproperties.h"
#include "app/designer/pageproperties.h"
#include "app/designer/selection.h"

namespace tw::designer {

PropertyPanel::PropertyPanel(DesignDocument* document, Selection* selection, QWidget* parent)
    : QStackedWidget(parent), selection_(selection) {
  setObjectName(QStringLiteral("propertyPanel"));
  page_ = new PageProperties(document, this);
  band_ = new BandProperties(document, selection, this);
  objects_ = new ObjectProperties(document, selection, this);
  addWidget(page_);
  addWidget(band_);
  addWidget(objects_);
  connect(document, &DesignDocument::changed, this, &PropertyPanel::refresh);
  connect(selection, &Selection::changed, this, &PropertyPanel::refresh);
  refresh();
}

void PropertyPanel::setPageIndex(int page) {
  page_->setPageIndex(page);
}

void PropertyPanel::refresh() {
  if (!selection_->objects().isEmpty()) {
    setCurrentWidget(objects_);
    objects_->refresh();
  } else if (!selection_->band().isEmpty()) {
    setCurrentWidget(band_);
    band_->refresh();
  } else {
    setCurrentWidget(page_);
    page_->refresh();
  }
}

}  // namespace tw::designer
