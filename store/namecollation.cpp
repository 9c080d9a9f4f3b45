#include "namecollation.h"

#include <sqlite3.h>

#include <QChar>
#include <algorithm>
#include <array>
#include <cstring>

#include "core/error.h"

// A fold-and-weight table rather than ICU: the joins of the "Приказ 49" figures compare every
// sales line's name, and a collator that first turns SQLite's UTF-8 into UTF-16 for each of those
// comparisons costs several times as much (bench_names).
namespace tw::store {

namespace {

// The lower-case Cyrillic letters of the Ukrainian and Russian alphabets in their order.
constexpr char16_t kAlphabet[] = u"абвгґдеёєжзиіїйклмнопрстуфхцчшщъыьэюя";
constexpr char32_t kTableSize = 0x500;  // Latin, Greek and Cyrillic: looked up, not computed

// The order of a character already case-folded. Everything below Cyrillic keeps its code order
// (so ASCII sorts as its lower-case form), the alphabet comes next, then the rest of Cyrillic, then
// everything above it.
quint32 foldedWeight(char32_t folded) {
  if (folded < 0x400) return folded;
  if (folded < kTableSize) {
    const char16_t* end = kAlphabet + std::size(kAlphabet) - 1;
    const char16_t* at = std::find(kAlphabet, end, char16_t(folded));
    if (at != end) return 0x400 + quint32(at - kAlphabet);
    return 0x440 + (folded - 0x400);
  }
  return 0x600 + folded;
}

const std::array<quint32, kTableSize>& weightTable() {
  static const std::array<quint32, kTableSize> table = [] {
    std::array<quint32, kTableSize> t{};
    for (char32_t c = 0; c < kTableSize; ++c) t[c] = foldedWeight(QChar::toCaseFolded(c));
    return t;
  }();
  return table;
}

// A byte that is no part of a well-formed sequence weighs as itself, after every character.
constexpr quint32 kStrayByte = 0x600 + 0x110000;

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The next character's weight; advances `at`. Every byte that is not a continuation byte starts a
// character, so decoding may begin at any such byte.
quint32 nextWeight(const unsigned char*& at, const unsigned char* end,
                   const std::array<quint32, kTableSize>& table) {
  const unsigned char lead = *at;
  if (lead < 0x80) {
    ++at;
    return table[lead];
  }
  int more = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    c = lead & 0x07;
  }
  if (more == 0 || end - at <= more) {
    ++at;
    return kStrayByte + lead;
  }
  for (int i = 1; i <= more; ++i) {
    if (!isContinuation(at[i])) {
      ++at;
      return kStrayByte + lead;
    }
    c = (c << 6) | (at[i] & 0x3F);
  }
  at += more + 1;
  if (c < kTableSize) return table[c];
  return c > 0x10FFFF ? kStrayByte + lead : foldedWeight(QChar::toCaseFolded(c));
}

int collate(void*, int aBytes, const void* a, int bBytes, const void* b) {
  return compareNames(static_cast<const char*>(a), aBytes, static_cast<const char*>(b), bBytes);
}

}  // namespace

int compareNames(const char* a, int aBytes, const char* b, int bBytes) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  // Equal bytes are equal characters: start at the character where the texts first differ.
  const int common = std::min(aBytes, bBytes);
  int from = 0;
  while (from < common && pa[from] == pb[from]) ++from;
  if (from == aBytes && from == bBytes) return 0;
  while (from > 0 && ((from < aBytes && isContinuation(pa[from])) ||
                      (from < bBytes && isContinuation(pb[from]))))
    --from;
  const std::array<quint32, kTableSize>& table = weightTable();
  const unsigned char* endA = pa + aBytes;
  const unsigned char* endB = pb + bBytes;
  pa += from;
  pb += from;
  while (pa < endA && pb < endB) {
    const quint32 wa = nextWeight(pa, endA, table);
    const quint32 wb = nextWeight(pb, endB, table);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (pa < endA) return 1;
  if (pb < endB) return -1;
  return 0;
}

int compareNames(const QString& a, const QString& b) {
  const QByteArray ua = a.toUtf8();
  const QByteArray ub = b.toUtf8();
  return compareNames(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

void registerNameCollation(sqlite3* db) {
  if (sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, nullptr, collate, nullptr) !=
      SQLITE_OK)
    throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
}

QString classifiedNamesPrefix() {
  return QStringLiteral(
      "WITH K AS MATERIALIZED (SELECT name_pr COLLATE NAMES AS name_pr, type, kf FROM tb_k) ");
}

}  // namespace tw::store
