#pragma once

#include <QString>
#include <QStringList>

namespace tw::link {

// `RegisterCodes`: for every Code member of the decoded answer of GET "/cgi/tbl/PLU", in the order
// found, the characters after its colon up to the next comma, unchanged.
QStringList RegisterCodes(const QString& answer);

// The log line of the codes: a double quote, then each code followed by "\",\"".
QString registerCodesLine(const QStringList& codes);

// One summary line per `PluWriteError` found in CollectedAnswers, from left to right: " код № ",
// the error's code text, " ошибка  ", its message text, CR LF.
QString pluWriteErrorLines(const QString& collectedAnswers);

}  // namespace tw::link
