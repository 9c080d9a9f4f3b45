#include "app/dbctl/controlshold.h"

#include <QPointer>

#include "store/query.h"

namespace tw::dbctl {

namespace {

QHash<const store::Query*, int>& holds() {
  static QHash<const store::Query*, int> counts;
  return counts;
}

}  // namespace

ControlsHold::ControlsHold(std::vector<store::Query*> queries) : queries_(std::move(queries)) {
  for (store::Query* q : queries_)
    if (q) ++holds()[q];
}

ControlsHold::~ControlsHold() {
  for (store::Query* q : queries_) {
    if (!q || --holds()[q] > 0) continue;
    holds().remove(q);
    emit HoldRelease::instance().released(q);
  }
}

bool ControlsHold::isHeld(const store::Query* query) {
  return holds().contains(query);
}

HoldRelease& HoldRelease::instance() {
  static HoldRelease release;
  return release;
}

}  // namespace tw::dbctl
