#include "sheettext.h"

#include <QXmlStreamReader>

#include "core/error.h"

namespace tw {

namespace {

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

}  // namespace

QString decodeSheetEscapes(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      int code = 0;
      bool hex = true;
      for (int k = 2; k < 6 && hex; ++k) {
        const int d = hexDigit(text[i + k]);
        hex = d >= 0;
        code = code * 16 + d;
      }
      if (hex) {
        out.append(QChar(char16_t(code)));
        i += 7;
        continue;
      }
    }
    out.append(text[i]);
    ++i;
  }
  return out;
}

QString readStringItem(QXmlStreamReader& xml) {
  QString text;
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      if (depth == 0) break;
      --depth;
    } else if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == QLatin1String("t")) {
        text += xml.readElementText();
      } else if (xml.name() == QLatin1String("rPh")) {
        xml.skipCurrentElement();
      } else {
        ++depth;
      }
    }
  }
  return decodeSheetEscapes(text);
}

QStringList readSharedStrings(const QByteArray& part) {
  QStringList strings;
  QXmlStreamReader xml(part);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
      strings.append(readStringItem(xml));
  }
  if (xml.hasError())
    throw Error(QStringLiteral("The shared strings are damaged: ") + xml.errorString());
  return strings;
}

}  // namespace tw
