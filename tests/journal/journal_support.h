#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

#include "app/form1.h"
#include "store/form2.h"
#include "tests/fake/fake_register.h"
#include "tests/fake/recording_host.h"
#include "tests/support/form2_host.h"
#include "tests/support/testdb.h"

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace tw::test {

// Register times become local times of a zone two hours east of UTC with summer time (one more
// hour from the last Sunday of March to the last Sunday of October).
void useKyivTime();

// Every row of a query, its columns joined by '|' (NULL as empty).
QStringList rowsOf(const TestDatabase& db, const QString& sql);

// One fiscal-day record as a register sends it; `tail` replaces the members after "Date".
QByteArray dayRecord(int id, int valid = 1, qint64 date = 1500000000, const QByteArray& tail = {});

// The database module on a test database, as the journal import finds it: the line query holding
// every line.
class StoreFixture {
 public:
  explicit StoreFixture(const QString& setupSql = {});
  TestDatabase db;
  store::TForm2 form;
  RecordingHost host;

 private:
  RecordingForm2Host formHost_;
};

// Answers a register check with `serial`.
void answerCheck(FakeRegister& reg, const QByteArray& serial);

// Clicks "Обновить" and waits until the update it started has ended.
void runUpdate(TForm1& form);

// Calls `action` at every pass of the event loop until it returns true (the passes the journal
// import makes while it stores a day included).
void atEveryEventPass(std::function<bool()> action);

}  // namespace tw::test
