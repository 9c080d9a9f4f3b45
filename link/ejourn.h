#pragma once

#include <QString>

#include "link/host.h"
#include "store/database.h"
#include "store/query.h"

namespace tw::link {

// Where the documents of a day's journal go: the receipt and line queries on their connection,
// and the serial of the register they belong to.
struct JournalTarget {
  store::Database& db;
  store::Query& qry_ch;
  store::Query& qry_pr;
  QString zn;
};

// `ParseEjournJson`: stores one answer of "/cgi/ejourn?Z=": a `tb_ch` row with its `tb_pr` sale
// lines for every document numbered above `lastStoredDocument` (each document in a transaction of
// its own), the placeholder row of a day without documents, and the closing row of a day whose
// last entry carries its Z report. Lets the host handle pending events between documents. An
// answer it cannot read or whose values the columns cannot take throws AnswerError, saying what
// is wrong, before anything of the day is stored; a row the database refuses throws tw::Error,
// with the documents before it stored and nothing of that document.
void ParseEjournJson(const QString& answer, qint32 lastStoredDocument, const JournalTarget& target,
                     LinkHost& host);

}  // namespace tw::link
