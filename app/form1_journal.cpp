// The journal page's controls, the register picker's click, and the deletes of imported data.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "app/dbctl/dbgrid.h"
#include "app/dbctl/dblookupcombobox.h"
#include "app/dbctl/dbnavigator.h"
#include "app/event_hook.h"
#include "app/form1.h"

namespace tw {

namespace {

using store::Query;

// Gives a query back the text and parameter values it had, unless it still holds them; so a
// failing delete never leaves a delete statement behind.
class TextBack {
 public:
  explicit TextBack(Query& q) : q_(q), text_(q.sql()), params_(q.params()) {}
  ~TextBack() {
    if (!armed_ || q_.sql() == text_) return;
    q_.setSQL(text_);
    for (const store::Param& p : params_) {
      if (store::Param* now = q_.findParam(p.name())) {
        now->setType(p.type());
        now->setValue(p.value());
      }
    }
  }
  TextBack(const TextBack&) = delete;
  TextBack& operator=(const TextBack&) = delete;
  void disarm() { armed_ = false; }

 private:
  Query& q_;
  QString text_;
  std::vector<store::Param> params_;
  bool armed_ = true;
};

void openQuietly(std::initializer_list<Query*> queries) {
  for (Query* q : queries) {
    try {
      q->open();
    } catch (...) {
      // The first failure is the one reported.
    }
  }
}

const QString kReceiptText = QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn");
const QString kDayText = QStringLiteral("select * from tb_z WHERE zn=:zn ORDER BY tb_z.z   ASC");

}  // namespace

void TForm1::connectJournal() {
  auto click = [this](QPushButton* b, void (TForm1::*handler)()) {
    connect(b, &QPushButton::clicked, this,
            [this, handler] { guarded([&] { (this->*handler)(); }); });
  };
  click(btn1, &TForm1::btn1Click);
  click(Button2, &TForm1::Button2Click);
  click(Button8, &TForm1::Button8Click);
  click(Button1, &TForm1::Button1Click);
  connect(N30, &QAction::triggered, this, [this] { guarded([&] { N30Click(); }); });
  connect(DBLookupComboBox1, &dbctl::DBLookupComboBox::clicked, this,
          [this] { guarded([&] { DBLookupComboBox1Click(); }); });

  EventHook::install(Edit1, [this](QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
      Edit1MouseActivate();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QChar typed;
    switch (key->key()) {
      case Qt::Key_Backspace:
        typed = QChar(8);
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        typed = QChar(13);
        break;
      case Qt::Key_Delete:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        return false;  // editing and focus keys, not characters
      default:
        if (key->text().isEmpty()) return false;
        typed = key->text().front();
    }
    return !Edit1KeyPress(typed);
  });
  EventHook::install(Label10, [this](QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) guarded([&] { Label10MouseDown(); });
    return false;
  });
  EventHook::install(dbgrd1->viewport(), [this](QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint inGrid = dbgrd1->viewport()->mapTo(dbgrd1, mouse->position().toPoint());
      guarded([&] { dbgrd1MouseUp(mouse->button(), inGrid); });
    }
    return false;
  });
}

void TForm1::DBLookupComboBox1Click() {
  Edit1->setText(QStringLiteral("1"));
}

bool TForm1::Edit1KeyPress(QChar key) {
  return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}

void TForm1::Edit1MouseActivate() {
  Edit1->clear();
}

void TForm1::Label10MouseDown() {
  Edit1->clear();
}

void TForm1::holdRegister(bool hold) {
  for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(DBGrid2),
                     static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(btn1)})
    w->setEnabled(!hold);
  N30->setEnabled(!hold);
}

void TForm1::btn1Click() {
  store::TForm2& m = *Form2;
  // Bound explicitly: a master without a current row would bind nothing and delete nothing.
  const QString zn = m.qry_zn.FieldByName(QStringLiteral("zn")).asString();
  auto run = [&zn](Query& q, const QString& text) {
    q.setSQL(text);
    q.paramByName(QStringLiteral("zn")).setValue(zn);
    q.ExecSQL();
  };
  try {
    TextBack lines(m.qry_pr), receipts(m.qry_ch), days(m.qry_z);
    run(m.qry_pr, QStringLiteral("DELETE FROM tb_pr  WHERE zn=:zn"));
    run(m.qry_ch, QStringLiteral("DELETE FROM tb_ch  WHERE zn=:zn"));
    m.qry_ch.setSQL(kReceiptText);
    receipts.disarm();
    run(m.qry_z, QStringLiteral("DELETE FROM tb_z  WHERE zn=:zn"));
    m.qry_z.setSQL(kDayText);
    days.disarm();
    m.qry_pr.setSQL(QStringLiteral("select * from tb_pr WHERE di_chek=:di_chek and zn=:zn"));
    lines.disarm();
  } catch (...) {
    openQuietly({&m.qry_ch, &m.qry_z, &m.qry_pr});
    throw;
  }
  m.qry_ch.open();
  m.qry_z.open();
  m.qry_pr.open();
  m.qry_rep.close();
  m.qry_rep.open();
}

void TForm1::dbgrd1MouseUp(Qt::MouseButton button, const QPoint& pos) {
  if (button == Qt::RightButton) PopupMenu4->popup(gridPopupPoint(dbgrd1, ts3, pos, 20));
}

void TForm1::N30Click() {
  store::TForm2& m = *Form2;
  Query& ch = m.qry_ch;
  Query& pr = m.qry_pr;
  // No current receipt leaves the values empty, and the statements match no row.
  const QVariant di_chek =
      ch.isActive() ? ch.FieldByName(QStringLiteral("di_chek")).value() : QVariant();
  const QVariant z = ch.isActive() ? ch.FieldByName(QStringLiteral("z")).value() : QVariant();
  const QVariant zn = ch.isActive() ? ch.FieldByName(QStringLiteral("zn")).value() : QVariant();
  ch.close();
  pr.close();
  try {
    TextBack receipts(ch), lines(pr);
    ch.setSQL(QStringLiteral("DELETE FROM tb_ch WHERE di_chek=:di_chek and z=:z and zn=:zn"));
    ch.paramByName(QStringLiteral("di_chek")).setValue(di_chek);
    ch.paramByName(QStringLiteral("z")).setValue(z);
    ch.paramByName(QStringLiteral("zn")).setValue(zn);
    ch.ExecSQL();
    pr.setSQL(QStringLiteral("DELETE FROM tb_pr WHERE di_chek=:di_chek and zn=:zn"));
    pr.paramByName(QStringLiteral("di_chek")).setValue(di_chek);
    pr.paramByName(QStringLiteral("zn")).setValue(zn);
    pr.ExecSQL();
  } catch (...) {
    openQuietly({&ch, &pr});
    throw;
  }
  ch.open();
  pr.open();
  m.qry_z.close();
  m.qry_z.open();
}

void TForm1::Button8Click() {
  JournalStopFlag = QStringLiteral("F");
  Button2->setText(QStringLiteral("Обновить"));
  Form2->qry_ch.setSort(QStringLiteral("di_chek"));
}

}  // namespace tw
