#pragma once

#include <QStackedWidget>

namespace tw::designer {

class BandProperties;
class DesignDocument;
class ObjectProperties;
class PageProperties;
class Selection;

// The properties of what is selected: objects, a band, or else the page.
class PropertyPanel : public QStackedWidget {
  Q_OBJECT
 public:
  PropertyPanel(DesignDocument* document, Selection* selection, QWidget* parent = nullptr);
  ObjectProperties* objects() const { return objects_; }
  BandProperties* band() const { return band_; }
  PageProperties* page() const { return page_; }
  void setPageIndex(int page);
  void refresh();

 private:
  Selection* selection_;
  ObjectProperties* objects_;
  BandProperties* band_;
  PageProperties* page_;
};

}  // namespace tw::designer
