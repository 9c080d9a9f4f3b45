#include "app/designer/editoperations.h"

#include <algorithm>
#include <functional>

#include "app/designer/bandorder.h"
#include "app/designer/itemgeometry.h"
#include "app/designer/lookup.h"
#include "core/error.h"

namespace tw::designer {

using reports::TemplateBand;
using reports::TemplateObject;
using reports::XmlElement;

namespace {

const QString kClipboardRoot = QStringLiteral("TillwiseObjects");
constexpr double kPasteShift = 8;

const BandStrip* stripOf(const std::vector<BandStrip>& strips, const TemplateBand& band) {
  for (const BandStrip& s : strips)
    if (s.band == band) return &s;
  return nullptr;
}

std::vector<BandStrip> stripsOfPage(const reports::ReportTemplate& report, int page) {
  return bandStrips(report.pages()[size_t(page)]);
}

}  // namespace

QRectF pageRect(const reports::ReportTemplate& report, const QString& object) {
  const FoundObject found = findObject(report, object);
  if (found.isNull()) return {};
  const auto strips = stripsOfPage(report, found.page);
  const BandStrip* strip = stripOf(strips, found.band);
  return found.object.bounds().translated(strip->area.topLeft());
}

void placeObject(reports::ReportTemplate& report, const QString& object, const QRectF& rect,
                 bool reparent) {
  FoundObject found = findObject(report, object);
  if (found.isNull()) return;
  const auto strips = stripsOfPage(report, found.page);
  const BandStrip* target = stripOf(strips, found.band);
  if (reparent) {
    for (const BandStrip& s : strips) {
      if (s.area.contains(rect.center())) {
        target = &s;
        break;
      }
    }
    if (!(target->band == found.band)) {
      TemplateBand band = target->band;
      band.adoptObject(found.object);
    }
  }
  setBounds(found.object, rect.translated(-target->area.topLeft()));
}

void alignObjects(reports::ReportTemplate& report, const QStringList& objects, Align how) {
  if (objects.size() < 2 || findObject(report, objects.front()).isNull()) return;
  const QRectF lead = pageRect(report, objects.front());
  for (const QString& name : objects.mid(1)) {
    QRectF r = pageRect(report, name);
    switch (how) {
      case Align::Left:
        r.moveLeft(lead.left());
        break;
      case Align::Right:
        r.moveRight(lead.right());
        break;
      case Align::Top:
        r.moveTop(lead.top());
        break;
      case Align::Bottom:
        r.moveBottom(lead.bottom());
        break;
      case Align::HorizontalCentre:
        r.moveLeft(lead.center().x() - r.width() / 2);
        break;
      case Align::VerticalCentre:
        r.moveTop(lead.center().y() - r.height() / 2);
        break;
    }
    placeObject(report, name, r, false);
  }
}

void sameSize(reports::ReportTemplate& report, const QStringList& objects, Size what) {
  if (objects.size() < 2) return;
  const FoundObject first = findObject(report, objects.front());
  if (first.isNull()) return;
  const QRectF lead = first.object.bounds();
  for (const QString& name : objects.mid(1)) {
    TemplateObject o = findObject(report, name).object;
    if (o.isNull()) continue;
    if (what != Size::Height) setNumber(o, QStringLiteral("Width"), lead.width());
    if (what != Size::Width) setNumber(o, QStringLiteral("Height"), lead.height());
  }
}

void bringToFront(reports::ReportTemplate& report, const QStringList& objects) {
  for (const QString& name : objects) {
    FoundObject f = findObject(report, name);
    if (!f.isNull()) f.band.moveObject(f.object, -1);
  }
}

void sendToBack(reports::ReportTemplate& report, const QStringList& objects) {
  // Backwards, so the selection keeps its own order at the back.
  for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
    FoundObject f = findObject(report, *it);
    if (!f.isNull()) f.band.moveObject(f.object, 0);
  }
}

void deleteObjects(reports::ReportTemplate& report, const QStringList& objects) {
  for (const QString& name : objects) {
    FoundObject f = findObject(report, name);
    if (!f.isNull()) f.band.removeObject(f.object);
  }
}

void nudgeObjects(reports::ReportTemplate& report, const QStringList& objects, double dx, double dy,
                  bool resize) {
  for (const QString& name : objects) {
    TemplateObject o = findObject(report, name).object;
    if (o.isNull()) continue;
    QRectF r = o.bounds();
    if (resize) {
      r.setWidth(std::max(0.0, r.width() + dx));
      r.setHeight(std::max(0.0, r.height() + dy));
    } else {
      r.translate(dx, dy);
    }
    setBounds(o, r);
  }
}

QByteArray copyObjects(const reports::ReportTemplate& report, const QStringList& objects) {
  reports::XmlDocument doc;
  doc.root = std::make_unique<XmlElement>(kClipboardRoot);
  for (const QString& name : objects) {
    const FoundObject f = findObject(report, name);
    if (!f.isNull()) doc.root->appendElement(f.object.element()->clone());
  }
  return reports::writeXml(doc);
}

QStringList pasteObjects(reports::ReportTemplate& report, const QString& band,
                         const QByteArray& copied) {
  const FoundBand target = findBand(report, band);
  if (target.isNull()) return {};
  reports::XmlDocument doc = reports::parseXml(copied);
  if (doc.root->tag() != kClipboardRoot)
    throw Error(QStringLiteral("The clipboard holds no report objects"));

  std::vector<std::unique_ptr<XmlElement>> pieces;
  for (XmlElement* e : doc.root->elements())
    if (!reports::isBandClass(e->tag())) pieces.push_back(e->clone());
  // Shift the lot while some piece would cover an object of the band exactly.
  const auto covers = [&](double shift) {
    for (const auto& p : pieces) {
      const QRectF r = TemplateObject(p.get()).bounds().translated(shift, shift);
      for (const TemplateObject& o : target.band.objects())
        if (o.bounds() == r) return true;
    }
    return false;
  };
  double shift = 0;
  for (int i = 0; i < 50 && covers(shift); ++i) shift += kPasteShift;

  QStringList names;
  XmlElement* root = report.report().element();
  for (auto& piece : pieces) {
    XmlElement* e = target.band.element()->appendElement(std::move(piece));
    TemplateObject o(e);
    const QString name = o.name();
    // Taken when another element of the report has it.
    bool taken = name.isEmpty();
    const std::function<void(const XmlElement*)> scan = [&](const XmlElement* x) {
      if (x != e && x->attribute(u"Name").compare(name, Qt::CaseInsensitive) == 0) taken = true;
      for (const XmlElement* c : x->elements()) scan(c);
    };
    if (!taken) scan(root);
    if (taken) o.setName(freshName(report, o.className()));
    setBounds(o, o.bounds().translated(shift, shift));
    names << o.name();
  }
  if (names.isEmpty()) throw Error(QStringLiteral("The clipboard holds no report objects"));
  return names;
}

}  // namespace tw::designer
