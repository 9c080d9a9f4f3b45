#include "tests/journal/model_register.h"

#include <QDateTime>
#include <QMutexLocker>

namespace tw::test {

namespace {

constexpr qint64 kBase = 1500000000;

qint64 documentTime(int number) {
  return kBase + 60 * qint64(number);
}

QString localText(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

enum class Kind { Receipt, Return, Deposit };

Kind kindOf(int number) {
  switch (number % 3) {
    case 1:
      return Kind::Receipt;
    case 2:
      return Kind::Return;
    default:
      return Kind::Deposit;
  }
}

QByteArray entry(int number) {
  const QByteArray head = R"({"DI":)" + QByteArray::number(number) + R"(,"datetime":)" +
                          QByteArray::number(documentTime(number));
  switch (kindOf(number)) {
    case Kind::Receipt:
      return head +
             R"(,"F":[{"S":{"code":101,"name":"Хліб","qty":1,"price":2.50,"sum":2.50,"tax":1}},)"
             R"({"S":{"code":202,"name":"Сік","qty":2,"price":1.25,"sum":2.50,"tax":2}},)"
             R"({"P":{"no":1,"sum":5.00}}]})";
    case Kind::Return:
      return head +
             R"(,"R":[{"S":{"code":303,"name":"Молоко","qty":1,"price":3.50,"sum":3.50,"tax":1}}]})";
    case Kind::Deposit:
      return head + R"(,"IO":[{"IO":{"sum":100.00}}]})";
  }
  return {};
}

struct Counts {
  int receipts = 0;
  int returns = 0;
};

Counts countsOf(const QList<int>& documents) {
  Counts c;
  for (int n : documents) {
    if (kindOf(n) == Kind::Receipt) ++c.receipts;
    if (kindOf(n) == Kind::Return) ++c.returns;
  }
  return c;
}

}  // namespace

const char* const ModelRegister::kDaysSql =
    "SELECT z, data_z, STax0, SRet0, NChk, NRet FROM tb_z WHERE zn = 'TK1' ORDER BY z, id_zn";
const char* const ModelRegister::kDocumentsSql =
    "SELECT z, di_chek, type_ch, data_ch, sum_ch FROM tb_ch WHERE zn = 'TK1' "
    "ORDER BY z, di_chek, id_ch";
const char* const ModelRegister::kLinesSql =
    "SELECT di_chek, code_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, data_pr FROM tb_pr "
    "WHERE zn = 'TK1' ORDER BY di_chek, pr";

void ModelRegister::addDocuments(Day& day, int count) {
  for (int i = 0; i < count; ++i) day.documents << ++lastNumber_;
}

void ModelRegister::closeDay(int documents) {
  QMutexLocker lock(&mutex_);
  if (days_.isEmpty() || days_.last().closed) days_.append(Day{.z = int(days_.size()) + 1});
  Day& day = days_.last();
  addDocuments(day, documents);
  if (!day.documents.isEmpty() && options_.closingHasNumber) day.zEntry = ++lastNumber_;
  day.closed = true;
}

void ModelRegister::openDay(int documents) {
  QMutexLocker lock(&mutex_);
  days_.append(Day{.z = int(days_.size()) + 1});
  addDocuments(days_.last(), documents);
}

qint64 ModelRegister::closingTime(const Day& day) const {
  const int last = day.documents.isEmpty() ? 0 : day.documents.last();
  return documentTime(last) + 30;
}

QByteArray ModelRegister::record(const Day& day) const {
  const auto [receipts, returns] = countsOf(day.documents);
  return R"({"id":)" + QByteArray::number(day.z) + R"(,"valid":)" + (day.closed ? "1" : "0") +
         R"(,"Date":)" + QByteArray::number(closingTime(day)) + R"(,"STax0":)" +
         QByteArray::number(receipts * 5) + R"(.00,"STax1":0,"STax2":0,"STax3":0,"STax4":0,)" +
         R"("SRet0":)" + QByteArray::number(returns * 3.5, 'f', 2) +
         R"(,"SRet1":0,"SRet2":0,"SRet3":0,"SRet4":0,"NChk":)" + QByteArray::number(receipts) +
         R"(,"NRet":)" + QByteArray::number(returns) + "}";
}

QByteArray ModelRegister::journal(const Day& day) const {
  QByteArrayList entries;
  for (int n : day.documents) entries << entry(n);
  if (day.closed && !day.documents.isEmpty()) {
    const QByteArray number =
        day.zEntry ? R"("DI":)" + QByteArray::number(day.zEntry) + "," : QByteArray();
    entries << "{" + number + R"("datetime":)" + QByteArray::number(closingTime(day)) +
                   R"(,"Z1":{}})";
  }
  return R"({"Z":)" + QByteArray::number(day.z) + R"(,"ejourn":[)" + entries.join(',') + "]}";
}

QByteArray ModelRegister::answer(const QByteArray& target) const {
  if (target == "/cgi/status") return R"({"dev":1})";
  if (target == "/cgi/state") return R"({"model":"QZ-L714","serial":"TK1","time":1})";
  QByteArrayList records;
  if (target == "/cgi/tbl/FDay?s=-1") {
    const bool open = !days_.isEmpty() && !days_.last().closed;
    for (auto it = days_.rbegin(); it != days_.rend() && records.isEmpty(); ++it)
      if (it->closed || (open && options_.openInLastDayAnswer)) records << record(*it);
  } else if (target.startsWith("/cgi/tbl/FDay?s=")) {
    const int after = target.mid(16).toInt();
    for (const Day& day : days_)
      if (day.z > after && (day.closed || options_.openInFullAnswer)) records << record(day);
  } else if (target.startsWith("/cgi/ejourn?Z=")) {
    const int z = target.mid(14).toInt();
    for (const Day& day : days_)
      if (day.z == z) return journal(day);
    return {};
  } else {
    return {};
  }
  return records.isEmpty() ? QByteArray("{}") : "[" + records.join(',') + "]";
}

void ModelRegister::serve(FakeRegister& reg) {
  reg.setResponder(
      [this](const ReceivedRequest& r) -> std::optional<FakeAnswer> { return respond(r); });
}

FakeAnswer ModelRegister::respond(const ReceivedRequest& r) const {
  QMutexLocker lock(&mutex_);
  const QByteArray body = answer(r.target);
  if (body.isNull()) return FakeAnswer{.status = 404};
  return FakeAnswer::ok((options_.byteOrderMark ? "\xEF\xBB\xBF" : "") + body);
}

QStringList ModelRegister::expectedDays() const {
  QMutexLocker lock(&mutex_);
  QStringList rows;
  for (const Day& day : days_) {
    if (!day.closed) continue;
    const auto [receipts, returns] = countsOf(day.documents);
    rows << QStringLiteral("%1|%2|%3.00|%4|%5|%6")
                .arg(day.z)
                .arg(localText(closingTime(day)))
                .arg(receipts * 5)
                .arg(QString::number(returns * 3.5, 'f', 2))
                .arg(receipts)
                .arg(returns);
  }
  return rows;
}

QStringList ModelRegister::expectedDocuments() const {
  QMutexLocker lock(&mutex_);
  QStringList rows;
  for (const Day& day : days_) {
    if (!day.closed) continue;
    const QString z = QString::number(day.z);
    if (day.documents.isEmpty()) {
      rows << z + QStringLiteral("|0|данных нет||");
      continue;
    }
    for (int n : day.documents) {
      const QString head = z + QLatin1Char('|') + QString::number(n) + QLatin1Char('|');
      const QString time = localText(documentTime(n));
      switch (kindOf(n)) {
        case Kind::Receipt:
          rows << head + QStringLiteral("Фиск.чек|") + time + QStringLiteral("|5.00");
          break;
        case Kind::Return:
          rows << head + QStringLiteral("Возврат|") + time + QLatin1Char('|');
          break;
        case Kind::Deposit:
          rows << head + QStringLiteral("Вн/Вд|") + time + QStringLiteral("|100.00");
          break;
      }
    }
    // The Z report's own entry is a document of another kind; the closing row follows the last
    // number of the day.
    const QString closing = localText(closingTime(day));
    const int last = day.zEntry ? day.zEntry : day.documents.last();
    if (day.zEntry) rows << QStringLiteral("%1|%2||%3|").arg(z).arg(day.zEntry).arg(closing);
    rows << QStringLiteral("%1|%2|Z отчёт|%3|").arg(z).arg(last + 1).arg(closing);
  }
  return rows;
}

QStringList ModelRegister::expectedLines() const {
  QMutexLocker lock(&mutex_);
  QStringList rows;
  for (const Day& day : days_) {
    if (!day.closed) continue;
    for (int n : day.documents) {
      const QString number = QString::number(n);
      const QString time = localText(documentTime(n));
      if (kindOf(n) == Kind::Receipt) {
        rows << number + QStringLiteral("|101|Хліб|1.0|2.5|2.5|1|") + time;
        rows << number + QStringLiteral("|202|Сік|2.0|1.25|2.5|2|") + time;
      } else if (kindOf(n) == Kind::Return) {
        rows << number + QStringLiteral("|303|Молоко|-1.0|3.5|-3.5|1|") + time;
      }
    }
  }
  return rows;
}

}  // namespace tw::test
