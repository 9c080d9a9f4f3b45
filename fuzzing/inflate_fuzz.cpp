// The inflate of the table description of GET "/cgi/tbl".
#include "fuzzing/fuzz_support.h"
#include "link/table_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const QByteArray answer = fuzz::bytes(data, size);
  const std::optional<QByteArray> inflated = link::inflateZlib(answer);
  const std::optional<qsizetype> position = link::barCodePosition(answer);
  fuzz::require(inflated.has_value() == position.has_value(), "both read the same stream");
  if (!inflated) return 0;
  fuzz::require(inflated->size() <= link::kMaxInflatedBytes, "inflating stops at its bound");
  fuzz::require(*position == inflated->indexOf("BarCode") + 1, "BarCode is found where it is");
  return 0;
}
