// The journal import's store of one day's answer to "/cgi/ejourn?Z=" against a scratch database.
// The first byte is the last stored document number. A day is stored in whole documents or not at
// all: an answer that cannot be stored stores nothing, and each stored document has every sale
// line of its entries.
#include <QMap>

#include "fuzzing/fuzz_support.h"
#include "link/decode.h"
#include "link/ejourn.h"
#include "link/json_value.h"

namespace {

// The sale lines the answer gives each document number above the last stored one.
QMap<qint64, int> expectedLines(const tw::link::JsonValue& root, qint32 lastStored) {
  QMap<qint64, int> lines;
  const tw::link::JsonValue* journal = root.member(u"ejourn");
  for (const tw::link::JsonValue& entry : journal->items()) {
    const tw::link::JsonValue* di = entry.member(u"DI");
    if (!di) continue;
    const qint64 number = di->text().toLongLong();
    if (number <= lastStored) continue;
    int count = 0;
    for (const char16_t* key : {u"F", u"R"})
      if (const tw::link::JsonValue* list = entry.member(key))
        for (const tw::link::JsonValue& item : list->items()) count += item.member(u"S") != nullptr;
    lines[number] += count;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  if (size == 0) return 0;
  fuzz::ScratchStore& s = fuzz::ScratchStore::get();
  static fuzz::NullHost host;
  const qint32 lastStored = data[0];
  const QString answer = link::DecodeUtf8Text(fuzz::handedOver(data + 1, size - 1));
  store::Query& qry_ch = s.emptied(QStringLiteral("tb_ch"));
  store::Query& qry_pr = s.emptied(QStringLiteral("tb_pr"));
  bool stored = true;
  bool answerRefused = false;
  try {
    link::ParseEjournJson(answer, lastStored, {s.db, qry_ch, qry_pr, QStringLiteral("TK1")}, host);
  } catch (const link::AnswerError&) {
    stored = false;
    answerRefused = true;
  } catch (const Error&) {
    stored = false;
  }
  fuzz::require(qry_ch.state() == store::Query::State::Browse &&
                    qry_pr.state() == store::Query::State::Browse,
                "no row is left half filled");
  if (answerRefused)
    fuzz::require(s.count(QStringLiteral("select count(*) from tb_ch")) == 0 &&
                      s.count(QStringLiteral("select count(*) from tb_pr")) == 0,
                  "an answer that cannot be stored stores nothing");
  fuzz::require(s.count(QStringLiteral("select count(*) from tb_pr where di_chek not in "
                                       "(select di_chek from tb_ch)")) == 0,
                "no sale line without its document");
  if (!stored) return 0;
  const QMap<qint64, int> lines = expectedLines(link::parseJson(answer), lastStored);
  for (auto it = lines.begin(); it != lines.end(); ++it)
    fuzz::require(
        s.count(QStringLiteral("select count(*) from tb_pr where di_chek = %1").arg(it.key())) ==
            it.value(),
        "a stored document has all its lines", QString::number(it.key()));
  return 0;
}
