#pragma once

namespace tw {

// A cell of the code grid in grid coordinates: column first, as the grid's users speak of it, and
// row 0 is the title row.
struct GridCell {
  int col = 0;
  int row = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// An inclusive rectangle of grid cells.
struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

}  // namespace tw
