#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

#include "link/host.h"

namespace tw::test {

// A window for register operations: it hands out the register's address and password and
// records, in order, everything an operation asks of it. Pauses are recorded, not slept.
class RecordingHost : public link::LinkHost {
 public:
  QString ip;
  QString password;

  QStringList logEntries;
  QList<QPair<QString, QString>> messages;  // text, title
  QList<int> pauses;
  int processEventsCalls = 0;
  int gridEditingOffCalls = 0;
  // Every call as one line: "log: <entry>", "message: <title>: <text>", "pause: <ms>",
  // "processEvents", "gridEditingOff".
  QStringList events;

  void log(const QString& entry) override;
  void message(const QString& text, const QString& title) override;
  void processEvents() override;
  void pause(int milliseconds) override;
  QString registerIp() const override { return ip; }
  QString registerPassword() const override { return password; }
  void switchOffGridEditing() override;
};

}  // namespace tw::test
