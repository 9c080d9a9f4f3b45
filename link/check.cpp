#include "link/check.h"

#include "link/decode.h"
#include "link/pattern.h"

namespace tw::link {

namespace {

const QString kMessagePattern = QStringLiteral("{\"e\":\"(.*?)\"}");
const QString kModelPattern = QStringLiteral("\"model\":\"(.*?)\"");
const QString kSerialPattern = QStringLiteral("\"serial\":\"(.*?)\",");

// One GET with its own client, logged before it is sent and after the answer arrives. Returns
// false when the request failed (the failure has been reported).
bool logged(LinkSession& session, const QString& path, QString* answer) {
  LinkHost& host = session.host();
  const ClientRelease release(session);
  try {
    HttpClient& client = session.httpsetup();
    host.log(QStringLiteral("Get запрос ") + path + QLatin1Char(' '));
    *answer = DecodeUtf8Text(client.get(path));
  } catch (const RequestError&) {
    reportConnectionFailure(host);
    return false;
  }
  host.log(*answer);
  return true;
}

}  // namespace

void подключитьClick(LinkSession& session, CheckLabels& labels) {
  LinkHost& host = session.host();
  host.switchOffGridEditing();
  labels.setLabel3(QStringLiteral("RRO"));
  host.processEvents();

  QString status;
  if (!logged(session, QStringLiteral("/cgi/status"), &status) || status.isEmpty()) return;
  QString state;
  if (!logged(session, QStringLiteral("/cgi/state"), &state)) return;

  labels.setLabelStat(QString());
  AnswerPattern(kMessagePattern).forEachMatch(state, [&](const QStringList& groups) {
    labels.setLabelStat(QStringLiteral("  сообщение ") + groups[1]);
  });
  AnswerPattern(kModelPattern).forEachMatch(state, [&](const QStringList& groups) {
    labels.setLabel1(groups[1]);
  });
  AnswerPattern(kSerialPattern).forEachMatch(state, [&](const QStringList& groups) {
    labels.setLabel3(groups[1]);
    session.setConnectedSerial(groups[1]);
  });
}

}  // namespace tw::link
