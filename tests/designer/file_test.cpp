// Saving, the question on closing, the modified mark, new reports and what the engine does not
// understand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUndoStack>

#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/selection.h"
#include "tests/designer/designer_fixture.h"
#include "tests/reports/xml_equal.h"

namespace tw::designer::test {
namespace {

using reports::ReportTemplate;

QByteArray readFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

class Files : public DesignerTest {
 protected:
  // Moves the title memo 2 template pixels right with the keyboard.
  void editSomething() {
    window->surface()->setSnapToGrid(false);
    window->selection()->setObjects({QStringLiteral("Title")});
    key(Qt::Key_Right);
    key(Qt::Key_Right);
  }
};

TEST_F(Files, SaveWritesTheFileAndReloadGivesTheSameDesign) {
  open("layout.fr3");
  const QString path = dir.filePath("layout.fr3");
  editSomething();
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("layout.fr3")));
  trigger("save");
  EXPECT_TRUE(dialogs.fileRequests.isEmpty());  // it has a file: no question
  EXPECT_FALSE(window->isWindowModified());
  const ReportTemplate again = ReportTemplate::load(path);
  EXPECT_EQ(tw::test::xmlDifference(again.toXml(), xml()).toStdString(), "");
  EXPECT_DOUBLE_EQ(again.pages()[0].bands()[0].objects()[0].number(u"Left"), 12);
  // The caller's template is the saved design.
  EXPECT_EQ(report.toXml(), xml());
  EXPECT_EQ(report.fileName(), path);
  // Undoing past the save marks it modified again.
  document()->undoStack()->undo();
  EXPECT_TRUE(window->isWindowModified());
}

TEST_F(Files, WhatTheEngineDoesNotUnderstandSurvivesAnEditAndASave) {
  const QByteArray original = fixture("roundtrip.fr3");
  open("roundtrip.fr3");
  // Moved with the mouse, away from the unknown object, the script and the dialog page.
  window->surface()->setSnapToGrid(false);
  const QPointF from = centreOf("Memo4");
  drag(from, from + QPointF(10, 0));
  ASSERT_TRUE(window->save());

  // What was expected: the original with that one number changed.
  ReportTemplate expected = ReportTemplate::fromXml(original);
  findObject(expected, "Memo4").object.setNumber(QStringLiteral("Left"), 104.48825);
  const QByteArray saved = readFile(dir.filePath("roundtrip.fr3"));
  EXPECT_EQ(tw::test::xmlDifference(expected.toXml(), saved).toStdString(), "");
  EXPECT_TRUE(saved.contains("made by hand for the round-trip test"));
  EXPECT_TRUE(saved.contains("TfrxBarCodeView"));
  EXPECT_TRUE(saved.contains("TfrxDialogPage"));
  EXPECT_TRUE(saved.contains("Memo1.Color := clRed;"));
}

TEST_F(Files, ANewReportHasTheDesignersDefaults) {
  open(ReportTemplate());
  const auto pages = design().pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].property(u"PaperSize"), QStringLiteral("9"));
  EXPECT_DOUBLE_EQ(pages[0].paperWidthMm(), 210);
  EXPECT_DOUBLE_EQ(pages[0].paperHeightMm(), 297);
  EXPECT_FALSE(pages[0].landscape());
  for (const char16_t* margin : {u"LeftMargin", u"RightMargin", u"TopMargin", u"BottomMargin"})
    EXPECT_DOUBLE_EQ(pages[0].number(margin), 10);
  EXPECT_FALSE(window->isWindowModified());

  window->action("band_TfrxReportTitle")->trigger();
  window->action("memo")->trigger();
  click(window->surface()->bandArea(window->selection()->band()).center());
  const QString memo = window->selection()->primary();
  EXPECT_EQ(property(memo, "Font.Name"), QStringLiteral("Arial"));
  EXPECT_EQ(property(memo, "Font.Height"), QStringLiteral("-13"));
  EXPECT_EQ(property(memo, "ParentFont"), QStringLiteral("False"));
}

TEST_F(Files, SavingAReportWithoutAFileAsksForOneAndAddsTheExtension) {
  open(ReportTemplate());
  window->action("band_TfrxReportTitle")->trigger();

  // Cancelled: nothing is written and the report stays modified.
  EXPECT_FALSE(window->save());
  ASSERT_EQ(dialogs.fileRequests.size(), 1);
  EXPECT_TRUE(dialogs.fileRequests[0].filter.contains(QStringLiteral("*.fr3")));
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  dialogs.fileAnswers.enqueue(dir.filePath("Новый"));
  trigger("save");
  const QString path = dir.filePath("Новый.fr3");
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(design().fileName(), path);
  EXPECT_EQ(report.fileName(), path);
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Новый.fr3")));
  // From now on it saves there without asking.
  editSomething();
  trigger("save");
  EXPECT_EQ(dialogs.fileRequests.size(), 2);
}

TEST_F(Files, SaveAsWritesAnotherFileAndKeepsTheFirst) {
  open("layout.fr3");
  const QByteArray first = readFile(dir.filePath("layout.fr3"));
  editSomething();
  dialogs.fileAnswers.enqueue(dir.filePath("copy.fr3"));
  trigger("saveAs");
  EXPECT_EQ(dialogs.fileRequests[0].folder, QFileInfo(dir.filePath("layout.fr3")).absolutePath());
  EXPECT_EQ(dialogs.fileRequests[0].fileName, QStringLiteral("layout.fr3"));
  EXPECT_EQ(readFile(dir.filePath("layout.fr3")), first);
  EXPECT_EQ(ReportTemplate::load(dir.filePath("copy.fr3")).toXml(), xml());
  EXPECT_EQ(report.fileName(), dir.filePath("copy.fr3"));
}

TEST_F(Files, SaveAsOverAnotherReportAsksFirstAlsoWhenTheExtensionWasNotTyped) {
  open("layout.fr3");
  QFile other(dir.filePath("other.fr3"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("earlier work");
  other.close();
  editSomething();
  dialogs.fileAnswers.enqueue(dir.filePath("other"));
  dialogs.confirmAnswers.enqueue(false);  // no: the dialog comes again and is cancelled
  EXPECT_FALSE(window->saveAs());
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("other.fr3")));
  EXPECT_EQ(readFile(dir.filePath("other.fr3")), "earlier work");
  EXPECT_TRUE(window->isWindowModified());
}

TEST_F(Files, ClosingWithChangesAsks) {
  struct Case {
    const char* what;
    tw::Dialogs::Answer answer;
    bool closes;
    bool saved;
  };
  const Case cases[] = {{"cancel", tw::Dialogs::Answer::Cancel, false, false},
                        {"no", tw::Dialogs::Answer::No, true, false},
                        {"yes", tw::Dialogs::Answer::Yes, true, true}};
  for (const Case& c : cases) {
    open("layout.fr3");
    const ReportTemplate before = report;
    const QByteArray file = readFile(dir.filePath("layout.fr3"));
    editSomething();
    dialogs.questions.clear();
    dialogs.askAnswers.enqueue(c.answer);
    window->close();
    ASSERT_EQ(dialogs.questions.size(), 1) << c.what;
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("layout.fr3"))) << c.what;
    EXPECT_EQ(window->isVisible(), !c.closes) << c.what;
    EXPECT_EQ(readFile(dir.filePath("layout.fr3")) != file, c.saved) << c.what;
    // What was not saved does not reach the caller's template.
    EXPECT_EQ(report.toXml() != before.toXml(), c.saved) << c.what;
  }
}

TEST_F(Files, ClosingWithoutChangesDoesNotAsk) {
  open("layout.fr3");
  editSomething();
  document()->undoStack()->undo();
  window->close();
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(Files, AFailedSaveIsReportedAndTheDesignerStaysOpen) {
  open("layout.fr3");
  editSomething();
  dialogs.fileAnswers.enqueue(dir.filePath("no/such/folder/x.fr3"));
  EXPECT_FALSE(window->saveAs());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("no/such/folder/x.fr3")));
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_EQ(design().fileName(), dir.filePath("layout.fr3"));

  // Yes to saving on close, and the save fails (a folder stands where the file was): the
  // designer stays open.
  ASSERT_TRUE(QFile::remove(dir.filePath("layout.fr3")));
  ASSERT_TRUE(QDir(dir.path()).mkdir("layout.fr3"));
  dialogs.askAnswers.enqueue(tw::Dialogs::Answer::Yes);
  window->close();
  EXPECT_EQ(dialogs.messages.size(), 2);
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace tw::designer::test
