// The code-table read: the decoded answer of GET "/cgi/tbl/PLU" parsed as the read's task does.
#include "fuzzing/fuzz_support.h"
#include "link/decode.h"
#include "link/plu_json.h"
#include "link/plu_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const QString astr = link::DecodeUtf8Text(fuzz::handedOver(data, size));
  std::atomic_bool stopped = false;
  int placed = 0;
  bool complete = false;
  link::ParsePluJson(
      astr,
      [&](link::PluHandOver&& step) {
        fuzz::require(!complete, "nothing follows the array's end");
        fuzz::require(step.first == (placed == 0), "the rows are made before the first records");
        fuzz::require(step.firstRow == placed + 1, "records are placed in order");
        for (const QStringList& row : step.rows)
          fuzz::require(row.size() == link::kPluColumns, "a record has nine cells");
        placed += int(step.rows.size());
        fuzz::require(placed < link::kPluGridRows, "records stay within the grid");
        fuzz::require(step.label >= placed - 1, "the label counts the elements");
        complete = step.complete;
      },
      stopped);
  return 0;
}
