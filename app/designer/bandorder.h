#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "reports/template/templateitems.h"

namespace tw::designer {

// Bands are drawn as strips, each under a caption, one after the other in the order the engine
// lays them out: title, page header and column header first, the data area in the order of the
// bands' Top, column footer, summary and page footer last. A child band follows its parent.
inline constexpr double kBandCaptionHeight = 20;

struct BandStrip {
  reports::TemplateBand band;
  QRectF caption;  // in page coordinates: the printable area's top-left is (0, 0)
  QRectF area;     // the band itself; its objects' Left and Top count from area's top-left
};

std::vector<reports::TemplateBand> bandsInOrder(const reports::TemplatePage& page);
// Strips of a page's bands in order, as wide as the printable area.
std::vector<BandStrip> bandStrips(const reports::TemplatePage& page);
double printableWidth(const reports::TemplatePage& page);

// Where a new band of a kind belongs among the bands in order (an index into bandsInOrder);
// after is the band the user picked, if any, which a child band follows.
int slotForNewBand(const reports::TemplatePage& page, reports::BandKind kind,
                   const reports::TemplateBand& after);
// Adds a band of a kind in its slot, sized to the printable width, and writes every band's Top
// so the order holds; a child band is attached to the picked band.
reports::TemplateBand addBandInOrder(reports::TemplatePage& page, reports::BandKind kind,
                                     const reports::TemplateBand& after);
// Removes a band with its objects; a parent that named it as its child forgets it.
void removeBandAndLinks(reports::TemplatePage& page, const reports::TemplateBand& band);

}  // namespace tw::designer
