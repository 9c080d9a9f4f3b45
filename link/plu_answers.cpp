#include "link/plu_answers.h"

#include <optional>

#include "link/json_value.h"
#include "link/pattern.h"

namespace tw::link {

QStringList RegisterCodes(const QString& answer) {
  QStringList codes;
  AnswerPattern(QStringLiteral("\"Code\":(.*?),"))
      .forEachMatch(answer, [&](const QStringList& groups) { codes.append(groups[1]); });
  return codes;
}

QString registerCodesLine(const QStringList& codes) {
  QString line = QStringLiteral("\"");
  for (const QString& code : codes) line += code + QStringLiteral("\",\"");
  return line;
}

namespace {

QString errorLine(const QString& code, const QString& message) {
  return QStringLiteral(" код № ") + code + QStringLiteral(" ошибка  ") + message +
         QStringLiteral("\r\n");
}

// A string keeps the escapes it is written with, as the register's text stands between quotes.
QString textBetweenQuotes(const JsonValue& value) {
  const QString json = value.jsonText();
  return value.isString() ? json.mid(1, json.size() - 2) : json;
}

QString errorLineOf(const JsonValue& element) {
  const JsonValue* err = element.member(u"err");
  QString code;
  for (size_t i = 0; i < element.keys().size(); ++i) {
    if (element.keys()[i] != QLatin1String("Code")) continue;
    code = element.items()[i].jsonText();
    // The comma that follows the code in the answer belongs to its text.
    if (i + 1 < element.keys().size()) code += QLatin1Char(',');
    break;
  }
  const JsonValue* f = err->isObject() ? err->member(u"f") : nullptr;
  return errorLine(code, textBetweenQuotes(f ? *f : *err));
}

}  // namespace

QString pluWriteErrorLines(const QString& answer) {
  QString lines;
  std::optional<JsonValue> json;
  try {
    json = parseJson(answer);
  } catch (const AnswerError&) {
  }
  if (json) {
    if (json->isObject() && json->member(u"err")) return errorLineOf(*json);
    if (!json->isArray()) return lines;
    for (const JsonValue& element : json->items())
      if (element.isObject() && element.member(u"err")) lines += errorLineOf(element);
    return lines;
  }
  // The code text may not run over a brace: an accepted code's object ({"Code":13}) before an
  // error would otherwise become part of the next error's code.
  AnswerPattern(QStringLiteral("{\"Code\":([^{}]*?)\"err\":{(.*?)\",\"f\":\"(.*?)\"}"))
      .forEachMatch(answer,
                    [&](const QStringList& groups) { lines += errorLine(groups[1], groups[3]); });
  return lines;
}

}  // namespace tw::link
