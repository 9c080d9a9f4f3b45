#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

#include "app/designer/bandorder.h"
#include "app/designer/newobjects.h"

namespace tw::designer {

class DesignDocument;
class Selection;

// One report page drawn at a zoom: paper, margins, bands as captioned strips, objects. The mouse
// selects (click, rubber band, Shift or Ctrl to add), moves objects (into another band too),
// resizes them by their handles and bands by their lower edge, and places new objects; the arrow
// keys move the selection, with Shift they resize it. Every change is one step of the document.
class DesignSurface : public QWidget {
  Q_OBJECT
 public:
  enum class Tool { Select, Place };
  using ObjectSetup = std::function<void(reports::TemplateObject&)>;

  DesignSurface(DesignDocument* document, Selection* selection, QWidget* parent = nullptr);

  int pageIndex() const { return page_; }
  void setPageIndex(int page);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  bool snapToGrid() const { return snap_; }
  void setSnapToGrid(bool on);
  // Template pixels between grid lines.
  double gridStep() const;

  // The next press on a band places a new object there (a drag gives its size); setup finishes it
  // inside the same undo step.
  void placeNext(NewObject kind, ObjectSetup setup = {});
  Tool tool() const { return tool_; }
  void cancelTool();

  // Widget coordinates of a page point, and back; rectangles of objects and band areas.
  QPointF toWidget(const QPointF& page) const;
  QPointF toPage(const QPointF& widget) const;
  QRectF widgetRect(const QRectF& page) const;
  QRectF objectRect(const QString& object) const;
  QRectF bandArea(const QString& band) const;
  QString bandAt(const QPointF& page, bool captionsToo = true) const;

  QSize sizeHint() const override;

  // Fields dragged from the data tree: "dataset\nfield" under this type.
  static constexpr const char* kFieldMimeType = "application/x-tillwise-field";

 signals:
  void textEditRequested(const QString& object);
  void toolChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class Drag { None, Rubber, Move, Resize, BandHeight, Place };
  struct DragState {
    Drag kind = Drag::None;
    QPointF press;  // page coordinates
    QPointF now;
    QString name;  // the object resized, the band whose height changes, the band placed in
    int handle = -1;
    QRectF start;  // the object's page rectangle, or the band's area
    std::vector<std::pair<QString, QRectF>> moving;  // the one pressed first
    bool additive = false;
  };

  // A null page when the report has none.
  reports::TemplatePage page() const;
  std::vector<BandStrip> strips() const;
  const BandStrip* stripOf(const std::vector<BandStrip>& strips, const QString& band) const;
  QRectF paperRect() const;  // page coordinates of the whole sheet
  QString objectAt(const QPointF& page) const;
  int handleAt(const QPointF& widget, QString* object) const;
  QString bandEdgeAt(const QPointF& page) const;
  double snap(double value) const;
  QPointF snapped(const QPointF& p) const { return {snap(p.x()), snap(p.y())}; }

  // What a drag in progress would do, as page rectangles by object name.
  std::map<QString, QRectF> moveResult() const;
  QRectF resizeResult() const;
  double bandHeightResult() const;
  QRectF placeResult(QString* band) const;
  void finishDrag();
  void placeField(const QPointF& page, const QString& dataset, const QString& field);

  void onDocumentChanged();
  void paintPage(QPainter& p);
  void paintSelection(QPainter& p);

  QPointer<DesignDocument> document_;
  Selection* selection_;
  int page_ = 0;
  double zoom_ = 1.0;
  bool snap_ = true;
  Tool tool_ = Tool::Select;
  NewObject placeKind_ = NewObject::Memo;
  ObjectSetup placeSetup_;
  DragState drag_;
};

}  // namespace tw::designer
