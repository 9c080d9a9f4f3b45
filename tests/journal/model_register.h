#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>

#include "tests/fake/fake_register.h"

namespace tw::test {

// A register TK1 whose fiscal days and journal the test writes day by day. It answers the fake
// register's requests from what it holds and says, row by row, what the database must hold once
// every closed day has been imported.
//
// Documents are numbered on across days. Document n is a receipt of two lines paid in cash when
// n % 3 is 1, a return of one line when n % 3 is 2, and a cash deposit otherwise. A closed day with
// documents ends with the Z report's entry; a closed day without any has an empty journal.
class ModelRegister {
 public:
  struct Options {
    bool byteOrderMark = false;        // every answer begins with EF BB BF
    bool closingHasNumber = false;     // the Z report's entry takes the next document number
    bool openInFullAnswer = false;     // "/cgi/tbl/FDay?s=" answers hold the day in progress
    bool openInLastDayAnswer = false;  // "/cgi/tbl/FDay?s=-1" holds only the day in progress
  };

  explicit ModelRegister(const Options& options) : options_(options) {}

  // Closes the day in progress after `documents` more documents, or a new day when none is open.
  void closeDay(int documents);
  // Begins a day that stays open, with `documents` documents so far.
  void openDay(int documents);

  // Answers "/cgi/status", "/cgi/state", "/cgi/tbl/FDay?s=" and "/cgi/ejourn?Z=" from now on.
  void serve(FakeRegister& reg);
  // The answer serve() gives to one request.
  FakeAnswer respond(const ReceivedRequest& request) const;

  // What the database holds after every closed day was imported, in the order of the queries
  // below.
  QStringList expectedDays() const;
  QStringList expectedDocuments() const;
  QStringList expectedLines() const;

  static const char* const kDaysSql;
  static const char* const kDocumentsSql;
  static const char* const kLinesSql;

 private:
  struct Day {
    int z = 0;
    QList<int> documents;
    int zEntry = 0;  // the Z report's own number, 0 when it takes none
    bool closed = false;
  };

  void addDocuments(Day& day, int count);
  QByteArray record(const Day& day) const;
  QByteArray answer(const QByteArray& target) const;
  QByteArray journal(const Day& day) const;
  qint64 closingTime(const Day& day) const;

  Options options_;
  QList<Day> days_;
  int lastNumber_ = 0;
  mutable QMutex mutex_;  // the fake register reads from its threads
};

}  // namespace tw::test
