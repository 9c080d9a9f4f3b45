#include "link/codetable.h"

#include "link/decode.h"

namespace tw::link {

std::optional<QString> requestPluTable(LinkSession& session) {
  LinkHost& host = session.host();
  try {
    HttpClient& client = session.httpsetup();
    host.log(QStringLiteral("чтение кодов из РРО"));
    host.log(QStringLiteral("Get запрос /cgi/tbl/PLU"));
    return DecodeUtf8Text(client.get(QStringLiteral("/cgi/tbl/PLU")));
  } catch (const RequestError&) {
    reportConnectionFailure(host);
    return std::nullopt;
  }
}

void Button3Click(LinkSession& session) {
  LinkHost& host = session.host();
  const ClientRelease release(session);
  QString answer;
  try {
    HttpClient& client = session.httpsetup();
    client.setMethodOverride(QStringLiteral(" PUT"));
    session.attachAuthorization(client);
    answer = client.postForm(QStringLiteral("/cgi/tbl/PLU"), {QStringLiteral("[]")});
  } catch (const RequestError&) {
    reportConnectionFailure(host);
    return;
  }
  host.log(answer);
  host.log(QStringLiteral("ответ РРО:"));
  host.log(answer);
  host.message(QStringLiteral("завершено"), QStringLiteral("РРО «ТІЛВАЙЗ»"));
}

}  // namespace tw::link
