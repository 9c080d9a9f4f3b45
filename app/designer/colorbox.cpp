#include "app/designer/colorbox.h"

#include <QPainter>
#include <QPixmap>

namespace tw::designer {

namespace {

QIcon swatch(const QColor& color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(color.isValid() ? color : QColor(Qt::white));
  QPainter p(&pixmap);
  p.setPen(Qt::gray);
  p.drawRect(0, 0, 13, 13);
  if (!color.isValid()) p.drawLine(0, 13, 13, 0);
  return QIcon(pixmap);
}

}  // namespace

ColorBox::ColorBox(bool allowNone, QWidget* parent) : QComboBox(parent) {
  if (allowNone) addItem(swatch(QColor()), QStringLiteral("Нет"), QColor());
  const std::pair<const char*, QRgb> colors[] = {
      {"Чёрный", 0x000000},       {"Белый", 0xFFFFFF},     {"Серый", 0x808080},
      {"Светло-серый", 0xC0C0C0}, {"Красный", 0xFF0000},   {"Тёмно-красный", 0x800000},
      {"Зелёный", 0x008000},      {"Салатовый", 0x00FF00}, {"Синий", 0x0000FF},
      {"Тёмно-синий", 0x000080},  {"Жёлтый", 0xFFFF00},    {"Оливковый", 0x808000},
      {"Голубой", 0x00FFFF},      {"Бирюзовый", 0x008080}, {"Лиловый", 0xFF00FF},
      {"Фиолетовый", 0x800080},   {"Кремовый", 0xFFFBF0},  {"Светло-голубой", 0xA6CAF0}};
  for (const auto& [name, rgb] : colors)
    addItem(swatch(QColor(rgb)), QString::fromUtf8(name), QColor(rgb));
  connect(this, &QComboBox::activated, this, [this] { emit colorPicked(color()); });
}

QColor ColorBox::color() const {
  return currentData().value<QColor>();
}

void ColorBox::setColor(const QColor& color) {
  for (int i = 0; i < count(); ++i) {
    const QColor c = itemData(i).value<QColor>();
    if (c.isValid() == color.isValid() && (!c.isValid() || c.rgb() == color.rgb())) {
      setCurrentIndex(i);
      return;
    }
  }
  addItem(swatch(color), color.name(), color);
  setCurrentIndex(count() - 1);
}

}  // namespace tw::designer
