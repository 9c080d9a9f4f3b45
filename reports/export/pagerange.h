#pragma once

#include <QString>
#include <vector>

namespace tw::reports {

// The pages a range text names, as indexes from 0 in ascending order: "" or "all" for all, else
// numbers and ranges separated by commas ("1,3-5", "7-" to the end). Pages past the last are
// left out. Throws tw::Error for a text that is no range or names no page.
std::vector<int> pageRange(const QString& text, int pageCount);

}  // namespace tw::reports
