#include <QTest>
#include <QTextBlock>

#include "app/dbctl/dbedit.h"
#include "app/dbctl/dbmemo.h"
#include "controls_fixture.h"

namespace tw::test {
namespace {

using dbctl::DBEdit;
using dbctl::DBMemo;
using store::Query;

TEST_F(ControlsTest, EditShowsTheCurrentRowsFieldAndMasksThePassword) {
  DBEdit ip, pass;
  ip.setDataSource(&form.ds_zn);
  ip.setDataField(QStringLiteral("ip"));
  pass.setDataSource(&form.ds_zn);
  pass.setDataField(QStringLiteral("pass"));
  pass.setMasked(true);
  EXPECT_TRUE(ip.isReadOnly());
  EXPECT_EQ(ip.text(), "10.0.0.1");
  EXPECT_EQ(pass.displayText(), "*****");
  form.qry_zn.next();
  EXPECT_EQ(ip.text(), "10.0.0.2");
  EXPECT_EQ(pass.displayText(), "******");
  form.qry_zn.close();
  EXPECT_EQ(ip.text(), "");
}

class MemoTest : public ControlsTest {
 protected:
  MemoTest() {
    memo.setDataSource(&form.ds_zn);
    memo.setDataField(QStringLiteral("inf"));
    memo.show();
  }
  DBMemo memo;
};

TEST_F(MemoTest, ShowsTheHeaderCentredAndFollowsTheRow) {
  EXPECT_EQ(memo.toPlainText(), "Магазин 1");
  form.qry_zn.next();
  EXPECT_EQ(memo.toPlainText(), "Магазин 2\nКиев");
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  form.qry_zn.next();
  EXPECT_EQ(memo.toPlainText(), "");
  EXPECT_EQ(form.qry_zn.state(), Query::State::Browse);
}

TEST_F(MemoTest, TypingEditsTheRowWhichPostsOnAMove) {
  form.qry_zn.next();
  memo.moveCursor(QTextCursor::End);
  QTest::keyClicks(&memo, QStringLiteral(" 5"));
  EXPECT_EQ(form.qry_zn.state(), Query::State::Edit);
  EXPECT_EQ(memo.toPlainText(), "Магазин 2\nКиев 5") << "typing is not disturbed";
  form.qry_zn.next();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT inf FROM tb_zn WHERE zn = 'ZU50002'")),
            QStringLiteral("Магазин 2\r\nКиев 5"));
}

TEST_F(MemoTest, ATextBeyondTheFieldSizeIsRefused) {
  memo.moveCursor(QTextCursor::End);
  memo.insertPlainText(QString(300, 'x'));
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.texts().value(0).contains(QStringLiteral("inf")));
  EXPECT_EQ(memo.toPlainText(), "Магазин 1");
  form.qry_zn.next();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT inf FROM tb_zn WHERE zn = 'TK48001'")), "Магазин 1");
}

}  // namespace
}  // namespace tw::test
