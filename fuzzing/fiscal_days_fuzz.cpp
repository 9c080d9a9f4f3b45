// The fiscal-day update's store of an answer to "/cgi/tbl/FDay?s=", and the journal import's last
// closed day, against a scratch database. The first byte is the last stored day.
#include "fuzzing/fuzz_support.h"
#include "link/decode.h"
#include "link/fiscal_days.h"
#include "link/json_value.h"
#include "store/database.h"
#include "store/query.h"

namespace {

struct Scratch {
  tw::store::Database db;
  tw::store::Query qry_z{QStringLiteral("qry_z"), &db};
  Scratch() {
    db.open(tw::fuzz::scratchDatabaseFolder() + QStringLiteral("/bazes/bazess.db"));
    qry_z.setSQL(QStringLiteral("select * from tb_z"));
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

}  // namespace

// The scratch database is made before the first input, whose time is then its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  if (size == 0) return 0;
  Scratch& s = scratch();
  static fuzz::NullHost host;
  const qint32 nn = data[0];
  const QString answer = link::DecodeUtf8Text(fuzz::handedOver(data + 1, size - 1));
  s.db.exec(QStringLiteral("DELETE FROM tb_z"));
  s.qry_z.close();
  s.qry_z.open();
  try {
    link::ParseComplJson_Z(answer, nn, s.qry_z, QStringLiteral("TK1"), host);
  } catch (const Error&) {
  }
  fuzz::require(s.qry_z.state() == store::Query::State::Browse, "no row is left half filled");
  s.qry_z.close();
  s.qry_z.open();
  for (int i = 0; i < s.qry_z.recordCount(); ++i, s.qry_z.next())
    fuzz::require(s.qry_z.FieldByName(QStringLiteral("z")).asInteger() > nn,
                  "only days above the last stored one are stored");
  (void)link::lastClosedDay(answer);
  return 0;
}
