#pragma once

#include <QPainter>
#include <QRectF>
#include <utility>
#include <vector>

#include "reports/template/templateitems.h"

namespace tw::designer {

// Paints objects with the engine's page painter, so they look as they will print, but with their
// texts as written (expressions in brackets). Frameless memos get a dotted outline; objects the
// engine does not draw, and pictures without an image, a placeholder. Rectangles are in the
// painter's units before scale, which is device units per template pixel.
void paintObjects(QPainter& painter,
                  const std::vector<std::pair<reports::TemplateObject, QRectF>>& objects,
                  double scale);

}  // namespace tw::designer
