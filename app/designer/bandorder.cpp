#include "app/designer/bandorder.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "app/designer/itemgeometry.h"
#include "reports/template/units.h"

namespace tw::designer {

using reports::BandKind;
using reports::TemplateBand;
using reports::TemplatePage;

namespace {

constexpr double kNewBandHeight = 22.67718;  // 6 mm

enum Rank { Title, PageHeader, ColumnHeader, DataArea, ColumnFooter, Summary, PageFooter };

Rank rankOf(BandKind kind) {
  switch (kind) {
    case BandKind::ReportTitle:
      return Title;
    case BandKind::PageHeader:
      return PageHeader;
    case BandKind::ColumnHeader:
      return ColumnHeader;
    case BandKind::ColumnFooter:
      return ColumnFooter;
    case BandKind::ReportSummary:
      return Summary;
    case BandKind::PageFooter:
      return PageFooter;
    default:
      return DataArea;
  }
}

bool isOneOf(BandKind kind, std::initializer_list<BandKind> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Child bands by the name their parent gives them.
QHash<QString, TemplateBand> childrenByParent(const std::vector<TemplateBand>& bands) {
  QHash<QString, TemplateBand> byName;
  for (const TemplateBand& b : bands)
    if (b.kind() == BandKind::Child && !b.name().isEmpty()) byName.insert(b.name().toLower(), b);
  QHash<QString, TemplateBand> out;
  for (const TemplateBand& b : bands) {
    const QString child = b.property(u"Child").toLower();
    if (!child.isEmpty() && byName.contains(child) && child != b.name().toLower())
      out.insert(b.name().toLower(), byName.value(child));
  }
  return out;
}

int lastIndexOf(const std::vector<TemplateBand>& order, int from, int to,
                std::initializer_list<BandKind> kinds) {
  for (int i = to - 1; i >= from; --i)
    if (isOneOf(order[size_t(i)].kind(), kinds)) return i;
  return -1;
}

int firstIndexOf(const std::vector<TemplateBand>& order, int from, int to,
                 std::initializer_list<BandKind> kinds) {
  for (int i = from; i < to; ++i)
    if (isOneOf(order[size_t(i)].kind(), kinds)) return i;
  return -1;
}

}  // namespace

std::vector<TemplateBand> bandsInOrder(const TemplatePage& page) {
  const std::vector<TemplateBand> bands = page.bands();
  const QHash<QString, TemplateBand> children = childrenByParent(bands);
  QSet<reports::XmlElement*> attached;
  for (const TemplateBand& c : children) attached.insert(c.element());

  std::vector<std::pair<size_t, TemplateBand>> roots;
  for (size_t i = 0; i < bands.size(); ++i)
    if (!attached.contains(bands[i].element())) roots.emplace_back(i, bands[i]);
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
    const Rank ra = rankOf(a.second.kind()), rb = rankOf(b.second.kind());
    if (ra != rb) return ra < rb;
    return a.second.number(u"Top") < b.second.number(u"Top");
  });

  std::vector<TemplateBand> order;
  QSet<reports::XmlElement*> placed;
  for (const auto& root : roots) {
    TemplateBand b = root.second;
    // A chain of children; a chain that loops stops where it comes back.
    while (!b.isNull() && !placed.contains(b.element())) {
      order.push_back(b);
      placed.insert(b.element());
      b = children.value(b.name().toLower());
    }
  }
  // Children in a loop of their own have no root: they go last.
  for (const TemplateBand& b : bands)
    if (!placed.contains(b.element())) order.push_back(b);
  return order;
}

double printableWidth(const TemplatePage& page) {
  const double mm = page.paperWidthMm() - page.number(u"LeftMargin") - page.number(u"RightMargin");
  return reports::units::mmToPx(std::max(mm, 10.0));
}

std::vector<BandStrip> bandStrips(const TemplatePage& page) {
  const double width = printableWidth(page);
  std::vector<BandStrip> strips;
  double y = 0;
  for (const TemplateBand& band : bandsInOrder(page)) {
    BandStrip s{band, QRectF(0, y, width, kBandCaptionHeight), {}};
    s.area = QRectF(0, s.caption.bottom(), width, std::max(0.0, band.number(u"Height")));
    y = s.area.bottom();
    strips.push_back(s);
  }
  return strips;
}

int slotForNewBand(const TemplatePage& page, BandKind kind, const TemplateBand& after) {
  const std::vector<TemplateBand> order = bandsInOrder(page);
  const int n = int(order.size());
  const Rank rank = rankOf(kind);
  int begin = 0;
  while (begin < n && rankOf(order[size_t(begin)].kind()) < DataArea) ++begin;
  int end = begin;
  while (end < n && rankOf(order[size_t(end)].kind()) == DataArea) ++end;

  if (rank != DataArea) {
    int i = 0;
    while (i < n && rankOf(order[size_t(i)].kind()) <= rank) ++i;
    return i;
  }
  const auto data = {BandKind::MasterData, BandKind::DetailData, BandKind::SubdetailData};
  switch (kind) {
    case BandKind::Child: {
      const auto at = std::find(order.begin(), order.end(), after);
      if (at == order.end()) return end;
      // Behind the picked band's children, if it has some.
      const QHash<QString, TemplateBand> children = childrenByParent(page.bands());
      int i = int(at - order.begin());
      TemplateBand b = after;
      while (children.contains(b.name().toLower()) && i + 1 < n &&
             order[size_t(i + 1)] == children.value(b.name().toLower())) {
        b = order[size_t(++i)];
      }
      return i + 1;
    }
    case BandKind::GroupHeader: {
      // Innermost: after the groups there are, before the data's header and the data.
      const int at = firstIndexOf(
          order, begin, end,
          {BandKind::Header, BandKind::MasterData, BandKind::DetailData, BandKind::SubdetailData});
      return at >= 0 ? at : end;
    }
    case BandKind::Header: {
      const int at = firstIndexOf(order, begin, end, data);
      return at >= 0 ? at : end;
    }
    case BandKind::DetailData:
    case BandKind::SubdetailData:
    case BandKind::Footer: {
      const int at = lastIndexOf(order, begin, end, data);
      return at >= 0 ? at + 1 : end;
    }
    case BandKind::GroupFooter: {
      // Innermost: right after the data and its footer, before the outer groups' footers.
      const int at = lastIndexOf(
          order, begin, end,
          {BandKind::MasterData, BandKind::DetailData, BandKind::SubdetailData, BandKind::Footer});
      return at >= 0 ? at + 1 : end;
    }
    default:
      return end;
  }
}

TemplateBand addBandInOrder(TemplatePage& page, BandKind kind, const TemplateBand& after) {
  std::vector<TemplateBand> order = bandsInOrder(page);
  const int slot = slotForNewBand(page, kind, after);
  // In the file as well, before the band that will follow it.
  int fileIndex = -1;
  if (slot < int(order.size())) fileIndex = page.element()->indexOf(order[size_t(slot)].element());
  TemplateBand band = page.addBand(kind, QString(), fileIndex);
  band.setNumber(QStringLiteral("Left"), 0);
  band.setNumber(QStringLiteral("Width"), printableWidth(page));
  band.setNumber(QStringLiteral("Height"), kNewBandHeight);

  if (kind == BandKind::Child && !after.isNull()) {
    TemplateBand parent = after;
    const QHash<QString, TemplateBand> children = childrenByParent(page.bands());
    QSet<reports::XmlElement*> seen;
    while (children.contains(parent.name().toLower()) && !seen.contains(parent.element())) {
      seen.insert(parent.element());
      parent = children.value(parent.name().toLower());
    }
    parent.setProperty(QStringLiteral("Child"), band.name());
  }

  order.insert(order.begin() + slot, band);
  double y = 0;
  for (TemplateBand& b : order) {
    y += kBandCaptionHeight;
    setNumber(b, QStringLiteral("Top"), y);
    y += std::max(0.0, b.number(u"Height"));
  }
  return band;
}

void removeBandAndLinks(TemplatePage& page, const TemplateBand& band) {
  for (TemplateBand& b : page.bands())
    if (!(b == band) && b.property(u"Child").compare(band.name(), Qt::CaseInsensitive) == 0)
      b.removeProperty(u"Child");
  page.removeBand(band);
}

}  // namespace tw::designer
