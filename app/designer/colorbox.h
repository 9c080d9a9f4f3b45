#pragma once

#include <QColor>
#include <QComboBox>

namespace tw::designer {

// A choice among the common colours, with "Нет" for none where that is allowed; a colour that is
// not among them is listed as it is.
class ColorBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ColorBox(bool allowNone, QWidget* parent = nullptr);
  QColor color() const;
  void setColor(const QColor& color);

 signals:
  void colorPicked(const QColor& color);
};

}  // namespace tw::designer
