// "Обновить": the register check, the fiscal-day request on the pool, storing the days and
// starting the journal import on the UI thread.
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "app/form1.h"
#include "core/dialogs.h"
#include "link/bom.h"
#include "link/decode.h"
#include "link/fiscal_days.h"
#include "link/json_value.h"
#include "link/stored_journal.h"

namespace tw {

// What one update shares between the click, its task and the two steps.
struct TForm1::JournalUpdateState {
  qint32 nn = 0;               // the last stored fiscal day at the click
  QString zn;                  // the active register, checked at the click
  bool journalBehind = false;  // the journal has stored days to catch up with
  QString astr;                // the register's decoded answer
};

void TForm1::Button2Click() {
  if (updateBusy_) return;
  updateBusy_ = true;
  holdRegister(true);
  bool started = false;
  const auto release = qScopeGuard([&] {
    if (!started) endUpdate();
  });

  подключить->click();
  processEvents();

  store::TForm2& m = *Form2;
  m.qry_zn.close();
  m.qry_zn.setSQL(QStringLiteral("select * from tb_zn"));
  m.qry_zn.open();
  auto state = std::make_shared<JournalUpdateState>();
  state->zn = m.qry_zn.FieldByName(QStringLiteral("zn")).asString();
  m.qry_z.last();
  state->nn = qint32(m.qry_z.FieldByName(QStringLiteral("z")).asInteger());
  if (state->zn != linkSession.ConnectedSerial()) return;
  state->journalBehind = link::journalBehind(link::storedJournal(m.con_tb, state->zn));

  // The client is made on the pool from what the UI thread reads now; the log is written here.
  const link::ClientSettings settings = linkSession.prepareClient();
  log(QStringLiteral("Get запрос /cgi/tbl/FDay?s= ") + QString::number(state->nn));
  updateRunner_.start(
      [this, state, settings](const UpdateRunner::RunOnUi& ui) {
        JournalUpdateTask(*state, settings, ui);
      },
      [this] { endUpdate(); });
  started = true;
}

void TForm1::endUpdate() {
  holdRegister(false);
  updateBusy_ = false;
}

// On the pool thread: only the request and the decoding; everything else is a step on the UI
// thread.
void TForm1::JournalUpdateTask(JournalUpdateState& state, const link::ClientSettings& settings,
                               const UpdateRunner::RunOnUi& ui) {
  try {
    link::HttpClient client(settings);
    state.astr = link::withoutByteOrderMark(link::DecodeUtf8Text(
        client.get(QStringLiteral("/cgi/tbl/FDay?s=") + QString::number(state.nn))));
  } catch (const link::RequestError&) {
    ui([this] { link::reportConnectionFailure(*this); });
    return;
  } catch (const Error& e) {
    ui([text = e.text()] { showDefaultError(text); });
    return;
  } catch (const std::exception& e) {
    ui([text = QString::fromUtf8(e.what())] { showDefaultError(text); });
    return;
  }
  // No new fiscal day; a journal cut short (a stop, a failed day, the program ended mid-import) is
  // still read on.
  if (state.astr == QLatin1String("{}") && !state.journalBehind) {
    ui([this] { message(QStringLiteral("нет данных"), QStringLiteral("РРО «ТІЛВАЙЗ»")); });
    return;
  }
  bool stored = false;
  ui([&] { guarded([&] { stored = StoreFiscalDaysStep(state); }); });
  if (stored) ui([this] { StartJournalStep(); });
}

bool TForm1::StoreFiscalDaysStep(JournalUpdateState& state) {
  store::TForm2& m = *Form2;
  log(QStringLiteral("mAX z") + QString::number(state.nn));
  log(QStringLiteral("ответ РРО:"));
  log(state.astr);
  try {
    link::ParseComplJson_Z(state.astr, state.nn, m.qry_z, state.zn, *this);
  } catch (const link::AnswerError&) {
    // An answer that cannot be stored ends the update without a word; the days before stay.
    return false;
  }
  m.qry_pr.close();
  m.qry_pr.setSQL(QStringLiteral("select * from tb_pr"));
  m.qry_pr.open();
  return true;
}

void TForm1::StartJournalStep() {
  Button1->click();
}

}  // namespace tw
