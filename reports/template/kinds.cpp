#include "reports/template/kinds.h"

#include <array>
#include <utility>

namespace tw::reports {

namespace {

constexpr std::array<std::pair<BandKind, const char16_t*>, 14> kBands{{
    {BandKind::ReportTitle, u"TfrxReportTitle"},
    {BandKind::ReportSummary, u"TfrxReportSummary"},
    {BandKind::PageHeader, u"TfrxPageHeader"},
    {BandKind::PageFooter, u"TfrxPageFooter"},
    {BandKind::ColumnHeader, u"TfrxColumnHeader"},
    {BandKind::ColumnFooter, u"TfrxColumnFooter"},
    {BandKind::Header, u"TfrxHeader"},
    {BandKind::Footer, u"TfrxFooter"},
    {BandKind::MasterData, u"TfrxMasterData"},
    {BandKind::DetailData, u"TfrxDetailData"},
    {BandKind::SubdetailData, u"TfrxSubdetailData"},
    {BandKind::GroupHeader, u"TfrxGroupHeader"},
    {BandKind::GroupFooter, u"TfrxGroupFooter"},
    {BandKind::Child, u"TfrxChild"},
}};

constexpr std::array<std::pair<ObjectKind, const char16_t*>, 5> kObjects{{
    {ObjectKind::Memo, u"TfrxMemoView"},
    {ObjectKind::SysMemo, u"TfrxSysMemoView"},
    {ObjectKind::Line, u"TfrxLineView"},
    {ObjectKind::Shape, u"TfrxShapeView"},
    {ObjectKind::Picture, u"TfrxPictureView"},
}};

// Bands the engine does not lay out but that still hold objects.
constexpr std::array<const char16_t*, 4> kOtherBands{
    {u"TfrxOverlay", u"TfrxDataBand4", u"TfrxDataBand5", u"TfrxDataBand6"}};

}  // namespace

BandKind bandKindOf(QStringView className) {
  for (const auto& [kind, name] : kBands)
    if (className.compare(QStringView(name), Qt::CaseInsensitive) == 0) return kind;
  return BandKind::Unknown;
}

ObjectKind objectKindOf(QStringView className) {
  for (const auto& [kind, name] : kObjects)
    if (className.compare(QStringView(name), Qt::CaseInsensitive) == 0) return kind;
  return ObjectKind::Unknown;
}

QString bandClassName(BandKind kind) {
  for (const auto& [k, name] : kBands)
    if (k == kind) return QString::fromUtf16(name);
  return QString();
}

QString objectClassName(ObjectKind kind) {
  for (const auto& [k, name] : kObjects)
    if (k == kind) return QString::fromUtf16(name);
  return QString();
}

bool isBandClass(QStringView className) {
  if (bandKindOf(className) != BandKind::Unknown) return true;
  for (const char16_t* name : kOtherBands)
    if (className.compare(QStringView(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool isDataBand(BandKind kind) {
  return kind == BandKind::MasterData || kind == BandKind::DetailData ||
         kind == BandKind::SubdetailData;
}

}  // namespace tw::reports
