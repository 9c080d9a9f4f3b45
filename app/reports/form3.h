#pragma once

#include <QWidget>

namespace tw {

// The report window: created hidden at start, shown by the report launchers.
class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
};

}  // namespace tw
