#pragma once

#include <QColor>
#include <QFont>

#include "reports/layout/prepared.h"
#include "reports/template/templateitems.h"

// How objects look. Reading goes through the engine, so the designer shows what prints; writing
// uses the attributes the format names (Font.*, Frame.Typ, Fill.BackColor or Color).
namespace tw::designer::style {

// The defaults of a new report: Arial with a character height of 13 pixels. Where Arial is not
// installed, the font system's metric-compatible sans draws it.
inline constexpr const char* kDefaultFontName = "Arial";
inline constexpr int kDefaultFontHeight = 13;
QFont defaultFont();

// An object's look as the engine prints it, its band's and page's fonts taken into account.
reports::ItemStyle effective(const reports::TemplateObject& object);

// Writes Font.Name, Font.Height (negative: the character height in pixels) and Font.Style, and
// makes the object use its own font.
void setFont(reports::TemplateItem& item, const QFont& font);
void setFontColor(reports::TemplateItem& item, const QColor& color);
// Frame.Typ bits: 1 left, 2 right, 4 top, 8 bottom; written as the file writes them already.
void setFrameSides(reports::TemplateItem& item, int sides);
// An invalid colour removes the fill.
void setFillColor(reports::TemplateItem& item, const QColor& color);

}  // namespace tw::designer::style
