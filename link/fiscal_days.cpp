#include "link/fiscal_days.h"

#include <array>
#include <optional>

#include "link/bom.h"
#include "link/json_value.h"
#include "link/regtime.h"

namespace tw::link {

namespace {

// A single record stands for an array of one; an empty answer, and "{}" (no record to give), for
// an empty array.
JsonValue parseRecords(const QString& answer) {
  const QString text = withoutByteOrderMark(answer);
  if (text.startsWith(QLatin1Char('['))) return parseJson(text);
  if (text == QLatin1String("{}")) return parseJson(QStringLiteral("[]"));
  return parseJson(QLatin1Char('[') + text + QLatin1Char(']'));
}

// `valid` 1: a closed day; 0: the day still open, whose figures are not final yet.
enum class Validity { Closed, Open, Other };

Validity validity(const JsonValue& valid) {
  if (!valid.isNumber()) return Validity::Other;
  if (valid.text() == QLatin1String("1")) return Validity::Closed;
  if (valid.text() == QLatin1String("0")) return Validity::Open;
  return Validity::Other;
}

const char* const kTaxKeys[] = {"STax0", "STax1", "STax2", "STax3", "STax4",
                                "SRet0", "SRet1", "SRet2", "SRet3", "SRet4"};

struct DayRow {
  qint32 id = 0;
  QDateTime date;
  std::array<QString, 10> taxes;  // STax0..STax4, SRet0..SRet4
  qint32 receipts = 0;
  qint32 returns = 0;
};

const JsonValue& required(const JsonValue& record, const char* key, int index) {
  const JsonValue* v = record.member(QLatin1String(key));
  if (!v)
    throw AnswerError(
        QStringLiteral("Fiscal-day record %1 has no '%2'").arg(index).arg(QLatin1String(key)));
  return *v;
}

qint32 requiredInt(const JsonValue& record, const char* key, int index) {
  qint32 n = 0;
  if (!jsonInt32(required(record, key, index), &n))
    throw AnswerError(QStringLiteral("'%1' of fiscal-day record %2 is not a whole number")
                          .arg(QLatin1String(key))
                          .arg(index));
  return n;
}

// Every key is read before anything is written, so a faulty record leaves no row behind.
DayRow readRecord(const JsonValue& record, qint32 id, int index) {
  DayRow row;
  row.id = id;
  row.date = UtcToLocalDateTime(UnixSecondsToDateTime(requiredInt(record, "Date", index)));
  for (size_t i = 0; i < row.taxes.size(); ++i)
    row.taxes[i] = required(record, kTaxKeys[i], index).jsonText();
  row.receipts = requiredInt(record, "NChk", index);
  row.returns = requiredInt(record, "NRet", index);
  return row;
}

void storeRow(const DayRow& row, store::Query& q, const QString& zn) {
  q.append();
  try {
    q.FieldByName(QStringLiteral("zn")).setAsString(zn);
    q.FieldByName(QStringLiteral("z")).setAsInteger(row.id);
    q.FieldByName(QStringLiteral("data_z")).setAsDateTime(row.date);
    for (size_t i = 0; i < row.taxes.size(); ++i)
      q.FieldByName(QLatin1String(kTaxKeys[i])).setAsString(row.taxes[i]);
    q.FieldByName(QStringLiteral("NChk")).setAsInteger(row.receipts);
    q.FieldByName(QStringLiteral("NRet")).setAsInteger(row.returns);
    q.post();
  } catch (...) {
    q.cancel();
    throw;
  }
}

}  // namespace

void ParseComplJson_Z(const QString& answer, qint32 lastStoredDay, store::Query& qry_z,
                      const QString& zn, LinkHost& host) {
  host.log(QStringLiteral("ParseComplJson_Z"));
  const JsonValue records = parseRecords(answer);
  if (!records.isArray())
    throw AnswerError(QStringLiteral("The fiscal-day answer is not an array"));
  host.log(QStringLiteral("TJSONObject "));
  host.log(records.jsonText());
  host.log(QStringLiteral("joHdrAr.Count ") + QString::number(records.items().size()));
  int index = 0;
  for (const JsonValue& record : records.items()) {
    if (!record.isObject())
      throw AnswerError(QStringLiteral("Fiscal-day record %1 is not an object").arg(index));
    const qint32 id = requiredInt(record, "id", index);
    // A day still open is stored once it is closed, with its final figures: the next update asks
    // for the days after the last one stored.
    if (id > lastStoredDay && validity(required(record, "valid", index)) != Validity::Open)
      storeRow(readRecord(record, id, index), qry_z, zn);
    ++index;
  }
}

qint32 lastClosedDay(const QString& answer) {
  JsonValue records;
  try {
    records = parseRecords(answer);
  } catch (const AnswerError&) {
    return 0;
  }
  std::optional<qint32> lastClosed, lastOpen;
  for (const JsonValue& record : records.items()) {
    if (!record.isObject()) continue;
    const JsonValue* valid = record.member(u"valid");
    const JsonValue* id = record.member(u"id");
    qint32 n = 0;
    if (!valid || !id || !jsonInt32(*id, &n)) continue;
    const Validity v = validity(*valid);
    if (v == Validity::Closed) lastClosed = n;
    if (v == Validity::Open) lastOpen = n;
  }
  if (lastClosed) return *lastClosed;
  // A day can only have been opened once the one before it was closed.
  if (lastOpen && *lastOpen > 0) return *lastOpen - 1;
  return 0;
}

}  // namespace tw::link
