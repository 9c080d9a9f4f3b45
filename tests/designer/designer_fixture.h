#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPointF>
#include <QTemporaryDir>
#include <memory>

#include "app/designer/designerwindow.h"
#include "app/designer/lookup.h"
#include "reports/template/reporttemplate.h"
#include "tests/support/scripted_dialogs.h"

namespace tw::designer::test {

// A template file of the designer's test data.
QByteArray fixture(const char* name);

// The designer open on a template, shown offscreen, with scripted boxes and a temporary folder.
class DesignerTest : public ::testing::Test {
 protected:
  // Opens the designer on the template; with an empty name on an empty report.
  void open(const char* fixtureName);
  void open(const reports::ReportTemplate& report);

  DesignDocument* document() const { return window->document(); }
  const reports::ReportTemplate& design() const;
  QByteArray xml() const;
  // An object's or band's attribute as a number.
  double number(const QString& item, const char* property) const;
  QString property(const QString& item, const char* property) const;
  QString bandOf(const QString& object) const;
  void trigger(const char* action);

  // Real mouse events on the design surface, in its widget coordinates.
  void press(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void moveTo(QPointF at);
  void release(QPointF at);
  void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  QPointF centreOf(const QString& object) const;

  tw::test::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  reports::ReportTemplate report;
  std::unique_ptr<DesignerWindow> window;
};

}  // namespace tw::designer::test
