#include "link/ejourn.h"

#include <array>
#include <vector>

#include "link/bom.h"
#include "link/json_value.h"
#include "link/regtime.h"

namespace tw::link {

namespace {

struct SaleLineRow {
  QString code;
  double codeNumber = 0;
  QString name;
  double qty = 0, price = 0, sum = 0;
  QString tax;
};

struct DocumentRow {
  qint32 number = 0;
  QDateTime time;
  QString type;                 // empty: a document of another kind
  std::array<QString, 5> sums;  // sum_ch .. sum_ch5; null where no amount came
  std::vector<SaleLineRow> lines;
};

[[noreturn]] void fail(const QString& where, const QString& what) {
  throw AnswerError(where + QStringLiteral(": ") + what);
}

const JsonValue& required(const JsonValue& object, const char* key, const QString& where) {
  const JsonValue* v = object.member(QLatin1String(key));
  if (!v) fail(where, QStringLiteral("no '%1'").arg(QLatin1String(key)));
  return *v;
}

qint32 requiredInt(const JsonValue& object, const char* key, const QString& where) {
  const JsonValue& v = required(object, key, where);
  qint32 n = 0;
  if (!jsonInt32(v, &n))
    fail(where,
         QStringLiteral("'%1' is not a whole number: %2").arg(QLatin1String(key), v.jsonText()));
  return n;
}

double toNumber(const QString& text, const char* key, const QString& where) {
  bool ok = false;
  const double d = text.toDouble(&ok);
  if (!ok) fail(where, QStringLiteral("'%1' is not a number: %2").arg(QLatin1String(key), text));
  return d;
}

QDateTime localTime(const JsonValue& entry, const QString& where) {
  return UtcToLocalDateTime(UnixSecondsToDateTime(requiredInt(entry, "datetime", where)));
}

const JsonValue& objectValue(const JsonValue& v, const QString& where) {
  if (!v.isObject()) fail(where, QStringLiteral("not an object"));
  return v;
}

const std::vector<JsonValue>& arrayItems(const JsonValue& v, const QString& where) {
  if (!v.isArray()) fail(where, QStringLiteral("not an array"));
  return v.items();
}

// A return's quantity and sum are stored negative: the minus goes in front of the register's text.
SaleLineRow readSaleLine(const JsonValue& s, bool isReturn, const QString& where) {
  objectValue(s, where);
  SaleLineRow line;
  const JsonValue& code = required(s, "code", where);
  line.code = code.jsonText();
  bool ok = false;
  line.codeNumber = double(line.code.toLongLong(&ok));
  if (!ok) fail(where, QStringLiteral("'code' is not a whole number: %1").arg(line.code));
  const JsonValue& name = required(s, "name", where);
  if (!name.isString()) fail(where, QStringLiteral("'name' is not a string"));
  line.name = name.text();
  line.name.replace(QLatin1String("\\\""), QLatin1String("\""));
  line.name.replace(QLatin1String("\\/"), QLatin1String("/"));
  const QString sign = isReturn ? QStringLiteral("-") : QString();
  line.qty = toNumber(sign + required(s, "qty", where).jsonText(), "qty", where);
  line.price = toNumber(required(s, "price", where).jsonText(), "price", where);
  line.sum = toNumber(sign + required(s, "sum", where).jsonText(), "sum", where);
  line.tax = required(s, "tax", where).jsonText();
  return line;
}

// Payment form `no` 1 to 5 fills sum_ch .. sum_ch5; a later item of the same form replaces it.
void readPayment(const JsonValue& p, DocumentRow& doc, const QString& where) {
  objectValue(p, where);
  const qint32 no = requiredInt(p, "no", where);
  const QString sum = required(p, "sum", where).jsonText();
  if (no >= 1 && no <= 5) doc.sums[size_t(no - 1)] = sum;
}

void readItems(const JsonValue& entry, const char* key, bool isReturn, DocumentRow& doc,
               const QString& where) {
  const JsonValue* list = entry.member(QLatin1String(key));
  if (!list) return;
  const QString listWhere = where + QStringLiteral(", '%1'").arg(QLatin1String(key));
  int n = 0;
  for (const JsonValue& item : arrayItems(*list, listWhere)) {
    const QString itemWhere = listWhere + QStringLiteral(" item %1").arg(++n);
    objectValue(item, itemWhere);
    doc.type = isReturn ? QStringLiteral("Возврат") : QStringLiteral("Фиск.чек");
    if (const JsonValue* s = item.member(u"S"))
      doc.lines.push_back(readSaleLine(*s, isReturn, itemWhere + QStringLiteral(" 'S'")));
    if (const JsonValue* p = item.member(u"P"))
      readPayment(*p, doc, itemWhere + QStringLiteral(" 'P'"));
  }
}

// The whole document is read before anything of it is written.
DocumentRow readDocument(const JsonValue& entry, qint32 number) {
  const QString where = QStringLiteral("document %1").arg(number);
  DocumentRow doc;
  doc.number = number;
  doc.time = localTime(entry, where);
  if (const JsonValue* io = entry.member(u"IO")) {
    const auto& items = arrayItems(*io, where + QStringLiteral(", 'IO'"));
    if (items.empty()) fail(where, QStringLiteral("'IO' is empty"));
    const JsonValue& first = objectValue(items.front(), where + QStringLiteral(", 'IO' item 1"));
    if (const JsonValue* inner = first.member(u"IO")) {
      const QString innerWhere = where + QStringLiteral(", 'IO' item 1 'IO'");
      doc.sums[0] = required(objectValue(*inner, innerWhere), "sum", innerWhere).jsonText();
      doc.type = QStringLiteral("Вн/Вд");
    }
  }
  readItems(entry, "F", false, doc, where);
  readItems(entry, "R", true, doc, where);
  return doc;
}

// The fields written, looked up once per day.
struct Fields {
  explicit Fields(const JournalTarget& t)
      : di_chek(t.qry_ch.FieldByName(QStringLiteral("di_chek"))),
        type_ch(t.qry_ch.FieldByName(QStringLiteral("type_ch"))),
        data_ch(t.qry_ch.FieldByName(QStringLiteral("data_ch"))),
        z(t.qry_ch.FieldByName(QStringLiteral("z"))),
        sum_ch{&t.qry_ch.FieldByName(QStringLiteral("sum_ch")),
               &t.qry_ch.FieldByName(QStringLiteral("sum_ch2")),
               &t.qry_ch.FieldByName(QStringLiteral("sum_ch3")),
               &t.qry_ch.FieldByName(QStringLiteral("sum_ch4")),
               &t.qry_ch.FieldByName(QStringLiteral("sum_ch5"))},
        zn(t.qry_ch.FieldByName(QStringLiteral("zn"))),
        di_pr(t.qry_pr.FieldByName(QStringLiteral("di_pr"))),
        line_di_chek(t.qry_pr.FieldByName(QStringLiteral("di_chek"))),
        data_pr(t.qry_pr.FieldByName(QStringLiteral("data_pr"))),
        code_pr(t.qry_pr.FieldByName(QStringLiteral("code_pr"))),
        name_pr(t.qry_pr.FieldByName(QStringLiteral("name_pr"))),
        qty_pr(t.qry_pr.FieldByName(QStringLiteral("qty_pr"))),
        price_pr(t.qry_pr.FieldByName(QStringLiteral("price_pr"))),
        sum_pr(t.qry_pr.FieldByName(QStringLiteral("sum_pr"))),
        tax_pr(t.qry_pr.FieldByName(QStringLiteral("tax_pr"))),
        line_zn(t.qry_pr.FieldByName(QStringLiteral("zn"))) {}

  store::Field &di_chek, &type_ch, &data_ch, &z;
  std::array<store::Field*, 5> sum_ch;
  store::Field& zn;
  store::Field &di_pr, &line_di_chek, &data_pr, &code_pr, &name_pr, &qty_pr, &price_pr, &sum_pr,
      &tax_pr, &line_zn;
};

// Leaves no row half filled in either query when something fails.
class PendingRows {
 public:
  explicit PendingRows(const JournalTarget& t) : t_(t) {}
  ~PendingRows() {
    if (done_) return;
    if (t_.qry_pr.state() == store::Query::State::Insert) t_.qry_pr.cancel();
    if (t_.qry_ch.state() == store::Query::State::Insert) t_.qry_ch.cancel();
  }
  void done() { done_ = true; }

 private:
  const JournalTarget& t_;
  bool done_ = false;
};

// What the table's columns take, checked before the day's first row is written.
void checkSizes(const DocumentRow& doc, const Fields& f) {
  try {
    for (const SaleLineRow& line : doc.lines) {
      f.code_pr.checkSize(line.code);
      f.name_pr.checkSize(line.name);
      f.tax_pr.checkSize(line.tax);
    }
    for (size_t i = 0; i < doc.sums.size(); ++i)
      if (!doc.sums[i].isNull()) f.sum_ch[i]->checkSize(doc.sums[i]);
  } catch (const AnswerError&) {
    throw;
  } catch (const Error& e) {
    fail(QStringLiteral("document %1").arg(doc.number), e.text());
  }
}

void storeDocument(const DocumentRow& doc, qint32 day, const JournalTarget& t, Fields& f) {
  store::Transaction transaction(t.db);
  PendingRows pending(t);
  t.qry_ch.append();
  f.di_chek.setAsInteger(doc.number);
  f.data_ch.setAsDateTime(doc.time);
  f.z.setAsInteger(day);
  f.zn.setAsString(t.zn);
  for (const SaleLineRow& line : doc.lines) {
    t.qry_pr.append();
    f.line_di_chek.setAsInteger(doc.number);
    f.line_zn.setAsString(t.zn);
    f.data_pr.setAsDateTime(doc.time);
    f.code_pr.setAsString(line.code);
    f.di_pr.setAsFloat(line.codeNumber);
    f.name_pr.setAsString(line.name);
    f.qty_pr.setAsFloat(line.qty);
    f.price_pr.setAsFloat(line.price);
    f.sum_pr.setAsFloat(line.sum);
    f.tax_pr.setAsString(line.tax);
    t.qry_pr.post();
  }
  if (!doc.type.isEmpty()) f.type_ch.setAsString(doc.type);
  for (size_t i = 0; i < doc.sums.size(); ++i)
    if (!doc.sums[i].isNull()) f.sum_ch[i]->setAsString(doc.sums[i]);
  t.qry_ch.post();
  transaction.commit();
  pending.done();
}

}  // namespace

void ParseEjournJson(const QString& answer, qint32 lastStoredDocument, const JournalTarget& target,
                     LinkHost& host) {
  const JsonValue root = parseJson(withoutByteOrderMark(answer));
  const QString where = QStringLiteral("answer");
  objectValue(root, where);
  const qint32 day = requiredInt(root, "Z", where);
  const JsonValue& journal = required(root, "ejourn", where);
  const auto& entries = arrayItems(journal, QStringLiteral("'ejourn'"));
  Fields fields(target);

  if (entries.empty()) {
    PendingRows pending(target);
    target.qry_ch.append();
    fields.di_chek.setAsInteger(0);
    fields.z.setAsInteger(day);
    fields.type_ch.setAsString(QStringLiteral("данных нет"));
    fields.zn.setAsString(target.zn);
    host.log(QStringLiteral("NO = 0=") + journal.jsonText() + QStringLiteral("="));
    target.qry_ch.post();
    pending.done();
    return;
  }

  // The whole day is read and checked before its first row is written: an answer that cannot be
  // stored leaves its day unstored, so the next import asks for that day again.
  std::vector<DocumentRow> documents;
  qint64 lastSeen = 0;
  int index = 0;
  for (const JsonValue& entry : entries) {
    const QString entryWhere = QStringLiteral("'ejourn' element %1").arg(++index);
    objectValue(entry, entryWhere);
    if (!entry.member(u"DI")) continue;
    const qint32 number = requiredInt(entry, "DI", entryWhere);
    lastSeen = number;
    if (number <= lastStoredDocument) continue;
    documents.push_back(readDocument(entry, number));
    checkSizes(documents.back(), fields);
  }
  const JsonValue& last = entries.back();
  const bool closes = last.member(u"Z1") != nullptr;
  const QDateTime closingTime =
      closes ? localTime(last, QStringLiteral("closing element")) : QDateTime();

  for (const DocumentRow& doc : documents) {
    host.processEvents();
    storeDocument(doc, day, target, fields);
    // A return's lines are stored in its transaction; events wait until it is committed.
    if (doc.type == QStringLiteral("Возврат") && !doc.lines.empty()) host.processEvents();
  }

  if (closes) {
    PendingRows pending(target);
    target.qry_ch.append();
    fields.z.setAsInteger(day);
    fields.type_ch.setAsString(QStringLiteral("Z отчёт"));
    fields.data_ch.setAsDateTime(closingTime);
    fields.di_chek.setAsInteger(lastSeen + 1);
    fields.zn.setAsString(target.zn);
    target.qry_ch.post();
    pending.done();
    host.processEvents();
  }
}

}  // namespace tw::link
