#include "link/bom.h"

#include <gtest/gtest.h>

#include "link/decode.h"

namespace tw::link {
namespace {

// An answer as the client hands it over: one character per byte.
QString bytes(const QByteArray& raw) {
  return QString::fromLatin1(raw);
}

struct MarkCase {
  const char* name;
  QString answer;
  QString expected;
  friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
};

class WithoutByteOrderMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(WithoutByteOrderMark, DropsOneLeadingMarkOnly) {
  EXPECT_EQ(withoutByteOrderMark(GetParam().answer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WithoutByteOrderMark,
    ::testing::Values(
        MarkCase{"Decoded", DecodeUtf8Text(bytes("\xEF\xBB\xBF[1]")), QStringLiteral("[1]")},
        MarkCase{"AsHandedOver", bytes("\xEF\xBB\xBF{}"), QStringLiteral("{}")},
        MarkCase{"OnlyTheMark", bytes("\xEF\xBB\xBF"), QString()},
        MarkCase{"NoMark", QStringLiteral("[1]"), QStringLiteral("[1]")},
        MarkCase{"Empty", QString(), QString()},
        MarkCase{"ASecondMarkStays", QStringLiteral("\uFEFF\uFEFF[]"), QStringLiteral("\uFEFF[]")},
        MarkCase{"AMarkLaterStays", QStringLiteral("[\uFEFF]"), QStringLiteral("[\uFEFF]")},
        MarkCase{"PartOfAMarkStays", bytes("\xEF\xBB[]"), bytes("\xEF\xBB[]")},
        MarkCase{"ADecodedLetterStays", QStringLiteral("ï»[]"), QStringLiteral("ï»[]")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::link
