#pragma once

#include <QString>

#include "codetable/gridcoords.h"

namespace tw {

class CodeGridModel;

// The clipboard text of a rectangle: per row the cell texts joined by TABs, each row ended by
// CR LF; nothing is quoted or escaped.
QString copyText(const CodeGridModel& grid, const GridRect& rect);

// Writes clipboard text into the grid from (left, top): lines end at CR (a LF right after a CR is
// skipped), text after the last CR is not pasted, fields are cut at TABs. Cells outside the grid
// are dropped; no row or column is added, and marks, the pending edit and the editing mode stay.
void pasteText(CodeGridModel& grid, int top, int left, const QString& text);

}  // namespace tw
