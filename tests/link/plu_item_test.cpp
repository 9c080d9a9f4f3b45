#include "link/plu_item.h"

#include <gtest/gtest.h>

namespace tw::link {
namespace {

TEST(PluItem, OnlyANumberMayStandBareInTheBody) {
  struct Case {
    const char* cell;
    bool bare;
  };
  const Case cases[] = {
      {"7", true},
      {"-7", true},
      {"12.50", true},
      {"1e5", true},
      {"1.5E-3", true},
      {"00", true},
      {"0012345678905", true},
      {" 100 ", true},
      {"\t1\r\n", true},
      {"", false},
      {" ", false},
      {"-", false},
      {"+1", false},
      {".5", false},
      {"1.", false},
      {"1e", false},
      {"1e+", false},
      {"0x10", false},
      {"1 2", false},
      {"1,5", false},
      {"1]", false},
      {"1,\"Name\":\"x\"", false},
      {"NaN", false},
      {"١٢", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isBareNumber(QString::fromUtf8(c.cell)), c.bare) << c.cell;
  }
}

}  // namespace
}  // namespace tw::link
