#include "codetable/excel/cellname.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace tw {
namespace {

TEST(ExcelCellName, OneLetterAndTheRow) {
  EXPECT_EQ(ExcelCellName(1, 1), "A1");
  EXPECT_EQ(ExcelCellName(15000, 9), "I15000");
  EXPECT_EQ(ExcelCellName(10000, 9), "I10000");
  EXPECT_EQ(ExcelCellName(3, 26), "Z3");
}

TEST(ExcelCellName, NoNameBeyondColumnZ) {
  EXPECT_THROW(ExcelCellName(1, 27), Error);
  EXPECT_THROW(ExcelCellName(1, 0), Error);
}

TEST(CellReference, ReadsLettersAndRowWithinTheLargestSheet) {
  struct Case {
    const char* text;
    bool ok;
    int row;
    int column;
  } cases[] = {
      {"A1", true, 1, 1},     {"I15000", true, 15000, 9},
      {"AA10", true, 10, 27}, {"XFD1048576", true, 1048576, 16384},
      {"XFE1", false, 0, 0},  {"A1048577", false, 0, 0},
      {"A0", false, 0, 0},    {"A", false, 0, 0},
      {"1", false, 0, 0},     {"1A", false, 0, 0},
      {"a1", false, 0, 0},    {"A1B", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    CellReference ref;
    EXPECT_EQ(parseCellReference(QString::fromLatin1(c.text), ref), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ref.row, c.row) << c.text;
      EXPECT_EQ(ref.column, c.column) << c.text;
    }
  }
}

}  // namespace
}  // namespace tw
