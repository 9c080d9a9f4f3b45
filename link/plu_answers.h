#pragma once

#include <QString>
#include <QStringList>

namespace tw::link {

// `RegisterCodes`: for every Code member of the decoded answer of GET "/cgi/tbl/PLU", in the order
// found, the characters after its colon up to the next comma, unchanged.
QStringList RegisterCodes(const QString& answer);

// The log line of the codes: a double quote, then each code followed by "\",\"".
QString registerCodesLine(const QStringList& codes);

// One summary line per error the register reported in one answer to a write POST: " код № ", the
// error's code text, " ошибка  ", its message text, CR LF. An answer that is JSON gives a line for
// each element of its array (or for the object it is) with an `err` member, in order: the code
// text is the JSON text of its `Code` followed by the comma after it, the message the JSON text of
// the `f` member of `err` without its quotes (of `err` itself when it has none). Any other answer
// is searched for `PluWriteError` objects by their pattern.
QString pluWriteErrorLines(const QString& answer);

}  // namespace tw::link
