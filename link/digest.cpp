#include "link/digest.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace tw::link::digest {

namespace {

QByteArray md5Hex(const QByteArray& data) {
  return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

bool isTokenChar(char c) {
  return c > ' ' && c < 127 && !QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c);
}

bool isControl(char c) {
  return (c >= 0 && c < ' ') || c == 127;
}

bool hasControl(const QByteArray& text) {
  return std::any_of(text.begin(), text.end(), isControl);
}

// Reads the auth-params and scheme names of one or more challenges (RFC 2617 section 1.2):
// `scheme param=value, param="quoted", scheme2 ...`.
class ChallengeReader {
 public:
  explicit ChallengeReader(const QByteArray& text) : text_(text) {}

  struct Item {
    QByteArray name;
    QByteArray value;
    bool isParam = false;
    bool control = false;  // a control character in the value or stray before the item
  };

  std::optional<Item> next() {
    Item item;
    for (;;) {
      skip(" \t,");
      if (pos_ >= text_.size()) {
        // A stray control character after the last item still belongs to the last challenge.
        if (item.control) return item;
        return std::nullopt;
      }
      item.name = token();
      if (!item.name.isEmpty()) break;
      item.control = item.control || isControl(text_[pos_]);
      ++pos_;  // a stray character: step over it
    }
    skip(" \t");
    if (pos_ < text_.size() && text_[pos_] == '=') {
      ++pos_;
      skip(" \t");
      item.isParam = true;
      item.value = (pos_ < text_.size() && text_[pos_] == '"') ? quoted() : token();
      item.control = item.control || hasControl(item.value);
    }
    return item;
  }

 private:
  void skip(const char* set) {
    while (pos_ < text_.size() && std::strchr(set, text_[pos_])) ++pos_;
  }
  QByteArray token() {
    const qsizetype from = pos_;
    while (pos_ < text_.size() && isTokenChar(text_[pos_])) ++pos_;
    return text_.mid(from, pos_ - from);
  }
  QByteArray quoted() {
    QByteArray value;
    ++pos_;  // opening quote
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
      value.append(text_[pos_++]);
    }
    ++pos_;  // closing quote
    return value;
  }

  QByteArray text_;
  qsizetype pos_ = 0;
};

QByteArray quote(const QByteArray& value) {
  QByteArray result = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') result.append('\\');
    result.append(c);
  }
  return result + '"';
}

}  // namespace

QList<Challenge> parseChallenges(const QList<QByteArray>& headerValues) {
  QList<Challenge> result;
  for (const QByteArray& value : headerValues) {
    ChallengeReader reader(value);
    Challenge* current = nullptr;
    while (auto item = reader.next()) {
      if (item->control && current) current->controlCharacters = true;
      if (item->name.isEmpty()) continue;
      if (!item->isParam) {
        if (item->name.compare("Digest", Qt::CaseInsensitive) == 0) {
          result.append(Challenge{});
          current = &result.last();
        } else {
          current = nullptr;
        }
        continue;
      }
      if (!current) continue;
      const QByteArray name = item->name.toLower();
      if (name == "realm") {
        current->realm = item->value;
      } else if (name == "nonce") {
        current->nonce = item->value;
      } else if (name == "opaque") {
        current->opaque = item->value;
        current->hasOpaque = true;
      } else if (name == "algorithm") {
        current->algorithm = item->value;
      } else if (name == "stale") {
        current->stale = item->value.compare("true", Qt::CaseInsensitive) == 0;
      } else if (name == "qop") {
        for (const QByteArray& option : item->value.split(',')) {
          const QByteArray trimmed = option.trimmed();
          if (!trimmed.isEmpty()) current->qop.append(trimmed);
        }
      }
    }
  }
  return result;
}

bool algorithmSupported(const Challenge& challenge) {
  return challenge.algorithm.isEmpty() ||
         challenge.algorithm.compare("MD5", Qt::CaseInsensitive) == 0 ||
         challenge.algorithm.compare("MD5-sess", Qt::CaseInsensitive) == 0;
}

std::optional<QByteArray> chooseQop(const Challenge& challenge) {
  if (challenge.qop.isEmpty()) return QByteArray();
  for (const char* wanted : {"auth", "auth-int"}) {
    for (const QByteArray& offered : challenge.qop) {
      if (offered.compare(wanted, Qt::CaseInsensitive) == 0) return QByteArray(wanted);
    }
  }
  return std::nullopt;
}

QByteArray response(const Challenge& challenge, const Credentials& credentials,
                    const QByteArray& qop, const QByteArray& nc, const QByteArray& cnonce) {
  QByteArray ha1 =
      md5Hex(credentials.userName + ':' + challenge.realm + ':' + credentials.password);
  if (challenge.algorithm.compare("MD5-sess", Qt::CaseInsensitive) == 0)
    ha1 = md5Hex(ha1 + ':' + challenge.nonce + ':' + cnonce);
  QByteArray a2 = credentials.method + ':' + credentials.uri;
  if (qop == "auth-int") a2 += ':' + md5Hex(credentials.body);
  const QByteArray ha2 = md5Hex(a2);
  if (qop.isEmpty()) return md5Hex(ha1 + ':' + challenge.nonce + ':' + ha2);
  return md5Hex(ha1 + ':' + challenge.nonce + ':' + nc + ':' + cnonce + ':' + qop + ':' + ha2);
}

QByteArray authorization(const Challenge& challenge, const Credentials& credentials,
                         const QByteArray& qop, const QByteArray& nc, const QByteArray& cnonce) {
  QByteArray header = "Digest username=" + quote(credentials.userName) +
                      ", realm=" + quote(challenge.realm) + ", nonce=" + quote(challenge.nonce) +
                      ", uri=" + quote(credentials.uri);
  if (!challenge.algorithm.isEmpty()) header += ", algorithm=" + challenge.algorithm;
  header += ", response=\"" + response(challenge, credentials, qop, nc, cnonce) + '"';
  if (challenge.hasOpaque) header += ", opaque=" + quote(challenge.opaque);
  if (!qop.isEmpty()) header += ", qop=" + qop + ", nc=" + nc + ", cnonce=\"" + cnonce + '"';
  return header;
}

QByteArray newCnonce() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

}  // namespace tw::link::digest
