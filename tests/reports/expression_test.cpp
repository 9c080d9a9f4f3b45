// Memo expressions and the texts of their values.
#include <gtest/gtest.h>

#include <QDateTime>

#include "tests/reports/report_fixture.h"

namespace tw::reports {
namespace {

using test::band;
using test::memo;

// One row to read: a date with a time, numbers, texts.
test::ListDataset row() {
  return test::ListDataset(QStringLiteral("ds"), {"d", "n", "x", "s", "zero", "none", "big"},
                           {{QDateTime(QDate(2018, 7, 18), QTime(14, 5, 9)), 1234.5, qint64(7),
                             QStringLiteral("Чай"), 0.0, QVariant(), 1234567.891}});
}

QByteArray oneMemo(const QString& text, const QString& more) {
  return test::reportXml(band("TfrxMasterData", "MasterData1", 10, 20,
                              memo("Memo1", 0, 0, 700, 20, text, more), "DataSet=\"ds\""),
                         QString(),
                         "<Variables><item Name=\" Group\"/><item Name=\"Title\" Value=\"'Sales' + "
                         "' list'\"/></Variables>");
}

QString shown(const QString& text, const QString& more = QString()) {
  auto ds = row();
  auto report = test::prepare(oneMemo(text, more), {&ds});
  if (!report || report->pages.empty()) return QStringLiteral("<none>");
  const QStringList texts = test::pageTexts(*report, 0);
  return texts.isEmpty() ? QString() : texts.first();
}

QString numeric(const QString& format) {
  return QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%1\"")
      .arg(format);
}
QString dated(const QString& format) {
  return QStringLiteral("DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"%1\"")
      .arg(format);
}

struct Case {
  const char* text;
  QString more;
  const char* expected;
};

template <size_t N>
void expectShown(const Case (&cases)[N]) {
  for (const Case& c : cases)
    EXPECT_EQ(shown(QString::fromUtf8(c.text), c.more), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Expressions, ValuesAndOperators) {
  const Case cases[] = {
      {"[1 + 2 * 3]", {}, "7"},
      {"[(1 + 2) * 3]", {}, "9"},
      {"[7 div 2] [7 mod 2] [7 / 2]", {}, "3 1 3.5"},
      {"[-<ds.\"x\"> + 1]", {}, "-6"},
      {"[0.1 + 0.2]", {}, "0.3"},
      {"['a' + 'b' + #65]", {}, "abA"},
      {"['it''s']", {}, "it's"},
      {"[1 < 2] [(1 < 2) and (3 < 2)] [not (1 = 1)] [(1 = 2) or (2 = 2)]",
       {},
       "True False False True"},
      {"[<ds.\"s\"> = 'Чай'] [<ds.\"s\"> <> 'Чай']", {}, "True False"},
      {"[ds.\"x\" * 2] [<ds.\"x\"> >= 7] [<ds.\"x\"> < 7]", {}, "14 True False"},
      {"[IIF(<ds.\"x\"> > 5, 'big', 1/0)]", {}, "big"},
      {"[Title]", {}, "Sales list"},
      {"[<Title>]", {}, "Sales list"},
      {"Plain text with no brackets", {}, "Plain text with no brackets"},
      {"Unclosed [bracket", {}, "Unclosed [bracket"},
      {"[<ds.\"none\">]|[<ds.\"none\"> + 'x']", {}, "|x"},
      {"[ds.\"n\"] [ds.\"x\"]", {}, "1234.5 7"},
      {"[<ds.\"d\">]", {}, "18-07-18 14:05:09"},
  };
  expectShown(cases);
}

TEST(Expressions, Functions) {
  const Case cases[] = {
      {"[Copy('Привет', 2, 3)] [Copy('ab', 5, 1)]|", {}, "рив |"},
      {"[Pos('b', 'abc')] [Pos('z', 'abc')]", {}, "2 0"},
      {"[Length(<ds.\"s\">)]", {}, "3"},
      {"[Round(2.5)] [Round(3.5)] [Round(-2.5)]", {}, "2 4 -2"},
      {"[Abs(-2)] [Abs(-2.5)]", {}, "2 2.5"},
      {"[IntToStr(7) + 'x'] [FloatToStr(2.50)]", {}, "7x 2.5"},
      {"[StrToFloat('1.5') * 2]", {}, "3"},
      {"[UpperCase('чай abc')] [LowerCase('ЧАЙ')] [Trim('  a b  ')]|", {}, "ЧАЙ ABC чай a b|"},
      {"[FormatFloat('#,##0.00', <ds.\"big\">)]", {}, "1\u00A0234\u00A0567.89"},
      {"[FormatFloat('0.00', 1/3)]", {}, "0.33"},
      {"[FormatDateTime('dd.mm.yyyy hh:nn', <ds.\"d\">)]", {}, "18.07.2018 14:05"},
      {"[DateToStr(<ds.\"d\">)]", {}, "18-07-18"},
  };
  expectShown(cases);
}

TEST(Expressions, DisplayFormats) {
  const Case cases[] = {
      {"[<ds.\"big\">]", numeric("%2.2n"), "1\u00A0234\u00A0567.89"},
      {"[<ds.\"n\">]", numeric("%2.2f"), "1234.50"},
      {"[-0.005]", numeric("%2.2f"), "-0.01"},
      {"[<ds.\"n\">]", numeric("%2.2m"), "1\u00A0234.50 грн."},
      {"[<ds.\"x\">]", numeric("%d"), "7"},
      {"[<ds.\"n\">]", numeric("#,##0.00"), "1\u00A0234.50"},
      {"[<ds.\"x\">]", numeric("0.000"), "7.000"},
      {"[0.5]", numeric("#.##"), ".5"},
      {"[-3]", numeric("0.00;(0.00);zero"), "(3.00)"},
      {"[0]", numeric("0.00;(0.00);zero"), "zero"},
      {"[<ds.\"n\">]", numeric("0.00E+00"), "1.23E+03"},
      {"[<ds.\"n\">]", numeric("%2.2f") + " DisplayFormat.DecimalSeparator=\",\"", "1234,50"},
      {"[<ds.\"s\">]", numeric("%2.2f"), "Чай"},
      {"[<ds.\"d\">]", dated("dd.mm.yyyy"), "18.07.2018"},
      {"[<ds.\"d\">]", dated("hh:nn:ss"), "14:05:09"},
      {"[<ds.\"d\">]", dated("dd/mm/yy"), "18.07.18"},
      {"[<ds.\"d\">]", dated("d mmmm yyyy"), "18 Июль 2018"},
      {"[<ds.\"d\">]", dated("'on' ddddd"), "on 18-07-18"},
      {"[<ds.\"d\"> #ddd.mm.yy] [<ds.\"n\"> #n%2.1f] [1=1 #bNo,Yes]", {}, "18.07.18 1234.5 Yes"},
      {"[<ds.\"zero\">]x[<ds.\"x\">]", "HideZeros=\"True\"", "x7"},
  };
  expectShown(cases);
}

TEST(Expressions, BadExpressionsFailNamingTheMemo) {
  const std::pair<const char*, const char*> cases[] = {
      {"[Foo(1)]", "unknown function \"Foo\""},
      {"[Nope]", "unknown name \"Nope\""},
      {"[<ds.\"missing\">]", "dataset \"ds\" has no field \"missing\""},
      {"[<other.\"x\">]", "dataset \"other\" is not available"},
      {"[1 +]", "an operand is missing"},
      {"[(1]", "\")\" is missing"},
      {"[Copy('a')]", "Copy takes 3 argument(s)"},
      {"[1 / (<ds.\"x\"> - 7)]", "Division by zero"},
      {"['a' * 2]", "is not a valid floating point value"},
  };
  for (const auto& [text, reason] : cases) {
    auto ds = row();
    const QStringList errors =
        test::prepareErrors(oneMemo(QString::fromUtf8(text), QString()), {&ds});
    ASSERT_EQ(errors.size(), 1) << text;
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("Memo1: "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(reason))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(text))) << errors[0].toStdString();
  }
}

TEST(Expressions, HugeExpressionsAreRefusedNotRecursedInto) {
  const std::pair<QString, const char*> cases[] = {
      {QString(1000, QLatin1Char('(')) + "1" + QString(1000, QLatin1Char(')')),
       "nested too deeply"},
      {QString(1000, QLatin1Char('-')) + "1", "nested too deeply"},
      {"1" + QStringLiteral("+1").repeated(5000), "too long"},
  };
  for (const auto& [text, reason] : cases) {
    auto ds = row();
    const QStringList errors = test::prepareErrors(oneMemo("[" + text + "]", QString()), {&ds});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String(reason))) << errors[0].left(80).toStdString();
  }
}

TEST(Expressions, EveryBadObjectIsListed) {
  auto ds = row();
  const QByteArray xml = test::reportXml(
      band("TfrxReportTitle", "Title1", 0, 20,
           memo("Memo1", 0, 0, 100, 20, "[Foo(1)]") + memo("Memo2", 100, 0, 100, 20, "[Bar]")) +
      band("TfrxMasterData", "MasterData1", 30, 20, QString(), "DataSet=\"frxDBDataset9\""));
  const QStringList errors = test::prepareErrors(xml, {&ds});
  ASSERT_EQ(errors.size(), 3) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(errors[0].startsWith(QLatin1String("Memo1: ")));
  EXPECT_TRUE(errors[1].startsWith(QLatin1String("Memo2: ")));
  EXPECT_EQ(errors[2], QStringLiteral("MasterData1: dataset \"frxDBDataset9\" is not available"));
}

}  // namespace
}  // namespace tw::reports
