#include "store/compactcolumn.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <numeric>

#include "store/rowfilter.h"

namespace tw::store {

namespace {

constexpr qint64 kDayMs = 86400000;
constexpr quint32 kTinyCodes = 255;
constexpr quint32 kNarrowCodes = 65535;

quint64 mix(quint64 x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Gives the memory back: assigning {} would keep the capacity.
template <typename T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

// Gives back the room beyond the values; on a long column room up to a quarter more stays, as
// copying it to give that back costs more than it holds.
template <typename T>
void fit(std::vector<T>& v) {
  constexpr size_t kLongBytes = 1 << 20;
  if (v.capacity() > v.size() + v.size() / 4 || v.capacity() * sizeof(T) < kLongBytes)
    v.shrink_to_fit();
}

size_t hashText(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

bool digits(std::string_view text, size_t from, size_t length, int* out) {
  int value = 0;
  for (size_t i = from; i < from + length; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

// The milliseconds of a stored local date-time text, read as parseStoredDateTime reads it.
bool storedMs(std::string_view text, qint64* ms) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, &y) ||
      !digits(text, 5, 2, &mo) || !digits(text, 8, 2, &d))
    return false;
  const QDate date(y, mo, d);
  if (text.size() == 10) {
    if (!date.isValid()) return false;
    *ms = date.toJulianDay() * kDayMs;
    return true;
  }
  if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
      !digits(text, 11, 2, &h) || !digits(text, 14, 2, &mi) || !digits(text, 17, 2, &s))
    return false;
  if (!date.isValid() || !QTime::isValid(h, mi, s)) return false;
  *ms = date.toJulianDay() * kDayMs + (h * 3600 + mi * 60 + s) * 1000;
  return true;
}

}  // namespace

int StoredValue::statementStorage() const {
  return sqlite3_column_type(statement, column);
}

qint64 StoredValue::statementInteger() const {
  return sqlite3_column_int64(statement, column);
}

double StoredValue::statementReal() const {
  return sqlite3_column_double(statement, column);
}

std::string_view StoredValue::statementText() const {
  // The text first, then its length: asking for the text may convert the value.
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string_view(t ? t : "", size_t(sqlite3_column_bytes(statement, column)));
}

CompactColumn::CompactColumn(FieldType type) : type_(type) {}

// ---------------------------------------------------------------- rows

void CompactColumn::putCode(quint32 row, quint32 code) {
  if (row >= rows_) rows_ = size_t(row) + 1;
  if (mode_ == Mode::Tiny && code > kTinyCodes) {
    narrow_.assign(tiny_.begin(), tiny_.end());
    release(tiny_);
    mode_ = Mode::Narrow;
  }
  if (mode_ == Mode::Narrow && code > kNarrowCodes) {
    wide_.assign(narrow_.begin(), narrow_.end());
    release(narrow_);
    mode_ = Mode::Wide;
  }
  if (mode_ == Mode::Tiny) {
    if (row >= tiny_.size()) tiny_.resize(rows_, 0);
    tiny_[row] = quint8(code);
  } else if (mode_ == Mode::Narrow) {
    if (row >= narrow_.size()) narrow_.resize(rows_, 0);
    narrow_[row] = quint16(code);
  } else {
    if (row >= wide_.size()) wide_.resize(rows_, 0);
    wide_[row] = code;
  }
}

void CompactColumn::putPlain(quint32 row, bool null, qint64 raw) {
  if (row >= rows_) rows_ = size_t(row) + 1;
  if (row >= plain_.size()) {
    plain_.resize(rows_, 0);
    plainNull_.resize(rows_, true);
  }
  plain_[row] = raw;
  plainNull_[row] = null;
}

bool CompactColumn::isNull(quint32 row) const {
  if (mode_ == Mode::Plain) return row >= rows_ || plainNull_[row];
  return code(row) == 0;
}

qint64 CompactColumn::rawOf(quint32 row) const {
  return mode_ == Mode::Plain ? plain_[row] : numbers_[code(row) - 1];
}

qint64 CompactColumn::key(quint32 row) const {
  return mode_ == Mode::Plain ? plain_[row] : qint64(code(row));
}

void CompactColumn::mixKeys(const std::vector<quint32>& rows, std::vector<quint64>& hashes,
                            std::vector<char>& null) const {
  for (size_t i = 0; i < rows.size(); ++i) {
    const quint32 row = rows[i];
    if (isNull(row))
      null[i] = 1;
    else
      hashes[i] = quint64(mixedKey(hashes[i], key(row)));
  }
}

qint64 CompactColumn::mixedKey(quint64 hash, qint64 key) {
  return qint64(mix(hash ^ (quint64(key) + 0x9e3779b97f4a7c15ULL)));
}

// ---------------------------------------------------------------- distinct values

void CompactColumn::settle() {
  settled_ = true;
  release(slots_);
  textBytes_.shrink_to_fit();
  textEnds_.shrink_to_fit();
  // Numbers that hardly repeat take less room as themselves than as codes and a table.
  if (!isText() && mode_ != Mode::Plain && rows_ > 0) {
    const size_t codeBytes = mode_ == Mode::Tiny ? 1 : mode_ == Mode::Narrow ? 2 : 4;
    if (numbers_.size() * sizeof(qint64) + rows_ * codeBytes > rows_ * sizeof(qint64) + rows_ / 8)
      becomePlain();
  }
  fit(tiny_);
  fit(narrow_);
  fit(wide_);
  fit(plain_);
  fit(plainNull_);
  fit(numbers_);
}

void CompactColumn::place(quint64 tag, quint32 code) const {
  const size_t mask = slots_.size() - 1;
  size_t i = mix(tag) & mask;
  while (slots_[i].code) i = (i + 1) & mask;
  slots_[i] = {tag, code};
}

void CompactColumn::grow(size_t entries) const {
  // Every lookup asks: the table is a power of two, so this says all.
  if (slots_.size() >= 16 && slots_.size() >= entries * 2) return;
  size_t size = 16;
  while (size < entries * 2) size *= 2;
  slots_.assign(size, Slot{0, 0});
  const size_t count = isText() ? textCount() : numbers_.size();
  for (quint32 c = 1; c < count + 1; ++c)
    place(isText() ? hashText(utf8Of(c)) : quint64(numbers_[c - 1]), c);
}

bool CompactColumn::findNumber(qint64 raw, quint32* code) const {
  grow(numbers_.size());
  const size_t mask = slots_.size() - 1;
  for (size_t i = mix(quint64(raw)) & mask; slots_[i].code; i = (i + 1) & mask) {
    if (slots_[i].tag == quint64(raw)) {
      *code = slots_[i].code;
      return true;
    }
  }
  return false;
}

bool CompactColumn::findText(std::string_view utf8, quint64 hash, quint32* code) const {
  grow(textCount());
  const size_t mask = slots_.size() - 1;
  for (size_t i = mix(hash) & mask; slots_[i].code; i = (i + 1) & mask) {
    if (slots_[i].tag == hash && utf8Of(slots_[i].code) == utf8) {
      *code = slots_[i].code;
      return true;
    }
  }
  return false;
}

quint32 CompactColumn::numberCode(qint64 raw) {
  if (lastCode_ && lastRaw_ == raw) return lastCode_;
  quint32 c = 0;
  if (!findNumber(raw, &c)) {
    numbers_.push_back(raw);
    c = quint32(numbers_.size());
    const size_t before = slots_.size();
    grow(numbers_.size());
    if (slots_.size() == before) place(quint64(raw), c);
  }
  lastRaw_ = raw;
  lastCode_ = c;
  return c;
}

quint32 CompactColumn::textCode(std::string_view utf8) {
  if (lastCode_ && utf8Of(lastCode_) == utf8) return lastCode_;
  const quint64 hash = hashText(utf8);
  quint32 c = 0;
  if (!findText(utf8, hash, &c)) {
    textBytes_.append(utf8);
    textEnds_.push_back(quint32(textBytes_.size()));
    rank_.clear();
    c = quint32(textCount());
    const size_t before = slots_.size();
    grow(textCount());
    if (slots_.size() == before) place(hash, c);
  }
  lastCode_ = c;
  return c;
}

// Numbers that hardly repeat (keys, amounts of every kind) take less room as they are.
void CompactColumn::becomePlain() {
  plain_.assign(rows_, 0);
  plainNull_.assign(rows_, true);
  for (quint32 row = 0; row < rows_; ++row) {
    const quint32 c = code(row);
    if (c) {
      plain_[row] = numbers_[c - 1];
      plainNull_[row] = false;
    }
  }
  release(tiny_);
  release(narrow_);
  release(wide_);
  release(numbers_);
  release(slots_);
  dateTimes_.clear();
  lastCode_ = 0;
  mode_ = Mode::Plain;
}

// ---------------------------------------------------------------- setting values

bool CompactColumn::numberOf(const QVariant& value, qint64* raw) const {
  switch (type_) {
    case FieldType::Float:
      *raw = std::bit_cast<qint64>(value.toDouble());
      return true;
    case FieldType::DateTime: {
      const QDateTime local = value.toDateTime().toLocalTime();
      if (!local.isValid()) return false;
      *raw = local.date().toJulianDay() * kDayMs + local.time().msecsSinceStartOfDay();
      return true;
    }
    default:
      *raw = value.toLongLong();
      return true;
  }
}

void CompactColumn::putNumber(quint32 row, qint64 raw) {
  if (mode_ == Mode::Plain) {
    putPlain(row, false, raw);
    return;
  }
  const quint32 c = numberCode(raw);
  if (!settled_ && numbers_.size() > kNarrowCodes && numbers_.size() * 2 > rows_) {
    becomePlain();
    putPlain(row, false, raw);
    return;
  }
  putCode(row, c);
}

void CompactColumn::setNull(quint32 row) {
  if (mode_ == Mode::Plain)
    putPlain(row, true, 0);
  else
    putCode(row, 0);
}

void CompactColumn::set(quint32 row, const QVariant& value) {
  if (value.isNull()) {
    setNull(row);
    return;
  }
  if (isText()) {
    const QByteArray utf8 = value.toString().toUtf8();
    putCode(row, textCode(std::string_view(utf8.constData(), size_t(utf8.size()))));
    return;
  }
  qint64 raw = 0;
  if (numberOf(value, &raw))
    putNumber(row, raw);
  else
    setNull(row);
}

void CompactColumn::setStored(quint32 row, const StoredValue& value) {
  const int storage = value.storage();
  if (storage == SQLITE_NULL) {
    setNull(row);
    return;
  }
  qint64 raw = 0;
  switch (type_) {
    case FieldType::Text:
      putCode(row, textCode(value.text()));
      return;
    case FieldType::Integer:
    case FieldType::AutoInc:
      raw = value.integer();
      break;
    case FieldType::Float:
      raw = std::bit_cast<qint64>(value.real());
      break;
    case FieldType::DateTime: {
      if (storage != SQLITE_TEXT) {
        setNull(row);
        return;
      }
      const std::string_view text = value.text();
      if (text != lastDateText_) {
        lastDateValid_ = storedMs(text, &lastDateRaw_);
        lastDateText_.assign(text);
      }
      if (!lastDateValid_) {
        setNull(row);
        return;
      }
      raw = lastDateRaw_;
      break;
    }
  }
  putNumber(row, raw);
}

void CompactColumn::reserveRows(size_t end) {
  switch (mode_) {
    case Mode::Tiny:
      if (tiny_.size() < end) tiny_.resize(end, 0);
      break;
    case Mode::Narrow:
      if (narrow_.size() < end) narrow_.resize(end, 0);
      break;
    case Mode::Wide:
      if (wide_.size() < end) wide_.resize(end, 0);
      break;
    case Mode::Plain:
      if (plain_.size() < end) {
        plain_.resize(end, 0);
        plainNull_.resize(end, true);
      }
      break;
  }
}

// ---------------------------------------------------------------- reading values

QVariant CompactColumn::plainValue(quint32 row) const {
  if (row >= rows_ || plainNull_[row]) return {};
  const qint64 raw = plain_[row];
  switch (type_) {
    case FieldType::Float:
      return std::bit_cast<double>(raw);
    case FieldType::DateTime:
      return dateTimeOf(raw);
    default:
      return raw;
  }
}

const QDateTime& CompactColumn::dateTimeByCode(quint32 code) const {
  return dateTimes_.get(code, numbers_.size(), [this](quint32 c) { return dateTimeMade(c); });
}

bool CompactColumn::keyOf(const QVariant& value, qint64* key) const {
  if (value.isNull()) return false;
  if (isText()) {
    const QByteArray utf8 = value.toString().toUtf8();
    const std::string_view text(utf8.constData(), size_t(utf8.size()));
    quint32 c = 0;
    if (!findText(text, hashText(text), &c)) return false;
    *key = c;
    return true;
  }
  qint64 raw = 0;
  if (!numberOf(value, &raw)) return false;
  if (mode_ == Mode::Plain) {
    *key = raw;
    return true;
  }
  quint32 c = 0;
  if (!findNumber(raw, &c)) return false;
  *key = c;
  return true;
}

// ---------------------------------------------------------------- order and filter

void CompactColumn::prepareOrder() {
  if (!isText() || rank_.size() == textCount()) return;
  std::vector<QString> texts(textCount());
  for (quint32 c = 1; c <= texts.size(); ++c) texts[c - 1] = textByCode(c);
  std::vector<quint32> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&texts](quint32 a, quint32 b) {
    return QString::localeAwareCompare(texts[a], texts[b]) < 0;
  });
  rank_.assign(texts.size(), 0);
  quint32 rank = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && QString::localeAwareCompare(texts[order[i - 1]], texts[order[i]]) != 0) ++rank;
    rank_[order[i]] = rank;
  }
}

quint64 CompactColumn::orderKey(quint32 row) const {
  if (isText()) return rank_[code(row) - 1];
  const auto bits = quint64(rawOf(row));
  const quint64 sign = quint64(1) << 63;
  if (type_ == FieldType::Float) {
    if (bits == sign) return sign;  // -0 equals 0
    return (bits & sign) ? ~bits : bits | sign;
  }
  return bits ^ sign;
}

std::vector<bool> CompactColumn::matchingTexts(const RowFilter& filter) const {
  std::vector<bool> out(textCount());
  for (quint32 c = 1; c <= out.size(); ++c) out[c - 1] = filter.matches(textByCode(c));
  return out;
}

std::string_view CompactColumn::utf8Of(quint32 code) const {
  const quint32 begin = code > 1 ? textEnds_[code - 2] : 0;
  return std::string_view(textBytes_.data() + begin, textEnds_[code - 1] - begin);
}

QString CompactColumn::textMade(quint32 code) const {
  const std::string_view utf8 = utf8Of(code);
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QDateTime CompactColumn::dateTimeMade(quint32 code) const {
  return dateTimeOf(numbers_[code - 1]);
}

QDateTime CompactColumn::dateTimeOf(qint64 raw) {
  const qint64 day = raw >= 0 ? raw / kDayMs : (raw - kDayMs + 1) / kDayMs;
  return QDateTime(QDate::fromJulianDay(day),
                   QTime::fromMSecsSinceStartOfDay(int(raw - day * kDayMs)));
}

void CompactColumn::makeDateTimes() {
  if (type_ != FieldType::DateTime || mode_ == Mode::Plain) return;
  dateTimes_.makeAll(numbers_.size(), [this](quint32 c) { return dateTimeMade(c); });
}

}  // namespace tw::store
