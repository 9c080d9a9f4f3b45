#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace tw::reports {

// How an item looks; many items share one style.
struct ItemStyle {
  enum HAlign : quint8 { Left, Right, Center, Justify };
  enum VAlign : quint8 { Top, Bottom, Middle };
  enum Frame : quint8 { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };

  QString family = QStringLiteral("Arial");
  double pixelSize = 13;  // at 96 dpi
  bool bold = false, italic = false, underline = false, strikeOut = false;
  QColor color = Qt::black;
  HAlign hAlign = Left;
  VAlign vAlign = Top;
  bool wordWrap = true;
  int rotation = 0;  // 0, 90 or 270 degrees, counter-clockwise
  double gapX = 2, gapY = 1, lineSpacing = 2;
  QColor fill;  // invalid: none
  quint8 frame = 0;
  double frameWidth = 1;
  QColor frameColor = Qt::black;
  Qt::PenStyle frameStyle = Qt::SolidLine;

  bool operator==(const ItemStyle& o) const;
};
size_t qHash(const ItemStyle& style, size_t seed = 0);

// One thing placed on a page. Geometry is in pixels at 96 dpi from the page's top-left corner.
struct PreparedItem {
  enum class Kind : quint8 { Text, Line, Shape, Picture };
  enum class Shape : quint8 { Rectangle, RoundRectangle, Ellipse, Triangle, Diagonal1, Diagonal2 };
  enum class ValueKind : quint8 { None, Number, Date };
  enum Flags : quint8 { Clip = 1 };

  Kind kind = Kind::Text;
  // A text's typed value for spreadsheets: a number, or a date as days since 1899-12-30.
  ValueKind valueKind = ValueKind::None;
  quint8 flags = 0;
  Shape shape = Shape::Rectangle;
  int style = 0;
  // Text: the spreadsheet number format (PreparedReport::numberFormats), -1 for none.
  // Picture: the picture (PreparedReport::pictures).
  int extra = -1;
  // Lines run from the top-left to the bottom-right corner; the rectangle may be inverted.
  QRectF rect;
  // A text as laid out: its lines joined by '\n' and by the soft breaks of word wrap (see
  // splitLines in textmetrics.h).
  QString text;
  double number = 0;
};

struct PreparedPage {
  QSizeF sizeMm;
  QMarginsF marginsMm;
  int paperSize = 9;  // the format's paper number (9 = A4)
  bool landscape = false;
  std::vector<PreparedItem> items;
  QHash<int, QString> hints;  // by item index

  QSizeF sizePx() const;
};

// Prepared pages of positioned items shared by the preview, printing and the exports.
class PreparedReport {
 public:
  std::vector<PreparedPage> pages;
  std::vector<QImage> pictures;
  QStringList numberFormats;

  const ItemStyle& style(int index) const { return styles_[size_t(index)]; }
  int styleCount() const { return int(styles_.size()); }
  // The index of an equal style, added when new.
  int addStyle(const ItemStyle& style);
  int addNumberFormat(const QString& format);

 private:
  std::vector<ItemStyle> styles_;
  QHash<ItemStyle, int> styleIndex_;
  QHash<QString, int> formatIndex_;
};

}  // namespace tw::reports
