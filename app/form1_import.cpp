// The electronic journal import (the hidden "Эл журнал", started by "Обновить") and its numbers.
#include <QLineEdit>
#include <QPushButton>

#include "app/form1.h"
#include "link/decode.h"
#include "link/ejourn.h"
#include "link/fiscal_days.h"

namespace tw {

namespace {

using store::Query;

struct StoredNumbers {
  qint32 highestDay = 0;
  qint32 lastDocument = 0;
};

// The highest stored day and document number of register `zn`, read through the receipt query,
// which then holds its day text again, unsorted. The register is bound by value: with no stored
// day the query's master has no row to give it.
StoredNumbers storedNumbers(store::TForm2& m, const QString& zn) {
  Query& ch = m.qry_ch;
  ch.close();
  ch.setSQL(QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
  ch.open();
  const QString kept = ch.sql();
  auto topOne = [&](const QString& sql, const char* field) {
    ch.close();
    ch.setSQL(sql);
    ch.paramByName(QStringLiteral("zn")).setValue(zn);
    ch.open();
    return qint32(ch.FieldByName(QLatin1String(field)).asInteger());
  };
  StoredNumbers numbers;
  ch.setMasterSource(nullptr);
  try {
    numbers.highestDay =
        topOne(QStringLiteral("SELECT  * FROM tb_ch WHERE  zn=:zn  ORDER BY z DESC LIMIT 1"), "z");
    numbers.lastDocument =
        topOne(QStringLiteral("SELECT  * FROM tb_ch WHERE  zn=:zn  ORDER BY di_chek DESC LIMIT 1"),
               "di_chek");
  } catch (...) {
    ch.setSQL(kept);
    ch.setMasterSource(&m.ds_z);
    throw;
  }
  ch.close();
  ch.setSQL(kept);
  ch.setMasterSource(&m.ds_z);
  ch.open();
  return numbers;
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

  const StoredNumbers stored = storedNumbers(m, zn);
  const qint32 fromBox = boxNumber(Edit1->text());
  const qint64 startDay = fromBox > stored.highestDay ? fromBox : qint64(stored.highestDay) + 1;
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
        answer = link::DecodeUtf8Text(client.get(QStringLiteral("/cgi/ejourn?Z=") + number));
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
