#include "app/designer/objectpainter.h"

#include <QHash>
#include <memory>

#include "app/designer/newobjects.h"
#include "app/designer/styleedit.h"
#include "reports/layout/objectstyle.h"
#include "reports/layout/textmetrics.h"
#include "reports/render/pagepainter.h"

namespace tw::designer {

using reports::ObjectKind;
using reports::PreparedItem;
using reports::TemplateObject;

namespace {

// The engine's picture item flags.
constexpr quint8 kStretch = 2, kKeepAspect = 4, kCentre = 8;

QString designText(const TemplateObject& o) {
  const QString text = o.text();
  const QString field = o.property(u"DataField");
  if (!field.isEmpty()) {
    QString dataset = o.property(u"DataSetName");
    if (dataset.isEmpty()) dataset = o.property(u"DataSet");
    return fieldExpression(dataset, field);
  }
  return text;
}

PreparedItem::Shape shapeOf(const TemplateObject& o) {
  const QString shape = o.property(u"Shape").toLower();
  using S = PreparedItem::Shape;
  if (shape == QLatin1String("skroundrectangle")) return S::RoundRectangle;
  if (shape == QLatin1String("skellipse")) return S::Ellipse;
  if (shape == QLatin1String("sktriangle")) return S::Triangle;
  if (shape == QLatin1String("skdiagonal1")) return S::Diagonal1;
  if (shape == QLatin1String("skdiagonal2")) return S::Diagonal2;
  return S::Rectangle;
}

void paintPlaceholder(QPainter& p, const QRectF& r, const QString& caption) {
  p.fillRect(r, QColor(245, 245, 245));
  p.fillRect(r, QBrush(QColor(200, 200, 200), Qt::BDiagPattern));
  QPen pen(QColor(140, 140, 140));
  pen.setCosmetic(true);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  QFont f = style::defaultFont();
  f.setPixelSize(10);
  p.setFont(f);
  p.setPen(QColor(90, 90, 90));
  p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, caption);
  p.restore();
}

}  // namespace

void paintObjects(QPainter& painter, const std::vector<std::pair<TemplateObject, QRectF>>& objects,
                  double scale) {
  reports::PreparedReport report;
  report.pages.resize(1);
  std::vector<PreparedItem>& items = report.pages[0].items;
  QHash<int, std::shared_ptr<reports::TextMetrics>> metrics;
  std::vector<QRectF> outlines;
  std::vector<std::pair<QRectF, QString>> placeholders;

  for (const auto& [o, rect] : objects) {
    PreparedItem item;
    item.rect = rect;
    const ObjectKind kind = o.kind();
    if (kind == ObjectKind::Unknown) {
      placeholders.emplace_back(rect, o.className());
      continue;
    }
    const reports::ItemStyle s = style::effective(o);
    item.style = report.addStyle(s);
    switch (kind) {
      case ObjectKind::Memo:
      case ObjectKind::SysMemo: {
        auto& m = metrics[item.style];
        if (!m) m = std::make_shared<reports::TextMetrics>(s);
        item.kind = PreparedItem::Kind::Text;
        item.flags = PreparedItem::Clip;
        item.text =
            m->wrap(QString(designText(o)).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                    std::max(0.0, rect.width() - 2 * s.gapX), s.wordWrap);
        if (s.frame == 0) outlines.push_back(rect);
        break;
      }
      case ObjectKind::Line:
        item.kind = PreparedItem::Kind::Line;
        break;
      case ObjectKind::Shape:
        item.kind = PreparedItem::Kind::Shape;
        item.shape = shapeOf(o);
        break;
      case ObjectKind::Picture: {
        const QImage image = reports::objectPicture(o);
        if (image.isNull()) {
          placeholders.emplace_back(rect, QStringLiteral("Рисунок"));
          continue;
        }
        item.kind = PreparedItem::Kind::Picture;
        item.extra = int(report.pictures.size());
        report.pictures.push_back(image);
        item.flags = quint8((o.flag(u"Stretched", true) ? kStretch : 0) |
                            (o.flag(u"KeepAspectRatio", true) ? kKeepAspect : 0) |
                            (o.flag(u"Center", false) ? kCentre : 0));
        break;
      }
      case ObjectKind::Unknown:
        break;
    }
    items.push_back(item);
  }

  reports::PagePainter(report).paint(painter, 0, scale);

  painter.save();
  painter.scale(scale, scale);
  QPen dotted(QColor(170, 170, 170));
  dotted.setStyle(Qt::DotLine);
  dotted.setCosmetic(true);
  painter.setPen(dotted);
  painter.setBrush(Qt::NoBrush);
  for (const QRectF& r : outlines) painter.drawRect(r);
  for (const auto& [r, caption] : placeholders) paintPlaceholder(painter, r, caption);
  painter.restore();
}

}  // namespace tw::designer
