#include "link/fiscal_days.h"

#include <array>

#include "link/json_value.h"
#include "link/regtime.h"

namespace tw::link {

namespace {

// A single record stands for an array of one; an empty answer for an empty array.
JsonValue parseRecords(const QString& answer) {
  if (answer.startsWith(QLatin1Char('['))) return parseJson(answer);
  return parseJson(QLatin1Char('[') + answer + QLatin1Char(']'));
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
  required(record, "valid", index);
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
    if (id > lastStoredDay) storeRow(readRecord(record, id, index), qry_z, zn);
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
  qint32 last = 0;
  for (const JsonValue& record : records.items()) {
    if (!record.isObject()) continue;
    const JsonValue* valid = record.member(u"valid");
    const JsonValue* id = record.member(u"id");
    qint32 n = 0;
    if (valid && valid->isNumber() && valid->text() == QLatin1String("1") && id &&
        jsonInt32(*id, &n))
      last = n;
  }
  return last;
}

}  // namespace tw::link
