#include "link/json_value.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace tw::link {

// Builds the tree from the reader's events; numbers arrive as their raw text.
class JsonBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonBuilder> {
 public:
  JsonValue root;
  // Why the builder stopped the reader; empty while it goes on.
  QString refusal;

  bool Null() { return add(JsonValue::Kind::Null); }
  bool Bool(bool b) { return add(b ? JsonValue::Kind::True : JsonValue::Kind::False); }
  bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
    return add(JsonValue::Kind::Number, str, length);
  }
  bool String(const char* str, rapidjson::SizeType length, bool) {
    return add(JsonValue::Kind::String, str, length);
  }
  bool Key(const char* str, rapidjson::SizeType length, bool) {
    pendingKey_ = QString::fromUtf8(str, length);
    return true;
  }
  bool StartObject() { return open(JsonValue::Kind::Object); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(JsonValue::Kind::Array); }
  bool EndArray(rapidjson::SizeType) { return close(); }
  // Never called with the raw-number flag; present for the base handler's dispatch.
  bool Default() { return false; }

 private:
  // The new value's place: the root, or the next element or member of the open container.
  // Pointers on the stack stay valid: only the innermost open container grows.
  JsonValue* place() {
    ++values_;
    if (stack_.empty()) return &root;
    JsonValue* parent = stack_.back();
    if (parent->kind_ == JsonValue::Kind::Object) parent->keys_.push_back(std::move(pendingKey_));
    parent->items_.emplace_back();
    return &parent->items_.back();
  }
  // The reader recurses once per level before the builder sees the next value, so the depth is
  // refused at the container that would pass it.
  bool withinBounds(bool opening) {
    if (values_ >= kJsonMaxValues) {
      refusal = QStringLiteral("The answer holds more than %1 values").arg(kJsonMaxValues);
      return false;
    }
    if (opening && stack_.size() >= size_t(kJsonMaxDepth)) {
      refusal = QStringLiteral("The answer is nested deeper than %1 levels").arg(kJsonMaxDepth);
      return false;
    }
    return true;
  }
  bool add(JsonValue::Kind kind, const char* str = nullptr, rapidjson::SizeType length = 0) {
    if (!withinBounds(false)) return false;
    JsonValue* v = place();
    v->kind_ = kind;
    if (str) v->text_ = QString::fromUtf8(str, length);
    return true;
  }
  bool open(JsonValue::Kind kind) {
    if (!withinBounds(true)) return false;
    JsonValue* v = place();
    v->kind_ = kind;
    stack_.push_back(v);
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::vector<JsonValue*> stack_;
  QString pendingKey_;
  qsizetype values_ = 0;
};

const JsonValue* JsonValue::member(QAnyStringView key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (QAnyStringView::equal(keys_[i], key)) return &items_[i];
  return nullptr;
}

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void write(const JsonValue& v, Writer& w) {
  switch (v.kind()) {
    case JsonValue::Kind::Null:
      w.Null();
      break;
    case JsonValue::Kind::False:
      w.Bool(false);
      break;
    case JsonValue::Kind::True:
      w.Bool(true);
      break;
    case JsonValue::Kind::Number: {
      const QByteArray text = v.text().toUtf8();
      w.RawValue(text.constData(), rapidjson::SizeType(text.size()), rapidjson::kNumberType);
      break;
    }
    case JsonValue::Kind::String: {
      const QByteArray text = v.text().toUtf8();
      w.String(text.constData(), rapidjson::SizeType(text.size()));
      break;
    }
    case JsonValue::Kind::Array:
      w.StartArray();
      for (const JsonValue& item : v.items()) write(item, w);
      w.EndArray();
      break;
    case JsonValue::Kind::Object:
      w.StartObject();
      for (size_t i = 0; i < v.items().size(); ++i) {
        const QByteArray key = v.keys()[i].toUtf8();
        w.Key(key.constData(), rapidjson::SizeType(key.size()));
        write(v.items()[i], w);
      }
      w.EndObject();
      break;
  }
}

}  // namespace

QString JsonValue::jsonText() const {
  if (kind_ == Kind::Number) return text_;
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  write(*this, writer);
  return QString::fromUtf8(buffer.GetString(), qsizetype(buffer.GetSize()));
}

JsonValue parseJson(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  rapidjson::MemoryStream stream(utf8.constData(), size_t(utf8.size()));
  rapidjson::Reader reader;
  JsonBuilder builder;
  const rapidjson::ParseResult result =
      reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
  if (!builder.refusal.isEmpty()) throw AnswerError(builder.refusal);
  if (result.IsError())
    throw AnswerError(QStringLiteral("Invalid JSON at byte %1: %2")
                          .arg(result.Offset())
                          .arg(QString::fromUtf8(rapidjson::GetParseError_En(result.Code()))));
  return std::move(builder.root);
}

bool jsonInt32(const JsonValue& value, qint32* out) {
  if (!value.isNumber()) return false;
  bool ok = false;
  const qint32 n = value.text().toInt(&ok);
  if (ok) *out = n;
  return ok;
}

}  // namespace tw::link
