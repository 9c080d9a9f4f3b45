#include "tests/designer/designer_fixture.h"

#include <QFile>
#include <QMouseEvent>
#include <QTest>

#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/lookup.h"

namespace tw::designer::test {

QByteArray fixture(const char* name) {
  // The designer's own, or the engine's.
  for (const char* folder : {TW_DESIGNER_FIXTURES, TW_REPORT_FIXTURES}) {
    QFile f(QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name));
    if (f.open(QIODevice::ReadOnly)) return f.readAll();
  }
  ADD_FAILURE() << "no fixture " << name;
  return {};
}

void DesignerTest::open(const char* fixtureName) {
  const QString path = dir.filePath(QLatin1String(fixtureName));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(fixture(fixtureName));
  f.close();
  open(reports::ReportTemplate::load(path));
}

void DesignerTest::open(const reports::ReportTemplate& r) {
  report = r;
  window = std::make_unique<DesignerWindow>(report, std::vector<reports::ReportDataset*>{});
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

const reports::ReportTemplate& DesignerTest::design() const {
  return document()->report();
}

QByteArray DesignerTest::xml() const {
  return design().toXml();
}

double DesignerTest::number(const QString& item, const char* property) const {
  const FoundObject o = findObject(design(), item);
  if (!o.isNull()) return o.object.number(QString::fromLatin1(property));
  return findBand(design(), item).band.number(QString::fromLatin1(property));
}

QString DesignerTest::property(const QString& item, const char* property) const {
  const FoundObject o = findObject(design(), item);
  if (!o.isNull()) return o.object.property(QString::fromLatin1(property));
  return findBand(design(), item).band.property(QString::fromLatin1(property));
}

QString DesignerTest::bandOf(const QString& object) const {
  return findObject(design(), object).band.name();
}

void DesignerTest::trigger(const char* action) {
  QAction* a = window->action(QLatin1String(action));
  ASSERT_NE(a, nullptr) << action;
  a->trigger();
}

namespace {

void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}

}  // namespace

void DesignerTest::press(QPointF at, Qt::KeyboardModifiers modifiers) {
  send(window->surface(), QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
}

void DesignerTest::moveTo(QPointF at) {
  send(window->surface(), QEvent::MouseMove, at, Qt::LeftButton, Qt::NoModifier);
}

void DesignerTest::release(QPointF at) {
  send(window->surface(), QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
}

void DesignerTest::drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
  press(from, modifiers);
  moveTo((from + to) / 2);
  moveTo(to);
  release(to);
}

void DesignerTest::click(QPointF at, Qt::KeyboardModifiers modifiers) {
  press(at, modifiers);
  release(at);
}

void DesignerTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window->surface(), key, modifiers);
}

QPointF DesignerTest::centreOf(const QString& object) const {
  return window->surface()->objectRect(object).center();
}

}  // namespace tw::designer::test
