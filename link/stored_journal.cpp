#include "link/stored_journal.h"

#include "store/query.h"

namespace tw::link {

namespace {

const QString kDayEnds = QStringLiteral("('Z отчёт', 'данных нет')");

}  // namespace

StoredJournal storedJournal(store::Database& db, const QString& zn) {
  // A query of its own: the window's queries keep their texts and rows.
  store::Query q(QStringLiteral("storedJournal"), &db);
  auto number = [&](const QString& sql, qint32 day = 0) {
    q.close();
    q.setSQL(sql);
    q.paramByName(QStringLiteral("zn")).setValue(zn);
    if (store::Param* z = q.findParam(QStringLiteral("z"))) z->setValue(day);
    q.open();
    return q.isEmpty() ? 0 : qint32(q.field(0).asInteger());
  };
  StoredJournal s;
  s.highestDay = number(QStringLiteral("SELECT z FROM tb_ch WHERE zn=:zn ORDER BY z DESC LIMIT 1"));
  if (s.highestDay > 0)
    s.highestDayClosed =
        number(QStringLiteral("SELECT count(*) AS n FROM tb_ch WHERE zn=:zn AND z=:z AND "
                              "type_ch IN ") +
                   kDayEnds,
               s.highestDay) > 0;
  s.lastDocument = number(
      QStringLiteral("SELECT di_chek FROM tb_ch WHERE zn=:zn AND (type_ch IS NULL OR type_ch NOT "
                     "IN ") +
      kDayEnds + QStringLiteral(") ORDER BY di_chek DESC LIMIT 1"));
  s.highestFiscalDay =
      number(QStringLiteral("SELECT z FROM tb_z WHERE zn=:zn ORDER BY z DESC LIMIT 1"));
  return s;
}

qint64 firstDayToRead(const StoredJournal& stored, qint64 fromBox) {
  if (fromBox > stored.highestDay) return fromBox;
  return stored.highestDayClosed ? qint64(stored.highestDay) + 1 : stored.highestDay;
}

bool journalBehind(const StoredJournal& stored) {
  return stored.highestFiscalDay > stored.highestDay || !stored.highestDayClosed;
}

}  // namespace tw::link
