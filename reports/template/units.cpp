#include "reports/template/units.h"

#include <QHash>
#include <cmath>

namespace tw::reports::units {

std::optional<double> parseNumber(QStringView text) {
  QString s = text.trimmed().toString();
  if (s.isEmpty()) return std::nullopt;
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = s.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

double number(QStringView text, double fallback) {
  return parseNumber(text).value_or(fallback);
}

QString numberText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
  return QString::number(value, 'g', 15);
}

bool boolean(QStringView text, bool fallback) {
  if (text.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (text.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  return fallback;
}

namespace {

// Delphi's colour constants; the system colours take the classic Windows scheme.
const QHash<QString, QRgb>& namedColors() {
  static const QHash<QString, QRgb> names = {
      {QStringLiteral("clblack"), 0x000000},        {QStringLiteral("clmaroon"), 0x800000},
      {QStringLiteral("clgreen"), 0x008000},        {QStringLiteral("clolive"), 0x808000},
      {QStringLiteral("clnavy"), 0x000080},         {QStringLiteral("clpurple"), 0x800080},
      {QStringLiteral("clteal"), 0x008080},         {QStringLiteral("clgray"), 0x808080},
      {QStringLiteral("clsilver"), 0xC0C0C0},       {QStringLiteral("clred"), 0xFF0000},
      {QStringLiteral("cllime"), 0x00FF00},         {QStringLiteral("clyellow"), 0xFFFF00},
      {QStringLiteral("clblue"), 0x0000FF},         {QStringLiteral("clfuchsia"), 0xFF00FF},
      {QStringLiteral("claqua"), 0x00FFFF},         {QStringLiteral("clwhite"), 0xFFFFFF},
      {QStringLiteral("clltgray"), 0xC0C0C0},       {QStringLiteral("cldkgray"), 0x808080},
      {QStringLiteral("clmoneygreen"), 0xC0DCC0},   {QStringLiteral("clskyblue"), 0xA6CAF0},
      {QStringLiteral("clcream"), 0xFFFBF0},        {QStringLiteral("clmedgray"), 0xA0A0A4},
      {QStringLiteral("clwindow"), 0xFFFFFF},       {QStringLiteral("clwindowtext"), 0x000000},
      {QStringLiteral("clbtnface"), 0xF0F0F0},      {QStringLiteral("clbtntext"), 0x000000},
      {QStringLiteral("clinfobk"), 0xFFFFE1},       {QStringLiteral("clhighlight"), 0x0078D7},
      {QStringLiteral("clhighlighttext"), 0xFFFFFF}};
  return names;
}

// System colours are 0xFF0000nn; nn indexes the Windows colour table.
QColor systemColor(quint32 index) {
  static const QRgb table[] = {0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464,
                               0x000000, 0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7,
                               0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF,
                               0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1};
  if (index < sizeof(table) / sizeof(table[0])) return QColor(table[index]);
  return QColor(Qt::black);
}

constexpr qint64 kNone = 0x1FFFFFFF;
constexpr qint64 kDefault = 0x20000000;

}  // namespace

QColor color(QStringView text, const QColor& fallback) {
  const QString t = text.trimmed().toString();
  if (t.isEmpty()) return fallback;
  if (t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0) return QColor();
  if (t.compare(QLatin1String("clDefault"), Qt::CaseInsensitive) == 0) return fallback;
  const auto named = namedColors().constFind(t.toLower());
  if (named != namedColors().constEnd()) return QColor(*named);
  bool ok = false;
  qint64 value = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
  if (!ok) return fallback;
  if (value == kNone) return QColor();
  if (value == kDefault) return fallback;
  if (value < 0) return systemColor(quint32(value) & 0xFF);
  const quint32 bgr = quint32(value);
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString colorText(const QColor& color) {
  if (!color.isValid()) return QString::number(kNone);
  return QString::number(quint32(color.red()) | (quint32(color.green()) << 8) |
                         (quint32(color.blue()) << 16));
}

}  // namespace tw::reports::units
