#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/dialogs_qt.h"
#include "tests/app/app_fixture.h"
#include "tests/fake/fake_register.h"

namespace tw::test {
namespace {

// A label drawn as markup is narrower than its text: "<b>QZ</b>" shows as a bold "QZ".
bool drawnAsItStands(const QLabel* label) {
  return label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text());
}

TEST(PlainText, WhatARegisterSendsShowsInTheTopPanelAsItStands) {
  FakeRegister reg;
  reg.setAnswer("/cgi/status", {.body = "{\"dev\":1}"});
  reg.setAnswer("/cgi/state", {.body = R"({"model":"<b>QZ</b>","serial":"<i>TK1</i>",)"
                                       R"("err":[{"e":"&lt;x&gt; <font size=1>y</font>"}]})"});
  AppFixture app(
      QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '%1', 'p');").arg(reg.address()));
  TForm1& f = app.form1();
  f.подключить->click();

  EXPECT_EQ(f.Label1->text(), "<b>QZ</b>");
  EXPECT_EQ(f.Label3->text(), "<i>TK1</i>");
  EXPECT_EQ(f.LabelStat->text(), "  сообщение &lt;x&gt; <font size=1>y</font>");
  for (const QLabel* label : {f.Label1, f.Label3, f.LabelStat})
    EXPECT_TRUE(drawnAsItStands(label)) << label->objectName().toStdString();
}

// Answers the box the program's own dialogs open, after looking at how it draws its text.
class BoxReader {
 public:
  explicit BoxReader(bool* asItStands) {
    QTimer::singleShot(0, [asItStands] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      *asItStands = text && drawnAsItStands(text);
      box->done(QMessageBox::Yes);
    });
  }
};

TEST(PlainText, TheProgramsBoxesShowTheirTextAsItStands) {
  QtDialogs dialogs;
  const QString answer = QStringLiteral("<b>10.0.0.1</b> &lt;10.0.0.2&gt;");
  bool messagePlain = false;
  BoxReader message(&messagePlain);
  dialogs.message(answer, QStringLiteral("РРО «ТІЛВАЙЗ»"), Dialogs::Icon::None);
  EXPECT_TRUE(messagePlain);

  bool questionPlain = false;
  BoxReader question(&questionPlain);
  EXPECT_TRUE(dialogs.confirm(answer, QStringLiteral("Tillwise")));
  EXPECT_TRUE(questionPlain);
}

}  // namespace
}  // namespace tw::test
