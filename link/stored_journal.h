#pragma once

#include <QString>

#include "store/database.h"

namespace tw::link {

// What the database holds of one register's journal, as the journal import starts from it.
struct StoredJournal {
  qint32 highestDay = 0;  // the highest day with a `tb_ch` row; 0 when there is none
  // The highest day holds its closing ("Z отчёт") or placeholder ("данных нет") row, the last row
  // the import writes for a day; without one the day may have been cut short.
  bool highestDayClosed = true;
  // The highest number of a stored document. Closing and placeholder rows do not count: a closing
  // row is numbered after the day's last document and may take the next day's first number.
  qint32 lastDocument = 0;
  qint32 highestFiscalDay = 0;  // the highest day with a `tb_z` row; 0 when there is none
};

StoredJournal storedJournal(store::Database& db, const QString& zn);

// The first day the import reads: the number in "С отчёта №" when it is above the highest stored
// day; otherwise that day again when it may have been cut short (its documents not yet stored are
// added), else the day after it.
qint64 firstDayToRead(const StoredJournal& stored, qint64 fromBox);

// Whether the journal has days to catch up with although the register has no new fiscal day:
// stored fiscal days beyond the journal, or a day that may have been cut short.
bool journalBehind(const StoredJournal& stored);

}  // namespace tw::link
