#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "reports/layout/prepared.h"
#include "reports/layout/textmetrics.h"

namespace tw::reports {

// Writes the RTF of prepared pages: positioned paragraph frames for texts and pictures, drawing
// shapes for lines and shapes. Fonts and colours are collected first, as RTF wants its tables
// at the start.
class RtfWriter {
 public:
  explicit RtfWriter(const PreparedReport& report);

  // The document's start: header, font and colour tables, information.
  QByteArray header(const std::vector<int>& pages);
  // One page; pages after the first start a section of their own.
  QByteArray page(int index, bool first);
  static QByteArray footer() { return "}\n"; }

 private:
  void collect(const std::vector<int>& pages);
  int fontIndex(const QString& family) const { return fonts_.indexOf(family); }
  int colorIndex(const QColor& color) const { return colors_.value(color.rgb(), 0); }
  void text(QByteArray& out, const PreparedItem& item);
  void picture(QByteArray& out, const PreparedItem& item);
  void shape(QByteArray& out, const PreparedItem& item);
  QByteArray section(const PreparedPage& page) const;

  const PreparedReport& report_;
  QStringList fonts_;
  QHash<QRgb, int> colors_;
  QList<QRgb> colorOrder_;
  int shapeId_ = 1;
  MetricsCache metrics_;
};

// A text in RTF: control characters escaped, everything beyond ASCII as \u.
QByteArray rtfText(QStringView text);

}  // namespace tw::reports
