#include "link/plu_json.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <array>
#include <string_view>

#include "link/json_value.h"

namespace tw::link {

namespace {

enum Column { kCode, kName, kPrice, kDep, kGrp, kTax, kQty, kFlg, kBarCode };

constexpr std::array<std::string_view, kPluColumns> kKeys = {
    "Code", "Name", "Price", "Dep", "Grp", "Tax", "Qty", "Flg", "BarCode"};

struct Member {
  enum class Kind { String, Number, Literal, Container };
  bool present = false;
  Kind kind = Kind::String;
  QString text;  // a string unescaped; a number, literal or container as the answer writes it
};

bool isWholeNumberText(const QString& raw) {
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw[i];
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!(digit || (i == 0 && c == QLatin1Char('-')))) return false;
  }
  return true;
}

// A whole number is its own general form, and long ones (barcodes) keep every digit, which a
// double would round to 15.
QString numberText(const QString& raw) {
  if (isWholeNumberText(raw)) return raw;
  return QString::number(raw.toDouble(), 'g', 15);
}

QString bareText(const Member& m) {
  switch (m.kind) {
    case Member::Kind::Number:
      return numberText(m.text);
    case Member::Kind::Container:
      return QString();
    default:
      return m.text;
  }
}

QString jsonText(const Member& m) {
  if (m.kind != Member::Kind::String) return m.text;
  QString quoted = m.text;
  quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString nameText(const Member& m) {
  if (m.kind != Member::Kind::String) return bareText(m);
  if (!m.text.contains(QLatin1Char('\\'))) return m.text;
  QString name = m.text;
  name.replace(QLatin1String("\\\""), QLatin1String("\""));
  name.replace(QLatin1String("\\/"), QLatin1String("/"));
  return name;
}

QStringList cellTexts(const std::array<Member, kPluColumns>& members) {
  QStringList cells;
  cells.reserve(kPluColumns);
  for (int col = 0; col < kPluColumns; ++col) {
    const Member& m = members[col];
    if (!m.present) {
      cells.append(QString());  // only BarCode may be missing here
      continue;
    }
    QString text = col == kName                     ? nameText(m)
                   : (col == kPrice || col == kQty) ? jsonText(m)
                                                    : bareText(m);
    // An empty value still fills its cell, so the row counts as taken.
    if (text.isEmpty()) text = QStringLiteral(" ");
    cells.append(std::move(text));
  }
  return cells;
}

// Reads the answer (as UTF-8: RapidJSON 1.1 garbles numbers kept as text for any other target
// encoding) event by event: depth 1 is the array's elements, depth 2 the members of an
// element that is an object, anything deeper is a member's nested value taken as its source text.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
 public:
  Handler(const QByteArray& source, const rapidjson::MemoryStream& stream, PluAnswer& out)
      : source_(source), stream_(stream), out_(out) {}

  bool Null() { return scalar(Member::Kind::Literal, QStringLiteral("null")); }
  bool Bool(bool b) {
    return scalar(Member::Kind::Literal, b ? QStringLiteral("true") : QStringLiteral("false"));
  }
  bool RawNumber(const Ch* str, rapidjson::SizeType length, bool) {
    return scalar(Member::Kind::Number, text(str, length));
  }
  bool String(const Ch* str, rapidjson::SizeType length, bool) {
    return scalar(Member::Kind::String, text(str, length));
  }
  bool Key(const Ch* str, rapidjson::SizeType length, bool) {
    if (depth_ == 2) {
      key_ = -1;
      const std::string_view key(str, length);
      for (int col = 0; col < kPluColumns; ++col) {
        if (kKeys[col] == key) key_ = col;
      }
    }
    return true;
  }
  bool StartObject() { return open(true); }
  bool StartArray() { return open(false); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool EndArray(rapidjson::SizeType) { return close(); }

 private:
  static QString text(const Ch* str, rapidjson::SizeType length) {
    return QString::fromUtf8(str, qsizetype(length));
  }

  bool taking() const { return elementIsObject_ && out_.badElement < 0; }

  void element(bool isObject) {
    elementIsObject_ = isObject;
    if (!isObject && out_.badElement < 0) out_.badElement = element_;
    for (Member& m : members_) m = Member();
    key_ = -1;
  }

  void assign(Member::Kind kind, QString value) {
    if (key_ < 0 || members_[key_].present) return;  // the first of a repeated key counts
    members_[key_] = Member{true, kind, std::move(value)};
  }

  bool scalar(Member::Kind kind, QString value) {
    if (depth_ == 0) return false;  // the answer is no array
    if (depth_ == 1) {
      element(false);
      ++element_;
    } else if (depth_ == 2 && taking()) {
      assign(kind, std::move(value));
    }
    return true;
  }

  bool open(bool object) {
    // The reader recurses per level: a hostile nesting ends the parse as a malformed answer.
    if (depth_ >= kJsonMaxDepth) return false;
    if (depth_ == 0) {
      if (object) return false;
    } else if (depth_ == 1) {
      element(object);
    } else if (depth_ == 2) {
      containerStart_ = stream_.Tell() - 1;  // at the opening bracket
    }
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    if (depth_ == 2 && taking()) {
      assign(Member::Kind::Container,
             QString::fromUtf8(source_.mid(qsizetype(containerStart_),
                                           qsizetype(stream_.Tell() - containerStart_))));
    } else if (depth_ == 1) {
      if (taking()) finishRecord();
      ++element_;
    } else if (depth_ == 0) {
      out_.elements = element_;
    }
    return true;
  }

  void finishRecord() {
    for (int col = 0; col < kBarCode; ++col) {
      if (!members_[col].present) {
        out_.badElement = element_;
        return;
      }
    }
    if (element_ < kPluGridRows - 1) out_.records.append(cellTexts(members_));
  }

  const QByteArray& source_;
  const rapidjson::MemoryStream& stream_;
  PluAnswer& out_;
  int depth_ = 0;
  int element_ = 0;
  bool elementIsObject_ = false;
  int key_ = -1;
  size_t containerStart_ = 0;
  std::array<Member, kPluColumns> members_;
};

}  // namespace

PluAnswer parsePluAnswer(const QString& astr) {
  PluAnswer answer;
  const QByteArray source = astr.toUtf8();
  rapidjson::MemoryStream stream(source.constData(), size_t(source.size()));
  Handler handler(source, stream, answer);
  rapidjson::Reader reader;
  if (reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, handler).IsError()) return {};
  answer.isArray = true;
  return answer;
}

}  // namespace tw::link
