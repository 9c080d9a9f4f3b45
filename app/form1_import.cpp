// The electronic journal import (the hidden "Эл журнал", started by "Обновить") and its numbers.
#include <QLineEdit>
#include <QPushButton>

#include "app/form1.h"
#include "link/bom.h"
#include "link/decode.h"
#include "link/ejourn.h"
#include "link/fiscal_days.h"
#include "link/stored_journal.h"

namespace tw {

namespace {

// The receipt query holds its day text again, reopened and unsorted, as after every import that
// reached the register's days.
void reopenDayReceipts(store::TForm2& m) {
  m.qry_ch.close();
  m.qry_ch.setSQL(QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
  m.qry_ch.open();
}

// "С отчёта №": an empty box means day 1.
qint32 boxNumber(const QString& text) {
  if (text.isEmpty()) return 1;
  bool ok = false;
  const qint32 n = text.toInt(&ok);
  if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return n;
}

}  // namespace

void TForm1::Button1Click() {
  store::TForm2& m = *Form2;
  JournalStopFlag = QStringLiteral("P");
  m.qry_zn.close();
  m.qry_zn.setSQL(QStringLiteral("select * from tb_zn"));
  m.qry_zn.open();
  const QString zn = m.qry_zn.FieldByName(QStringLiteral("zn")).asString();

  // Each request has a client of its own, so an operation run while events are handled cannot
  // release it.
  qint32 lastClosed = 0;
  {
    link::HttpClient client(linkSession.prepareClient());
    processEvents();
    log(QStringLiteral("Get запрос /cgi/tbl/FDay?s=-1"));
    QString answer;
    try {
      answer = link::DecodeUtf8Text(client.get(QStringLiteral("/cgi/tbl/FDay?s=-1")));
    } catch (const link::RequestError&) {
      link::showConnectionFailureBox(*this);
      return;
    }
    log(QStringLiteral("ответ РРО:"));
    lastClosed = link::lastClosedDay(answer);
  }

  const link::StoredJournal stored = link::storedJournal(m.con_tb, zn);
  reopenDayReceipts(m);
  const qint64 startDay = link::firstDayToRead(stored, boxNumber(Edit1->text()));
  const link::JournalTarget target{m.con_tb, m.qry_ch, m.qry_pr, zn};
  // Events are handled after every document; the window repaints a few times a second.
  const RepaintPace::Hold paced(*repaintPace_);

  for (qint64 day = startDay; day <= lastClosed; ++day) {
    if (JournalStopFlag == QLatin1String("F")) return;
    const QString number = QString::number(day);
    QString answer;
    {
      link::HttpClient client(linkSession.prepareClient());
      Button2->setText(QStringLiteral("чтение Z- ") + number);
      log(QStringLiteral("Get запрос /cgi/ejourn?Z=") + number);
      try {
        answer = link::withoutByteOrderMark(
            link::DecodeUtf8Text(client.get(QStringLiteral("/cgi/ejourn?Z=") + number)));
      } catch (const link::RequestError&) {
        link::reportConnectionFailure(*this);
        return;
      }
    }
    if (answer.isEmpty()) return;
    log(QStringLiteral("ответ РРО:"));
    log(answer);
    log(QStringLiteral(" "));
    try {
      link::ParseEjournJson(answer, stored.lastDocument, target, *this);
    } catch (const Error& e) {
      const QString text =
          QStringLiteral("Журнал Z-отчёта %1 не сохранён: %2").arg(number, e.text());
      log(text);
      message(text, QStringLiteral("Ошибка"));
      return;
    }
  }

  m.qry_z.first();
  m.qry_z.last();
  Button2->setText(QStringLiteral("Обновить"));
  message(QStringLiteral("завершено"), QStringLiteral("РРО «ТІЛВАЙЗ»"));
}

}  // namespace tw
