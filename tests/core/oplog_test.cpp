#include "core/oplog.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(OperationLog, StartsWithAnEmptyLineAndKeepsItsNewestEntriesWithinItsCapacity) {
  OperationLog log(10);
  EXPECT_EQ(log.entries(), QStringList({""}));
  log.append("abcd");
  log.append("efgh");
  EXPECT_EQ(log.entries(), QStringList({"", "abcd", "efgh"}));
  log.append("ijkl");
  EXPECT_EQ(log.entries(), QStringList({"efgh", "ijkl"}));
  log.append(QString(25, 'x'));  // one entry larger than the whole capacity is still kept
  EXPECT_EQ(log.entries(), QStringList({QString(25, 'x')}));
}

}  // namespace
}  // namespace tw
