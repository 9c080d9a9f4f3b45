#pragma once

#include <QString>

#include "link/host.h"
#include "store/query.h"

namespace tw::link {

// `ParseComplJson_Z`: stores, through the day query `qry_z`, one `tb_z` row of register `zn` for
// every fiscal-day record of the answer whose `id` is above `lastStoredDay`, in answer order,
// except a day still open (`valid` 0), which is stored by a later update once it is closed. The
// answer is an array of records, a single record, or "{}" for none. Logs its steps to the host.
// Throws AnswerError (json_value.h) at the first record it cannot read, tw::Error when a row
// cannot be stored; the records before it stay stored and no part of it is.
void ParseComplJson_Z(const QString& answer, qint32 lastStoredDay, store::Query& qry_z,
                      const QString& zn, LinkHost& host);

// The last closed day in the answer to "/cgi/tbl/FDay?s=-1": the `id` of the last record whose
// `valid` is 1; without one, the day before the last day still open (`valid` 0); 0 when there is
// neither or the answer is no fiscal-day answer at all.
qint32 lastClosedDay(const QString& answer);

}  // namespace tw::link
