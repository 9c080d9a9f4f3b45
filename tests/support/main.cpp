#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <memory>

// One main for every test binary: a QApplication exists (offscreen when there is no display), so
// widget tests and event-loop tests can run in any binary.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tillwise"));
  return RUN_ALL_TESTS();
}
