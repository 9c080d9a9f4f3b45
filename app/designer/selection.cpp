#include "app/designer/selection.h"

namespace tw::designer {

void Selection::setObjects(const QStringList& objects) {
  QStringList unique;
  for (const QString& o : objects)
    if (!unique.contains(o)) unique << o;
  if (unique == objects_ && band_.isEmpty()) return;
  objects_ = unique;
  band_.clear();
  emit changed();
}

void Selection::add(const QStringList& objects) {
  QStringList all = objects_;
  for (const QString& o : objects)
    if (!all.contains(o)) all << o;
  setObjects(all);
}

void Selection::toggle(const QString& object) {
  QStringList all = objects_;
  if (!all.removeOne(object)) all << object;
  setObjects(all);
}

void Selection::selectBand(const QString& band) {
  if (objects_.isEmpty() && band_ == band) return;
  objects_.clear();
  band_ = band;
  emit changed();
}

void Selection::clear() {
  if (isEmpty()) return;
  objects_.clear();
  band_.clear();
  emit changed();
}

}  // namespace tw::designer
