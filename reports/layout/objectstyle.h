#pragma once

#include "reports/layout/prepared.h"
#include "reports/template/templateitems.h"

namespace tw::reports {

// The font an element sets (Font.Name, Font.Height, Font.Style, Font.Color) over its parent's:
// an element takes its own font where it says ParentFont="False", or where it sets Font.*
// without saying ParentFont at all.
ItemStyle fontStyle(const TemplateItem& item, const ItemStyle& parent);
// Everything else of an object's look: alignment, word wrap, rotation, gaps, fill and frame.
ItemStyle objectStyle(const TemplateObject& object, const ItemStyle& font);
// The picture an object holds (Picture.PropData: BMP, PNG or JPEG); null when there is none or
// it cannot be read.
QImage objectPicture(const TemplateObject& object);

}  // namespace tw::reports
