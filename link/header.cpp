#include "link/header.h"

#include "link/bom.h"
#include "link/decode.h"
#include "link/pattern.h"

namespace tw::link {

QString readHeaderText(LinkSession& session) {
  const ClientRelease release(session);
  HttpClient& client = session.httpsetup();
  const QString answer =
      withoutByteOrderMark(DecodeUtf8Text(client.get(QStringLiteral("/cgi/tbl/Hdr"))));
  QString text;
  AnswerPattern(QStringLiteral("{\"id\":(.*?),\"Param\":(.*?),\"Line\":\"(.*?)\"}"))
      .forEachMatch(answer,
                    [&](const QStringList& groups) { text += groups[3] + QStringLiteral("\r\n"); });
  session.host().log(text);
  return text;
}

void registerComputer(LinkSession& session, bool cancel) {
  LinkHost& host = session.host();
  const ClientRelease release(session);
  const QString path =
      cancel ? QStringLiteral("/cgi/proc/register?clear") : QStringLiteral("/cgi/proc/register");
  try {
    HttpClient& client = session.httpsetup();
    host.log(QStringLiteral("проверка связи с рро"));
    host.log(QStringLiteral("Get запрос ") + path + QLatin1Char(' '));
    DecodeUtf8Text(client.get(path));
  } catch (const RequestError&) {
    reportConnectionFailure(host);
    return;
  }
  HttpClient& client = session.httpsetup();
  host.log(QStringLiteral("Get запрос /cgi/tbl/whiteIP "));
  const QString list = DecodeUtf8Text(client.get(QStringLiteral("/cgi/tbl/whiteIP")));
  host.log(list);
  host.message(list, QStringLiteral("РРО «ТІЛВАЙЗ»"));
}

}  // namespace tw::link
