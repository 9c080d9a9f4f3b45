#include "link/plu_item.h"

#include <QLocale>
#include <array>
#include <cmath>

#include "codetable/codegridmodel.h"

namespace tw::link {

namespace {

bool isJsonSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
         c == QLatin1Char('\r');
}

bool isDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A bare cell as it goes into the item: for price and quantity the first comma reads as a full
// stop.
struct Bare {
  QStringView text;
  qsizetype fullStopAt = -1;

  QChar at(qsizetype i) const { return i == fullStopAt ? QLatin1Char('.') : text[i]; }
  void appendTo(QString& out) const {
    if (fullStopAt < 0) {
      out += text;
      return;
    }
    out += text.first(fullStopAt);
    out += QLatin1Char('.');
    out += text.sliced(fullStopAt + 1);
  }
};

// Whether a JSON reader takes the number as one: a value past the double range (1e400) would be
// refused or read as infinity; one too small for it reads as 0, as JSON readers take it.
bool isFinite(const Bare& cell, qsizetype from, qsizetype to) {
  QString text;
  text.reserve(to - from);
  for (qsizetype i = from; i < to; ++i) text += cell.at(i);
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  return ok || std::isfinite(value);
}

bool isNumber(const Bare& cell) {
  qsizetype at = 0;
  qsizetype end = cell.text.size();
  while (at < end && isJsonSpace(cell.at(at))) ++at;
  while (end > at && isJsonSpace(cell.at(end - 1))) --end;
  const qsizetype begin = at;
  auto digits = [&] {
    const qsizetype start = at;
    while (at < end && isDigit(cell.at(at))) ++at;
    return at > start;
  };
  if (at < end && cell.at(at) == QLatin1Char('-')) ++at;
  if (!digits()) return false;
  if (at < end && cell.at(at) == QLatin1Char('.')) {
    ++at;
    if (!digits()) return false;
  }
  if (at < end && (cell.at(at) == QLatin1Char('e') || cell.at(at) == QLatin1Char('E'))) {
    ++at;
    if (at < end && (cell.at(at) == QLatin1Char('+') || cell.at(at) == QLatin1Char('-'))) ++at;
    if (!digits()) return false;
  }
  return at == end && isFinite(cell, begin, end);
}

void appendEscaped(QString& out, char16_t u) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (u) {
    case u'\\':
      out += QLatin1Char('/');
      return;
    case u'"':
      out += QLatin1String("\\\"");
      return;
    case u'\n':
      out += QLatin1String("\\n");
      return;
    case u'\r':
      out += QLatin1String("\\r");
      return;
    case u'\t':
      out += QLatin1String("\\t");
      return;
    case u'\b':
      out += QLatin1String("\\b");
      return;
    case u'\f':
      out += QLatin1String("\\f");
      return;
    default:
      out += QLatin1String("\\u00");
      out += QLatin1Char(kHex[u >> 4]);
      out += QLatin1Char(kHex[u & 0xF]);
  }
}

// Runs of ordinary characters go in whole.
void appendName(QString& out, QStringView name) {
  qsizetype run = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    if (u >= 0x20 && u != u'\\' && u != u'"') continue;
    out += name.sliced(run, i - run);
    appendEscaped(out, u);
    run = i + 1;
  }
  out += name.sliced(run);
}

}  // namespace

bool isBareNumber(QStringView cell) {
  return isNumber(Bare{cell});
}

bool appendPluItem(QString& items, const CodeGridModel& grid, int row, bool barCodeSupported) {
  static const std::array<QLatin1String, 9> kLeads = {
      QLatin1String("{\"Code\":"), QLatin1String(",\"Name\":\""), QLatin1String("\",\"Price\":"),
      QLatin1String(",\"Dep\":"),  QLatin1String(",\"Grp\":"),    QLatin1String(",\"Tax\":"),
      QLatin1String(",\"Qty\":"),  QLatin1String(",\"Flg\":"),    QLatin1String(",\"BarCode\":")};
  std::array<QString, 9> cells;
  for (int col = 0; col < 9; ++col) cells[col] = grid.cell(col, row);
  std::array<Bare, 9> bare;
  for (int col = 0; col < 9; ++col) bare[col].text = cells[col];
  bare[2].fullStopAt = cells[2].indexOf(QLatin1Char(','));
  bare[6].fullStopAt = cells[6].indexOf(QLatin1Char(','));
  const bool withBarCode =
      barCodeSupported && !cells[8].isEmpty() && cells[8] != QLatin1String("0");
  const int bareEnd = withBarCode ? 9 : 8;
  for (int col = 0; col < bareEnd; ++col) {
    if (col != 1 && !isNumber(bare[col])) return false;
  }
  items += kLeads[0];
  bare[0].appendTo(items);
  items += kLeads[1];
  appendName(items, cells[1]);
  for (int col = 2; col < bareEnd; ++col) {
    items += kLeads[col];
    bare[col].appendTo(items);
  }
  items += QLatin1String("},");
  return true;
}

}  // namespace tw::link
