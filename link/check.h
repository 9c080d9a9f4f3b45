#pragma once

#include <QString>

#include "link/session.h"

namespace tw::link {

// The top panel's labels that the register check writes.
class CheckLabels {
 public:
  virtual ~CheckLabels() = default;
  virtual void setLabel1(const QString& model) = 0;
  virtual void setLabel3(const QString& serial) = 0;
  virtual void setLabelStat(const QString& message) = 0;
};

// The register check (`подключитьClick`): asks the active register for "/cgi/status" and
// "/cgi/state", shows its model, serial and state message, and keeps the serial as the session's
// ConnectedSerial. A failed request gives the connection-failure report.
void подключитьClick(LinkSession& session, CheckLabels& labels);

}  // namespace tw::link
