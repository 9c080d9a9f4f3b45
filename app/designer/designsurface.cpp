#include "app/designer/designsurface.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/designer/captions.h"
#include "app/designer/designdocument.h"
#include "app/designer/editoperations.h"
#include "app/designer/lookup.h"
#include "app/designer/objectpainter.h"
#include "app/designer/selection.h"
#include "reports/template/units.h"

namespace tw::designer {

using reports::TemplateBand;
using reports::TemplateObject;
using reports::TemplatePage;
namespace units = reports::units;

namespace {

constexpr double kPad = 16;       // widget pixels around the sheet
constexpr double kHandle = 6;     // widget pixels
constexpr double kEdgeGrip = 3;   // widget pixels either side of a band's lower edge
constexpr double kClickSlop = 3;  // widget pixels a press may wander and still be a click
constexpr double kGridMm = 2;

enum Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

QPointF handlePoint(const QRectF& r, int h) {
  switch (h) {
    case TopLeft:
      return r.topLeft();
    case Top:
      return {r.center().x(), r.top()};
    case TopRight:
      return r.topRight();
    case Right:
      return {r.right(), r.center().y()};
    case BottomRight:
      return r.bottomRight();
    case Bottom:
      return {r.center().x(), r.bottom()};
    case BottomLeft:
      return r.bottomLeft();
    default:
      return {r.left(), r.center().y()};
  }
}

bool movesLeft(int h) {
  return h == TopLeft || h == Left || h == BottomLeft;
}
bool movesRight(int h) {
  return h == TopRight || h == Right || h == BottomRight;
}
bool movesTop(int h) {
  return h == TopLeft || h == Top || h == TopRight;
}
bool movesBottom(int h) {
  return h == BottomLeft || h == Bottom || h == BottomRight;
}

Qt::CursorShape handleCursor(int h) {
  switch (h) {
    case TopLeft:
    case BottomRight:
      return Qt::SizeFDiagCursor;
    case TopRight:
    case BottomLeft:
      return Qt::SizeBDiagCursor;
    case Top:
    case Bottom:
      return Qt::SizeVerCursor;
    default:
      return Qt::SizeHorCursor;
  }
}

QString bandCaption(const TemplateBand& band) {
  QString text = band.name() + QStringLiteral(": ") + bandKindTitle(band.kind());
  if (reports::isDataBand(band.kind()) && !band.datasetName().isEmpty())
    text += QStringLiteral(" — ") + band.datasetName();
  if (band.kind() == reports::BandKind::GroupHeader && band.hasProperty(u"Condition"))
    text += QStringLiteral(" — ") + band.property(u"Condition");
  return text;
}

}  // namespace

DesignSurface::DesignSurface(DesignDocument* document, Selection* selection, QWidget* parent)
    : QWidget(parent), document_(document), selection_(selection) {
  setObjectName(QStringLiteral("designSurface"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAcceptDrops(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(document, &DesignDocument::changed, this, &DesignSurface::onDocumentChanged);
  connect(selection, &Selection::changed, this, qOverload<>(&QWidget::update));
  onDocumentChanged();
}

TemplatePage DesignSurface::page() const {
  const auto pages = document_->report().pages();
  if (page_ < 0 || page_ >= int(pages.size())) return TemplatePage();
  return pages[size_t(page_)];
}

void DesignSurface::setPageIndex(int page) {
  if (page == page_) return;
  page_ = page;
  selection_->clear();
  onDocumentChanged();
}

void DesignSurface::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  onDocumentChanged();
}

void DesignSurface::setSnapToGrid(bool on) {
  snap_ = on;
  update();
}

double DesignSurface::gridStep() const {
  return units::mmToPx(kGridMm);
}

void DesignSurface::placeNext(NewObject kind, ObjectSetup setup) {
  tool_ = Tool::Place;
  placeKind_ = kind;
  placeSetup_ = std::move(setup);
  setCursor(Qt::CrossCursor);
  emit toolChanged();
}

void DesignSurface::cancelTool() {
  if (tool_ == Tool::Select && drag_.kind == Drag::None) return;
  tool_ = Tool::Select;
  placeSetup_ = {};
  drag_ = {};
  unsetCursor();
  update();
  emit toolChanged();
}

std::vector<BandStrip> DesignSurface::strips() const {
  const TemplatePage p = page();
  return p.isNull() ? std::vector<BandStrip>() : bandStrips(p);
}

const BandStrip* DesignSurface::stripOf(const std::vector<BandStrip>& strips,
                                        const QString& band) const {
  for (const BandStrip& s : strips)
    if (s.band.name() == band) return &s;
  return nullptr;
}

QRectF DesignSurface::paperRect() const {
  const TemplatePage p = page();
  if (p.isNull()) return QRectF(0, 0, units::mmToPx(210), units::mmToPx(297));
  const double left = units::mmToPx(p.number(u"LeftMargin"));
  const double top = units::mmToPx(p.number(u"TopMargin"));
  const double bottom = units::mmToPx(p.number(u"BottomMargin"));
  double height = units::mmToPx(p.paperHeightMm());
  const auto s = strips();
  if (!s.empty()) height = std::max(height, top + s.back().area.bottom() + bottom);
  return QRectF(-left, -top, units::mmToPx(p.paperWidthMm()), height);
}

QPointF DesignSurface::toWidget(const QPointF& pagePoint) const {
  const QRectF paper = paperRect();
  return QPointF(kPad, kPad) + (pagePoint - paper.topLeft()) * zoom_;
}

QPointF DesignSurface::toPage(const QPointF& widget) const {
  const QRectF paper = paperRect();
  return (widget - QPointF(kPad, kPad)) / zoom_ + paper.topLeft();
}

QRectF DesignSurface::widgetRect(const QRectF& pageRect) const {
  return QRectF(toWidget(pageRect.topLeft()), toWidget(pageRect.bottomRight()));
}

QRectF DesignSurface::objectRect(const QString& object) const {
  const FoundObject f = findObject(document_->report(), object);
  if (f.isNull() || f.page != page_) return {};
  return widgetRect(pageRect(document_->report(), object));
}

QRectF DesignSurface::bandArea(const QString& band) const {
  const auto s = strips();
  const BandStrip* strip = stripOf(s, band);
  return strip ? widgetRect(strip->area) : QRectF();
}

QString DesignSurface::bandAt(const QPointF& pagePoint, bool captionsToo) const {
  for (const BandStrip& s : strips()) {
    if (s.area.contains(pagePoint) || (captionsToo && s.caption.contains(pagePoint)))
      return s.band.name();
    // A band without height still takes the line it sits on.
    if (s.area.height() == 0 && std::abs(pagePoint.y() - s.area.top()) < 1 &&
        pagePoint.x() >= s.area.left() && pagePoint.x() <= s.area.right())
      return s.band.name();
  }
  return QString();
}

QSize DesignSurface::sizeHint() const {
  const QRectF paper = paperRect();
  return QSize(int(std::ceil(paper.width() * zoom_ + 2 * kPad)),
               int(std::ceil(paper.height() * zoom_ + 2 * kPad)));
}

QString DesignSurface::objectAt(const QPointF& pagePoint) const {
  // Topmost first: the last band drawn, the last object of a band.
  const double slop = kEdgeGrip / zoom_;
  const auto s = strips();
  for (auto strip = s.rbegin(); strip != s.rend(); ++strip) {
    const auto objects = strip->band.objects();
    for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
      const QRectF r = o->bounds().translated(strip->area.topLeft()).normalized();
      // Lines and other thin objects are hit near them.
      if (r.adjusted(-slop, -slop, slop, slop).contains(pagePoint)) return o->name();
    }
  }
  return QString();
}

int DesignSurface::handleAt(const QPointF& widget, QString* object) const {
  for (const QString& name : selection_->objects()) {
    const QRectF r = objectRect(name);
    if (r.isNull() && r.topLeft().isNull()) continue;
    for (int h = TopLeft; h <= Left; ++h) {
      const QPointF c = handlePoint(r, h);
      if (std::abs(widget.x() - c.x()) <= kHandle && std::abs(widget.y() - c.y()) <= kHandle) {
        *object = name;
        return h;
      }
    }
  }
  return -1;
}

QString DesignSurface::bandEdgeAt(const QPointF& pagePoint) const {
  const double grip = kEdgeGrip / zoom_;
  for (const BandStrip& s : strips())
    if (std::abs(pagePoint.y() - s.area.bottom()) <= grip && pagePoint.x() >= s.area.left() &&
        pagePoint.x() <= s.area.right())
      return s.band.name();
  return QString();
}

double DesignSurface::snap(double value) const {
  if (!snap_) return value;
  const double step = gridStep();
  return std::round(value / step) * step;
}

std::map<QString, QRectF> DesignSurface::moveResult() const {
  std::map<QString, QRectF> out;
  if (drag_.moving.empty()) return out;
  QPointF d = drag_.now - drag_.press;
  // The object pressed lands on the grid of the band it lands in; the others keep their places
  // relative to it.
  const QRectF lead = drag_.moving.front().second.translated(d);
  const auto s = strips();
  const BandStrip* target = nullptr;
  for (const BandStrip& strip : s)
    if (strip.area.contains(lead.center())) target = &strip;
  if (!target) {
    const FoundObject f = findObject(document_->report(), drag_.moving.front().first);
    for (const BandStrip& strip : s)
      if (strip.band == f.band) target = &strip;
  }
  if (target) {
    const QPointF relative = lead.topLeft() - target->area.topLeft();
    d += snapped(relative) - relative;
  }
  for (const auto& [name, rect] : drag_.moving) out[name] = rect.translated(d);
  return out;
}

QRectF DesignSurface::resizeResult() const {
  const QPointF d = drag_.now - drag_.press;
  const FoundObject f = findObject(document_->report(), drag_.name);
  QPointF origin;
  for (const BandStrip& s : strips())
    if (s.band == f.band) origin = s.area.topLeft();
  // Edges move in band coordinates so they land on the band's grid.
  QRectF r = drag_.start.translated(-origin);
  const int h = drag_.handle;
  double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
  if (movesLeft(h)) left = std::min(snap(left + d.x()), right);
  if (movesRight(h)) right = std::max(snap(right + d.x()), left);
  if (movesTop(h)) top = std::min(snap(top + d.y()), bottom);
  if (movesBottom(h)) bottom = std::max(snap(bottom + d.y()), top);
  return QRectF(QPointF(left, top), QPointF(right, bottom)).translated(origin);
}

double DesignSurface::bandHeightResult() const {
  return std::max(0.0, snap(drag_.start.height() + drag_.now.y() - drag_.press.y()));
}

QRectF DesignSurface::placeResult(QString* band) const {
  *band = drag_.name;
  const auto s = strips();
  const BandStrip* strip = stripOf(s, drag_.name);
  if (!strip) return {};
  const QPointF origin = strip->area.topLeft();
  QPointF a = drag_.press - origin;
  a.setY(std::max(0.0, a.y()));
  a = snapped(a);
  const QPointF d = (drag_.now - drag_.press) * zoom_;
  const bool click = std::abs(d.x()) < kClickSlop && std::abs(d.y()) < kClickSlop;
  QSizeF size = defaultSize(placeKind_);
  if (!click) {
    QPointF b = snapped(drag_.now - origin);
    size = QSizeF(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    a = QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    if (placeKind_ == NewObject::Line) {
      if (size.width() >= size.height())
        size.setHeight(0);
      else
        size.setWidth(0);
    }
  }
  return QRectF(a + origin, size);
}

void DesignSurface::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || page().isNull()) return;
  setFocus(Qt::MouseFocusReason);
  const QPointF w = event->position();
  const QPointF p = toPage(w);
  drag_ = {};
  drag_.press = drag_.now = p;
  const bool additive = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);

  if (tool_ == Tool::Place) {
    const QString band = bandAt(p);
    if (band.isEmpty()) return;
    drag_.kind = Drag::Place;
    drag_.name = band;
    return;
  }

  QString object;
  const int handle = handleAt(w, &object);
  if (handle >= 0 && !additive) {
    drag_.kind = Drag::Resize;
    drag_.name = object;
    drag_.handle = handle;
    drag_.start = pageRect(document_->report(), object);
    return;
  }
  const QString edge = bandEdgeAt(p);
  if (!edge.isEmpty() && !additive) {
    const auto s = strips();
    drag_.kind = Drag::BandHeight;
    drag_.name = edge;
    drag_.start = stripOf(s, edge)->area;
    selection_->selectBand(edge);
    return;
  }
  object = objectAt(p);
  if (!object.isEmpty()) {
    if (additive) {
      selection_->toggle(object);
      if (!selection_->contains(object)) return;
    } else if (!selection_->contains(object)) {
      selection_->setObjects({object});
    }
    drag_.kind = Drag::Move;
    drag_.moving.emplace_back(object, pageRect(document_->report(), object));
    for (const QString& name : selection_->objects())
      if (name != object) drag_.moving.emplace_back(name, pageRect(document_->report(), name));
    return;
  }
  drag_.kind = Drag::Rubber;
  drag_.additive = additive;
  if (!additive) {
    const QString band = bandAt(p);
    if (band.isEmpty())
      selection_->clear();
    else
      selection_->selectBand(band);
  }
}

void DesignSurface::mouseMoveEvent(QMouseEvent* event) {
  const QPointF w = event->position();
  const QPointF p = toPage(w);
  if (drag_.kind == Drag::None) {
    if (tool_ == Tool::Place) return;
    QString object;
    const int handle = handleAt(w, &object);
    if (handle >= 0)
      setCursor(handleCursor(handle));
    else if (!bandEdgeAt(p).isEmpty())
      setCursor(Qt::SizeVerCursor);
    else if (!objectAt(p).isEmpty())
      setCursor(Qt::SizeAllCursor);
    else
      unsetCursor();
    return;
  }
  if (!(event->buttons() & Qt::LeftButton)) return;
  drag_.now = p;
  update();
}

void DesignSurface::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_.kind == Drag::None) return;
  drag_.now = toPage(event->position());
  finishDrag();
}

void DesignSurface::finishDrag() {
  // Results are read from the drag, which ends before the document changes.
  const DragState drag = drag_;
  const QPointF moved = (drag.now - drag.press) * zoom_;
  const bool click = std::abs(moved.x()) < kClickSlop && std::abs(moved.y()) < kClickSlop;
  switch (drag.kind) {
    case Drag::None:
      break;
    case Drag::Rubber: {
      drag_ = {};
      if (click) break;
      const QRectF area = QRectF(drag.press, drag.now).normalized();
      QStringList hit;
      for (const BandStrip& s : strips())
        for (const TemplateObject& o : s.band.objects())
          if (o.bounds()
                  .translated(s.area.topLeft())
                  .normalized()
                  .adjusted(0, 0, 0.01, 0.01)
                  .intersects(area))
            hit << o.name();
      if (drag.additive)
        selection_->add(hit);
      else if (!hit.isEmpty())
        selection_->setObjects(hit);
      break;
    }
    case Drag::Move: {
      const auto result = moveResult();
      drag_ = {};
      if (click) break;
      document_->edit(QStringLiteral("Перемещение"), [&](reports::ReportTemplate& r) {
        for (const auto& [name, rect] : result) placeObject(r, name, rect, true);
      });
      break;
    }
    case Drag::Resize: {
      const QRectF rect = resizeResult();
      drag_ = {};
      document_->edit(QStringLiteral("Размер"),
                      [&](reports::ReportTemplate& r) { placeObject(r, drag.name, rect, false); });
      break;
    }
    case Drag::BandHeight: {
      const double height = bandHeightResult();
      drag_ = {};
      document_->edit(QStringLiteral("Высота бэнда"), [&](reports::ReportTemplate& r) {
        TemplateBand band = findBand(r, drag.name).band;
        if (!band.isNull()) band.setNumber(QStringLiteral("Height"), height);
      });
      break;
    }
    case Drag::Place: {
      QString band;
      const QRectF rect = placeResult(&band);
      drag_ = {};
      const NewObject kind = placeKind_;
      const ObjectSetup setup = placeSetup_;
      tool_ = Tool::Select;
      placeSetup_ = {};
      unsetCursor();
      QString created;
      const auto s = strips();
      if (const BandStrip* strip = stripOf(s, band)) {
        const QRectF relative = rect.translated(-strip->area.topLeft());
        document_->edit(QStringLiteral("Новый объект"), [&](reports::ReportTemplate& r) {
          TemplateBand b = findBand(r, band).band;
          TemplateObject o = addNewObject(b, kind, relative);
          if (setup) setup(o);
          created = o.name();
        });
      }
      emit toolChanged();
      if (!created.isEmpty()) selection_->setObjects({created});
      break;
    }
  }
  update();
}

void DesignSurface::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QString object = objectAt(toPage(event->position()));
  if (object.isEmpty()) return;
  const reports::ObjectKind kind = findObject(document_->report(), object).object.kind();
  if (kind == reports::ObjectKind::Memo || kind == reports::ObjectKind::SysMemo)
    emit textEditRequested(object);
}

void DesignSurface::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancelTool();
    return;
  }
  double dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      dx = -1;
      break;
    case Qt::Key_Right:
      dx = 1;
      break;
    case Qt::Key_Up:
      dy = -1;
      break;
    case Qt::Key_Down:
      dy = 1;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  const QStringList objects = selection_->objects();
  if (objects.isEmpty()) return;
  const bool resize = event->modifiers() & Qt::ShiftModifier;
  // One step of the grid when it holds, a pixel otherwise; a run of presses is one undo step.
  const double step = snap_ ? gridStep() : 1;
  document_->edit(
      resize ? QStringLiteral("Размер") : QStringLiteral("Перемещение"),
      [&](reports::ReportTemplate& r) { nudgeObjects(r, objects, dx * step, dy * step, resize); },
      QStringLiteral("nudge:%1:%2").arg(resize).arg(objects.join(QLatin1Char('\n'))));
}

void DesignSurface::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(kFieldMimeType))) event->acceptProposedAction();
}

void DesignSurface::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(kFieldMimeType)) &&
      !bandAt(toPage(event->position())).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void DesignSurface::dropEvent(QDropEvent* event) {
  const QByteArray data = event->mimeData()->data(QLatin1String(kFieldMimeType));
  const QStringList parts = QString::fromUtf8(data).split(QLatin1Char('\n'));
  if (parts.size() != 2) return;
  const QPointF p = toPage(event->position());
  if (bandAt(p).isEmpty()) return;
  placeField(p, parts[0], parts[1]);
  event->acceptProposedAction();
}

void DesignSurface::placeField(const QPointF& pagePoint, const QString& dataset,
                               const QString& field) {
  const QString band = bandAt(pagePoint);
  const auto s = strips();
  const BandStrip* strip = stripOf(s, band);
  if (!strip) return;
  QPointF at = snapped(pagePoint - strip->area.topLeft());
  at.setY(std::max(0.0, at.y()));
  QString created;
  document_->edit(QStringLiteral("Поле %1").arg(field), [&](reports::ReportTemplate& r) {
    TemplateBand b = findBand(r, band).band;
    created = addFieldMemo(b, QRectF(at, QSizeF(kNewObjectWidth, kNewObjectHeight)), dataset, field)
                  .name();
    useDataset(r, dataset);
  });
  if (!created.isEmpty()) selection_->setObjects({created});
}

void DesignSurface::onDocumentChanged() {
  selection_->prune([this](const QString& name, bool band) {
    if (band) return !findBand(document_->report(), name).isNull();
    const FoundObject f = findObject(document_->report(), name);
    return !f.isNull() && f.page == page_;
  });
  resize(sizeHint());
  updateGeometry();
  update();
}

void DesignSurface::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
  if (page().isNull()) return;
  paintPage(p);
  paintSelection(p);
}

void DesignSurface::paintPage(QPainter& p) {
  const QRectF paper = widgetRect(paperRect());
  p.fillRect(paper.translated(3, 3), QColor(80, 80, 80));
  p.fillRect(paper, Qt::white);

  const auto s = strips();
  const TemplatePage pg = page();
  // The margins.
  QPen dashed(QColor(190, 190, 190));
  dashed.setStyle(Qt::DashLine);
  p.setPen(dashed);
  const double printableHeight =
      units::mmToPx(pg.paperHeightMm() - pg.number(u"TopMargin") - pg.number(u"BottomMargin"));
  p.drawRect(widgetRect(QRectF(0, 0, printableWidth(pg),
                               std::max(printableHeight, s.empty() ? 0 : s.back().area.bottom()))));

  // Drags in progress show where things go.
  std::map<QString, QRectF> previews;
  QString heightBand;
  double previewHeight = 0;
  if (drag_.kind == Drag::Move) previews = moveResult();
  if (drag_.kind == Drag::Resize) previews[drag_.name] = resizeResult();
  if (drag_.kind == Drag::BandHeight) {
    heightBand = drag_.name;
    previewHeight = bandHeightResult();
  }

  const double step = gridStep();
  std::vector<std::pair<TemplateObject, QRectF>> objects;
  for (const BandStrip& strip : s) {
    const bool picked = selection_->band() == strip.band.name();
    const QRectF caption = widgetRect(strip.caption);
    p.fillRect(caption, picked ? QColor(160, 190, 225) : QColor(222, 230, 240));
    p.setPen(QColor(60, 60, 60));
    p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               bandCaption(strip.band));

    const QRectF area = widgetRect(strip.area);
    if (snap_ && step * zoom_ >= 5) {
      p.setPen(QColor(205, 205, 205));
      for (double y = 0; y <= strip.area.height(); y += step)
        for (double x = 0; x <= strip.area.width(); x += step)
          p.drawPoint(toWidget(strip.area.topLeft() + QPointF(x, y)));
    }
    p.setPen(QColor(170, 170, 170));
    p.drawLine(area.bottomLeft(), area.bottomRight());

    for (const TemplateObject& o : strip.band.objects()) {
      const auto preview = previews.find(o.name());
      objects.emplace_back(o, preview != previews.end()
                                  ? preview->second
                                  : o.bounds().translated(strip.area.topLeft()));
    }
    if (strip.band.name() == heightBand) {
      QPen line(QColor(0, 90, 200));
      line.setStyle(Qt::DashLine);
      p.setPen(line);
      const double y = toWidget(strip.area.topLeft() + QPointF(0, previewHeight)).y();
      p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
  }

  p.save();
  p.translate(toWidget(QPointF(0, 0)));
  paintObjects(p, objects, zoom_);
  p.restore();

  if (drag_.kind == Drag::Rubber || drag_.kind == Drag::Place) {
    QRectF r = QRectF(drag_.press, drag_.now).normalized();
    if (drag_.kind == Drag::Place) {
      QString band;
      r = placeResult(&band);
    }
    QPen pen(QColor(0, 90, 200));
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(widgetRect(r));
  }
}

void DesignSurface::paintSelection(QPainter& p) {
  if (drag_.kind == Drag::Move || drag_.kind == Drag::Resize) return;
  p.setRenderHint(QPainter::Antialiasing, false);
  bool lead = true;
  for (const QString& name : selection_->objects()) {
    const QRectF r = objectRect(name);
    p.setPen(Qt::black);
    p.setBrush(lead ? QColor(Qt::black) : QColor(Qt::gray));
    for (int h = TopLeft; h <= Left; ++h) {
      const QPointF c = handlePoint(r, h);
      p.drawRect(QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle));
    }
    lead = false;
  }
}

}  // namespace tw::designer
