#include "tests/fake/recording_host.h"

namespace tw::test {

void RecordingHost::log(const QString& entry) {
  logEntries.append(entry);
  events.append(QStringLiteral("log: ") + entry);
}

void RecordingHost::message(const QString& text, const QString& title) {
  messages.append({text, title});
  events.append(QStringLiteral("message: %1: %2").arg(title, text));
}

void RecordingHost::processEvents() {
  ++processEventsCalls;
  events.append(QStringLiteral("processEvents"));
}

void RecordingHost::pause(int milliseconds) {
  pauses.append(milliseconds);
  events.append(QStringLiteral("pause: %1").arg(milliseconds));
}

void RecordingHost::switchOffGridEditing() {
  ++gridEditingOffCalls;
  events.append(QStringLiteral("gridEditingOff"));
}

}  // namespace tw::test
