#pragma once

#include <QObject>
#include <QStringList>

namespace tw::designer {

// What the user picked on the page: objects by name, the first one leading (alignment and
// same-size follow it), or one band.
class Selection : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const QStringList& objects() const { return objects_; }
  QString primary() const { return objects_.value(0); }
  const QString& band() const { return band_; }
  bool isEmpty() const { return objects_.isEmpty() && band_.isEmpty(); }
  bool contains(const QString& object) const { return objects_.contains(object); }

  void setObjects(const QStringList& objects);
  void add(const QStringList& objects);
  void toggle(const QString& object);
  void selectBand(const QString& band);
  void clear();
  // Drops what the predicate says no longer exists.
  template <typename Exists>
  void prune(Exists exists) {
    QStringList kept;
    for (const QString& o : objects_)
      if (exists(o, false)) kept << o;
    const QString band = band_.isEmpty() || exists(band_, true) ? band_ : QString();
    if (kept != objects_ || band != band_) {
      objects_ = kept;
      band_ = band;
      emit changed();
    }
  }

 signals:
  void changed();

 private:
  QStringList objects_;
  QString band_;
};

}  // namespace tw::designer
