#pragma once

#include <QHash>
#include <QObject>
#include <vector>

namespace tw::store {
class Query;
}

namespace tw::dbctl {

// Holds the grids of some queries still while something moves the queries through all their
// rows (a report reading them): the grids neither follow nor mark each move, and catch up with
// the current row once the hold ends. Holds nest. UI thread only.
class ControlsHold {
 public:
  explicit ControlsHold(std::vector<store::Query*> queries);
  ~ControlsHold();
  ControlsHold(const ControlsHold&) = delete;
  ControlsHold& operator=(const ControlsHold&) = delete;

  static bool isHeld(const store::Query* query);

 private:
  std::vector<store::Query*> queries_;
};

// Tells the controls of a query that its last hold has ended.
class HoldRelease : public QObject {
  Q_OBJECT
 public:
  static HoldRelease& instance();

 signals:
  void released(tw::store::Query* query);
};

}  // namespace tw::dbctl
