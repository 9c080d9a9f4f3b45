#include "link/plu_write.h"

#include "link/bom.h"
#include "link/codetable.h"
#include "link/plu_answers.h"
#include "link/plu_batches.h"
#include "link/table_description.h"

namespace tw::link {

namespace {

// Whether the register's table has a BarCode field; nullopt when the GET or
// the inflate failed (reported).
std::optional<bool> readBarCodeSupported(LinkSession& session) {
  LinkHost& host = session.host();
  const ClientRelease release(session);
  std::optional<qsizetype> position;
  try {
    HttpClient& client = session.httpsetup();
    host.log(QStringLiteral("Get запрос /cgi/tbl"));
    const QByteArray answer = client.getBytes(QStringLiteral("/cgi/tbl"));
    host.log(QStringLiteral("Декомпрессия"));
    position = barCodePosition(answer);
  } catch (const RequestError&) {
  }
  if (!position) {
    reportConnectionFailure(host);
    return std::nullopt;
  }
  host.log(QStringLiteral("BarCode = ") + QString::number(*position));
  return *position > 0;
}

// One POST attempt with a fresh client; nullopt when it failed. The client stays current, so its
// status line can be read.
std::optional<QString> postOnce(LinkSession& session, const QByteArray& body, bool existing) {
  HttpClient& client = session.httpsetup();
  session.attachAuthorization(client);
  if (existing) client.setMethodOverride(QStringLiteral(" PATCH"));
  try {
    return client.post(QStringLiteral("/cgi/tbl/PLU"), body);
  } catch (const RequestError&) {
    return std::nullopt;
  }
}

// The request procedure for one array of a batch. Returns false when the repeat failed too: the
// failure has been reported and the write ends.
bool postArray(LinkSession& session, const QString& array, bool existing, int lastRow,
               QStringList& CollectedAnswers) {
  LinkHost& host = session.host();
  const ClientRelease release(session);
  const QByteArray body = array.toUtf8();
  if (const std::optional<QString> answer = postOnce(session, body, existing)) {
    host.log(QStringLiteral("ответ") + session.client()->statusLine());
    host.log(QStringLiteral("загрузка ") + QString::number(lastRow));
    host.log(array);
    host.log(QStringLiteral("ответ РРО:"));
    const QString text = withoutByteOrderMark(*answer);
    host.log(text);
    CollectedAnswers.append(text);
    return true;
  }
  const QString status = session.client()->statusLine();
  host.log(QStringLiteral("ответ") + status);
  if (status == QLatin1String("HTTP/1.1 401 Unauthorized")) host.log(QStringLiteral("401"));
  host.pause(1000);
  session.releaseClient();
  // The repeat's answer is not collected: errors it reports stay out of the summary.
  if (postOnce(session, body, existing)) {
    host.log(QStringLiteral("повтор") + session.client()->statusLine());
    return true;
  }
  host.log(QStringLiteral("ERRROR повтор") + session.client()->statusLine());
  reportConnectionFailure(host);
  return false;
}

}  // namespace

void ЗаписатьClick(LinkSession& session, const CodeGridModel& grid,
                   const std::function<void(const QString& text)>& setLabel2) {
  LinkHost& host = session.host();
  setLabel2(QStringLiteral("0"));
  host.log(QStringLiteral("запись кодов РРО"));

  std::optional<QString> plu;
  {
    const ClientRelease release(session);
    plu = requestPluTable(session);
  }
  if (!plu) return;
  const QStringList codes = RegisterCodes(*plu);
  host.log(registerCodesLine(codes));

  const std::optional<bool> barCodeSupported = readBarCodeSupported(session);
  if (!barCodeSupported) return;

  PluWriteBatches batches(grid, codes, *barCodeSupported);
  // Each answer is kept apart, so each can be read as the JSON it is.
  QStringList CollectedAnswers;
  while (!batches.atEnd()) {
    const PluWriteBatch batch = batches.next();
    host.processEvents();
    setLabel2(QString::number(batch.lastRow));
    host.log(QStringLiteral(") s ") + batch.ExistingItems);
    host.log(QStringLiteral(" N ") + batch.NewItems);
    if (batch.NewItems != QLatin1String("]") &&
        !postArray(session, batch.NewItems, false, batch.lastRow, CollectedAnswers))
      return;
    if (batch.ExistingItems != QLatin1String("]") &&
        !postArray(session, batch.ExistingItems, true, batch.lastRow, CollectedAnswers))
      return;
  }

  QString summary = QStringLiteral("Записано по № ") + batches.LastWrittenCode() +
                    QStringLiteral(" ,") + batches.SkippedRows() + QStringLiteral("\r\n");
  host.log(QStringLiteral("    РРО   ") + CollectedAnswers.join(QString()));
  for (const QString& answer : std::as_const(CollectedAnswers))
    summary += pluWriteErrorLines(answer);
  host.message(summary, QStringLiteral("РРО «ТІЛВАЙЗ»"));
  host.log(summary);
  // The window keeps a fresh client for the active register after a write.
  session.httpsetup();
}

}  // namespace tw::link
