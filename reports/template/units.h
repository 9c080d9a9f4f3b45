#pragma once

#include <QColor>
#include <QString>
#include <QStringView>
#include <optional>

// The template format's units and value texts.
namespace tw::reports::units {

// Positions and sizes are pixels at 96 dpi; paper and margins are millimetres.
inline constexpr double kPixelsPerMm = 96.0 / 25.4;
inline double mmToPx(double mm) {
  return mm * kPixelsPerMm;
}
inline double pxToMm(double px) {
  return px / kPixelsPerMm;
}

// A number written with ',' or '.' as decimal separator (files carry the writer's locale);
// nothing when the text is not a number.
std::optional<double> parseNumber(QStringView text);
double number(QStringView text, double fallback);
// The shortest text that reads back as the same number, '.' as decimal separator.
QString numberText(double value);

// "True"/"False" as the format writes them; anything else gives the fallback.
bool boolean(QStringView text, bool fallback);
inline QString booleanText(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A colour as the format stores it: a decimal 0x00BBGGRR, a named constant (clRed), or a system
// colour (negative). clNone, and the fallback for a text that is none of these, is invalid.
QColor color(QStringView text, const QColor& fallback);
QString colorText(const QColor& color);

}  // namespace tw::reports::units
