// The sales page's name filter: an expression, and the names it is matched against. Input: the
// expression's pattern (or, after a first byte 0, a whole expression), a line feed, a name.
#include <vector>

#include "core/error.h"
#include "fuzzing/fuzz_support.h"
#include "store/rowfilter.h"

namespace {

// The meaning of the pattern, by dynamic programming over both texts.
bool reference(const QString& pattern, const QString& name) {
  const QString p = pattern.toCaseFolded(), t = name.toCaseFolded();
  std::vector<std::vector<char>> m(size_t(p.size()) + 1, std::vector<char>(size_t(t.size()) + 1));
  m[0][0] = 1;
  for (qsizetype i = 1; i <= p.size(); ++i) {
    const bool any = p[i - 1] == QLatin1Char('%') || p[i - 1] == QLatin1Char('*');
    for (qsizetype j = 0; j <= t.size(); ++j)
      m[i][j] = any ? m[i - 1][j] || (j > 0 && m[i][j - 1])
                    : j > 0 && m[i - 1][j - 1] && p[i - 1] == t[j - 1];
  }
  return m[p.size()][t.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  if (size == 0 || size > 4096) return 0;
  const bool whole = data[0] == 0;
  const QString input = QString::fromUtf8(fuzz::bytes(data + whole, size - whole));
  const qsizetype cut = input.indexOf(QLatin1Char('\n'));
  const QString first = cut < 0 ? input : input.left(cut);
  const QString name = cut < 0 ? QString() : input.mid(cut + 1);
  if (whole) {
    try {
      store::RowFilter::parse(first).matches(name);
    } catch (const Error&) {
    }
    return 0;
  }
  const QString expression = QStringLiteral("name_pr  LIKE '") +
                             QString(first).replace(QLatin1Char('\''), QLatin1String("''")) +
                             QLatin1Char('\'');
  const bool matches = store::RowFilter::parse(expression).matches(name);
  fuzz::require(matches == reference(first, name), "the filter matches as its pattern means",
                expression + QStringLiteral(" / ") + name);
  return 0;
}
