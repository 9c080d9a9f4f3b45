#include "reports/template/propdata.h"

#include <QRegularExpression>
#include <QtEndian>
#include <cctype>

#include "core/error.h"

namespace tw::reports::propdata {

namespace {

// The value kinds of Delphi's TValueType.
enum : quint8 {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : b_(bytes) {}
  bool atEnd() const { return pos_ >= b_.size(); }
  int pos() const { return pos_; }

  quint8 byte() {
    need(1);
    return quint8(b_[pos_++]);
  }
  quint32 u32() {
    need(4);
    const quint32 v = qFromLittleEndian<quint32>(b_.constData() + pos_);
    pos_ += 4;
    return v;
  }
  QByteArray bytes(qint64 n) {
    need(n);
    QByteArray out = b_.mid(pos_, int(n));
    pos_ += int(n);
    return out;
  }
  void skip(qint64 n) {
    need(n);
    pos_ += int(n);
  }
  QString shortString() { return QString::fromLatin1(bytes(byte())); }

  // One value; texts and binaries land in the property.
  void value(Property& p) {
    const quint8 kind = byte();
    switch (kind) {
      case vaNull:
      case vaFalse:
      case vaTrue:
      case vaNil:
        return;
      case vaList:
        while (peek() != vaNull) value(p);
        byte();
        return;
      case vaInt8:
        return skip(1);
      case vaInt16:
        return skip(2);
      case vaInt32:
      case vaSingle:
        return skip(4);
      case vaExtended:
        return skip(10);
      case vaCurrency:
      case vaDate:
      case vaInt64:
      case vaDouble:
        return skip(8);
      case vaString:
      case vaIdent:
        p.strings << text(bytes(byte()));
        return;
      case vaLString:
        p.strings << text(bytes(u32()));
        return;
      case vaUTF8String:
        p.strings << QString::fromUtf8(bytes(u32()));
        return;
      case vaWString: {
        const QByteArray raw = bytes(qint64(u32()) * 2);
        QString s(raw.size() / 2, Qt::Uninitialized);
        for (int i = 0; i < s.size(); ++i)
          s[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
        p.strings << s;
        return;
      }
      case vaBinary:
        p.binary = bytes(u32());
        return;
      case vaSet:
        while (true) {
          const QString item = shortString();
          if (item.isEmpty()) return;
        }
      case vaCollection:
        while (peek() != vaNull) {
          if (peek() >= vaInt8 && peek() <= vaInt32) value(p);  // the item's index
          properties(nullptr, &p);
        }
        byte();
        return;
      default:
        throw Error(QStringLiteral("unknown value kind %1").arg(kind));
    }
  }

  // Named properties up to the end marker or the end of the stream.
  void properties(std::vector<Property>* out, Property* into) {
    while (!atEnd() && peek() != vaNull) {
      Property p;
      p.begin = pos_;
      p.name = shortString();
      value(into ? *into : p);
      p.end = pos_;
      if (out) out->push_back(std::move(p));
    }
    if (!atEnd()) byte();
  }

 private:
  quint8 peek() {
    need(1);
    return quint8(b_[pos_]);
  }
  void need(qint64 n) const {
    if (n < 0 || pos_ + n > b_.size()) throw Error(QStringLiteral("the stream ends early"));
  }
  // Single-byte texts: UTF-8 where they are valid as such, else Latin-1.
  static QString text(const QByteArray& raw) {
    QString s = QString::fromUtf8(raw);
    return s.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(raw) : s;
  }

  const QByteArray& b_;
  int pos_ = 0;
};

QString attributeIn(const QString& entry, const QString& name) {
  const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(name));
  const QRegularExpressionMatch m = re.match(entry);
  return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QByteArray fromHex(QStringView hex) {
  const QByteArray latin = hex.trimmed().toLatin1();
  if (latin.size() % 2 != 0) return {};
  for (char c : latin)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  return QByteArray::fromHex(latin);
}

std::vector<Property> read(const QByteArray& stream) {
  std::vector<Property> out;
  Reader reader(stream);
  reader.properties(&out, nullptr);
  return out;
}

QByteArray without(const QByteArray& stream, const QString& name) {
  QByteArray out = stream;
  const std::vector<Property> properties = read(stream);
  for (auto it = properties.rbegin(); it != properties.rend(); ++it)
    if (it->name.compare(name, Qt::CaseInsensitive) == 0)
      out.remove(it->begin, it->end - it->begin);
  return out;
}

QStringList datasetNames(const std::vector<Property>& properties) {
  QStringList names;
  for (const Property& p : properties) {
    if (p.name.compare(QLatin1String("Datasets"), Qt::CaseInsensitive) != 0) continue;
    for (const QString& entry : p.strings) {
      QString name = attributeIn(entry, QStringLiteral("DataSetName"));
      if (name.isEmpty()) name = attributeIn(entry, QStringLiteral("DataSet"));
      if (name.isEmpty() && !entry.contains(QLatin1Char('='))) name = entry.trimmed();
      if (!name.isEmpty() && !names.contains(name)) names << name;
    }
  }
  return names;
}

std::vector<std::pair<QString, QString>> variables(const std::vector<Property>& properties) {
  std::vector<std::pair<QString, QString>> out;
  for (const Property& p : properties) {
    if (p.name.compare(QLatin1String("Variables"), Qt::CaseInsensitive) != 0) continue;
    if (!p.strings.isEmpty() && p.strings.first().contains(QLatin1String("Name="))) {
      for (const QString& entry : p.strings)
        out.emplace_back(attributeIn(entry, QStringLiteral("Name")),
                         attributeIn(entry, QStringLiteral("Value")));
    } else {
      for (int i = 0; i + 1 < p.strings.size(); i += 2)
        out.emplace_back(p.strings[i], p.strings[i + 1]);
    }
  }
  return out;
}

}  // namespace tw::reports::propdata
