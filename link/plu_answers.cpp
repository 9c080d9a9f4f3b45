#include "link/plu_answers.h"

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

QString pluWriteErrorLines(const QString& collectedAnswers) {
  QString lines;
  // The code text may not run over a brace: an accepted code's object ({"Code":13}) before an
  // error would otherwise become part of the next error's code.
  AnswerPattern(QStringLiteral("{\"Code\":([^{}]*?)\"err\":{(.*?)\",\"f\":\"(.*?)\"}"))
      .forEachMatch(collectedAnswers, [&](const QStringList& groups) {
        lines += QStringLiteral(" код № ") + groups[1] + QStringLiteral(" ошибка  ") + groups[3] +
                 QStringLiteral("\r\n");
      });
  return lines;
}

}  // namespace tw::link
