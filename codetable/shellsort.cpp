#include "shellsort.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "codetable/codegridmodel.h"
#include "core/formats.h"

namespace tw {

double numericKey(const QString& text) {
  return formats::parseNumber(text, nullptr);
}

void shellSortRows(CodeGridModel& grid, int keyColumn, int startInd, int endInd) {
  const int n = endInd - startInd;
  if (n < 1) return;
  // The passes run on keys and row numbers alone; the rows themselves move once at the end.
  std::vector<double> keys(std::size_t(n) + 1);
  std::vector<int> sources(keys.size());
  for (int i = 0; i <= n; ++i) {
    keys[i] = numericKey(grid.cell(keyColumn, startInd + i));
    sources[i] = startInd + i;
  }
  for (int gap = std::max(n / 2, 1); gap > 0; gap /= 2) {
    for (int i = gap; i <= n; ++i) {
      for (int j = i - gap; j >= 0 && keys[j] > keys[j + gap]; j -= gap) {
        std::swap(keys[j], keys[j + gap]);
        std::swap(sources[j], sources[j + gap]);
      }
    }
  }
  grid.permuteRows(startInd, sources);
}

}  // namespace tw
