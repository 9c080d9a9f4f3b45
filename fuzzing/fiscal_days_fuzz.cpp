// The fiscal-day update's store of an answer to "/cgi/tbl/FDay?s=", and the journal import's last
// closed day, against a scratch database. The first byte is the last stored day.
#include "fuzzing/fuzz_support.h"
#include "link/decode.h"
#include "link/fiscal_days.h"
#include "link/json_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  if (size == 0) return 0;
  static fuzz::NullHost host;
  const qint32 nn = data[0];
  const QString answer = link::DecodeUtf8Text(fuzz::handedOver(data + 1, size - 1));
  store::Query& qry_z = fuzz::ScratchStore::get().emptied(QStringLiteral("tb_z"));
  try {
    link::ParseComplJson_Z(answer, nn, qry_z, QStringLiteral("TK1"), host);
  } catch (const Error&) {
  }
  fuzz::require(qry_z.state() == store::Query::State::Browse, "no row is left half filled");
  fuzz::require(fuzz::ScratchStore::get().count(
                    QStringLiteral("select count(*) from tb_z where z <= %1").arg(nn)) == 0,
                "only days above the last stored one are stored");
  (void)link::lastClosedDay(answer);
  return 0;
}
