#include "store/namecollation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace tw::test {
namespace {

using store::compareNames;

int sign(int value) {
  return (value > 0) - (value < 0);
}

TEST(NameCollation, LetterCaseIsIgnoredInEveryAlphabetOfTheNames) {
  const char* pairs[][2] = {
      {"ХЛЕБ", "хлеб"}, {"Хлеб", "хЛЕБ"},     {"BREAD", "bread"},   {"ҐАНОК", "ґанок"},
      {"ЇЖАК", "їжак"}, {"ЄНОТ", "єнот"},     {"ІРИС", "ірис"},     {"ЁЛКА", "ёлка"},
      {"ЪЫЭ", "ъыэ"},   {"ÉCLAIR", "éclair"}, {"Сок 1Л", "сок 1л"}, {"", ""},
  };
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(compareNames(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a << " " << b;
    EXPECT_EQ(compareNames(QString::fromUtf8(b), QString::fromUtf8(a)), 0) << b << " " << a;
  }
  EXPECT_NE(compareNames(QStringLiteral("ёлка"), QStringLiteral("елка")), 0) << "Ё is a letter";
  EXPECT_NE(compareNames(QStringLiteral("їжак"), QStringLiteral("іжак")), 0);
}

TEST(NameCollation, NamesSortInTheOrderOfTheUkrainianAndRussianAlphabets) {
  // Code point order would put І, Ї, Є before А, Ґ after Я, and lower case after upper case.
  const QStringList alphabetical = {
      "Apple", "banana", "Zebra", "абрикос", "Бублик", "гуска", "Ґанок",  "дыня", "Ель",
      "ёж",    "Єнот",   "жук",   "Ирис",    "інжир",  "Їжак",  "йогурт", "Хлеб", "хлебец",
      "Щука",  "ъ",      "Ыы",    "ь",       "Эхо",    "юла",   "Ящик"};
  QStringList shuffled = alphabetical;
  std::reverse(shuffled.begin(), shuffled.end());
  std::swap(shuffled[3], shuffled[17]);
  std::stable_sort(shuffled.begin(), shuffled.end(),
                   [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
  EXPECT_EQ(shuffled, alphabetical);
}

TEST(NameCollation, LettersThatShareTheirFirstByteCompareAsLetters) {
  // Ж, Я and ж, я begin with the same UTF-8 byte; only whole letters may be weighed.
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"Ж", "Я", -1}, {"ж", "Я", -1}, {"Я", "ж", 1},  {"хлеБ", "хлеб", 0},
      {"і", "й", -1}, {"и", "і", -1}, {"ґ", "д", -1}, {"Сок", "Сок 1л", -1},
  };
  for (const Case& k : cases) {
    const QByteArray a(k.a), b(k.b);
    EXPECT_EQ(sign(compareNames(a.constData(), int(a.size()), b.constData(), int(b.size()))),
              k.order)
        << k.a << " " << k.b;
  }
}

TEST(NameCollation, BrokenUtf8IsOrderedConsistently) {
  // A stray byte sorts after every character and never reads beyond its text.
  const QByteArray texts[] = {"",
                              "a",
                              "\xD0",
                              "\xD0\x90",
                              "\xFF",
                              "a\xE2\x82",
                              "\xE2\x82\xAC",
                              "\x80\x80",
                              "\xF4\x90\x80\x80"};
  for (const QByteArray& a : texts) {
    for (const QByteArray& b : texts) {
      const int ab = compareNames(a.constData(), int(a.size()), b.constData(), int(b.size()));
      const int ba = compareNames(b.constData(), int(b.size()), a.constData(), int(a.size()));
      EXPECT_EQ(sign(ab), -sign(ba)) << a.toHex().constData() << " " << b.toHex().constData();
      if (a == b) EXPECT_EQ(ab, 0);
    }
  }
  EXPECT_GT(compareNames(QByteArray("\xFF").constData(), 1, "я", 2), 0);
}

}  // namespace
}  // namespace tw::test
