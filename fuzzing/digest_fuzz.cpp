// The Digest challenge: the values of WWW-Authenticate headers, one per line of the input.
#include <algorithm>

#include "fuzzing/fuzz_support.h"
#include "link/digest.h"

namespace {

bool hasControl(const QByteArray& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 0 && c < ' ') || c == 127; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const QList<QByteArray> values = fuzz::bytes(data, size).split('\n');
  for (const link::digest::Challenge& c : link::digest::parseChallenges(values)) {
    if (c.controlCharacters) continue;
    fuzz::require(!hasControl(c.realm) && !hasControl(c.nonce) && !hasControl(c.opaque) &&
                      !hasControl(c.algorithm),
                  "an answerable challenge holds no control character");
    const std::optional<QByteArray> qop = link::digest::chooseQop(c);
    if (!qop || !link::digest::algorithmSupported(c)) continue;
    const QByteArray header = link::digest::authorization(c, {"1", "pw", "GET", "/cgi/state", {}},
                                                          *qop, "00000001", "0a1b2c3d");
    fuzz::require(!hasControl(header), "the Authorization header is one clean line",
                  QString::fromLatin1(header));
  }
  return 0;
}
