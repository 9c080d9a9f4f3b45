#include "link/decode.h"

#include <gtest/gtest.h>

#include "link/bom.h"

namespace tw::link {
namespace {

// An answer as the client hands it over: one character per byte.
QString bytes(const QByteArray& raw) {
  return QString::fromLatin1(raw);
}

struct TextCase {
  const char* name;
  QString answer;
  QString expected;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeUtf8TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecodeUtf8TextTest, GivesTheTextOfWellFormedSequencesAndKeepsTheRest) {
  EXPECT_EQ(DecodeUtf8Text(GetParam().answer), GetParam().expected);
}

const QString kUkrainian = QStringLiteral("Ґудзик і їжак: Київ");

INSTANTIATE_TEST_SUITE_P(
    ByteSequences, DecodeUtf8TextTest,
    ::testing::Values(
        TextCase{"Empty", QString(), QString()},
        TextCase{"Ascii", bytes("{\"serial\":\"AB12\",}"),
                 QStringLiteral("{\"serial\":\"AB12\",}")},
        TextCase{"UkrainianTwoBytesEach", bytes(kUkrainian.toUtf8()), kUkrainian},
        TextCase{"NumeroSignThreeBytes", bytes("\xE2\x84\x96 5"), QStringLiteral("№ 5")},
        TextCase{"TypographicApostrophe", bytes("\xE2\x80\x99"), QString(QChar(0x2019))},
        TextCase{"FourBytesGiveASurrogatePair", bytes("\xF0\x9F\x98\x80"),
                 QString::fromUcs4(U"\U0001F600")},
        TextCase{"LoneLeadByteAtTheEnd", bytes("A\xC3"), QStringLiteral("A\u00C3")},
        TextCase{"LeadByteBeforeAscii",
                 bytes("\xC3"
                       "A"),
                 QStringLiteral("\u00C3A")},
        TextCase{"LoneContinuationByte", bytes("\x80x"), QStringLiteral("\u0080x")},
        TextCase{"TruncatedThreeByteSequence", bytes("\xE2\x84"), QStringLiteral("\u00E2\u0084")},
        TextCase{"OverlongTwoBytes", bytes("\xC0\xAF"), QStringLiteral("\u00C0\u00AF")},
        TextCase{"OverlongThreeBytes", bytes("\xE0\x80\xAF"), QStringLiteral("\u00E0\u0080\u00AF")},
        TextCase{"SurrogateCodePoint", bytes("\xED\xA0\x80"), QStringLiteral("\u00ED\u00A0\u0080")},
        TextCase{"AboveU10FFFF", bytes("\xF4\x90\x80\x80"),
                 QStringLiteral("\u00F4\u0090\u0080\u0080")},
        TextCase{"BadByteThenGoodSequence", bytes("\xC3\xC3\xA9"), QStringLiteral("\u00C3\u00E9")},
        // Characters above 255 come only from an answer that named its charset: kept as they are.
        TextCase{"AlreadyDecodedTextStays", QStringLiteral("Київ \u00C3\u00A9"),
                 QStringLiteral("Київ \u00E9")}),
    [](const auto& info) { return std::string(info.param.name); });

class WithoutByteOrderMark : public ::testing::TestWithParam<TextCase> {};

TEST_P(WithoutByteOrderMark, DropsOneLeadingMarkOnly) {
  EXPECT_EQ(withoutByteOrderMark(GetParam().answer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WithoutByteOrderMark,
    ::testing::Values(
        TextCase{"Decoded", DecodeUtf8Text(bytes("\xEF\xBB\xBF[1]")), QStringLiteral("[1]")},
        TextCase{"AsHandedOver", bytes("\xEF\xBB\xBF{}"), QStringLiteral("{}")},
        TextCase{"OnlyTheMark", bytes("\xEF\xBB\xBF"), QString()},
        TextCase{"NoMark", QStringLiteral("[1]"), QStringLiteral("[1]")},
        TextCase{"Empty", QString(), QString()},
        TextCase{"ASecondMarkStays", QStringLiteral("\uFEFF\uFEFF[]"), QStringLiteral("\uFEFF[]")},
        TextCase{"AMarkLaterStays", QStringLiteral("[\uFEFF]"), QStringLiteral("[\uFEFF]")},
        TextCase{"PartOfAMarkStays", bytes("\xEF\xBB[]"), bytes("\xEF\xBB[]")},
        TextCase{"ADecodedLetterStays", QStringLiteral("ï»[]"), QStringLiteral("ï»[]")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::link
