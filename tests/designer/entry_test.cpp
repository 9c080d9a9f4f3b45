// The designer as the report window opens it, and its preview over the window's data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/previewdialog.h"
#include "app/designer/reportdesigner.h"
#include "app/designer/selection.h"
#include "app/designer/windowdatasets.h"
#include "reports/data/userdataset.h"
#include "tests/designer/designer_fixture.h"
#include "tests/reports/report_fixture.h"

namespace tw::designer::test {
namespace {

using reports::ReportTemplate;

// The "Приказ 49" figures and the period variables, as the report window hands them over.
struct WindowData {
  tw::test::ListDataset order49{QStringLiteral("frxDBDataset2"),
                                {"name_pr", "type", "summa", "kf", "kolvo"},
                                {{"Хлеб", 1, 125.5, 1.0, 3}, {"Молоко", 1, 40.0, 1.0, 2}}};
  reports::UserDataset periods{windowUserDatasetName(), windowUserDatasetFields(),
                               [](const QString& field, QVariant& value) {
                                 if (field == QLatin1String("NmyDate1")) value = "01-03-18";
                                 if (field == QLatin1String("NmyDate2")) value = "31-03-18";
                               }};
  std::vector<reports::ReportDataset*> all() { return {&order49, &periods}; }
};

DesignerWindow* openDesigner() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<DesignerWindow*>(w); d && d->isVisible()) return d;
  return nullptr;
}

TEST(Entry, TheDesignerOpenedOnTheOrder49TemplateEditsAndSavesThatFile) {
  tw::test::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("Report"));
  const QString path = dir.filePath("Report/RepNak.fr3");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fixture("RepNak.fr3"));
  }
  // What a "Приказ 49" launch leaves in the engine.
  ReportTemplate report = ReportTemplate::load(path);
  WindowData data;

  bool ran = false;
  QTimer::singleShot(0, [&] {
    DesignerWindow* d = openDesigner();
    ASSERT_NE(d, nullptr);
    ran = true;
    EXPECT_TRUE(d->isModal());
    EXPECT_TRUE(d->windowTitle().contains(QStringLiteral("RepNak.fr3")));
    d->surface()->setSnapToGrid(false);
    d->selection()->setObjects({QStringLiteral("Amount")});
    QTest::keyClick(d->surface(), Qt::Key_Right);
    d->action(QStringLiteral("save"))->trigger();
    d->close();
  });
  openReportDesigner(nullptr, report, data.all());
  ASSERT_TRUE(ran);

  EXPECT_TRUE(dialogs.fileRequests.isEmpty());
  const ReportTemplate saved = ReportTemplate::load(path);
  EXPECT_EQ(findObject(saved, "Amount").object.number(u"Left"), 301);
  EXPECT_EQ(report.fileName(), path);
  EXPECT_EQ(report.toXml(), saved.toXml());
  EXPECT_EQ(QDir(dir.filePath("Report")).entryList(QDir::Files), QStringList{"RepNak.fr3"});
}

TEST(Entry, AMissingTemplateOpensANewReportWhoseSaveAsksForAName) {
  tw::test::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  bool found = true;
  ReportTemplate report = ReportTemplate::load(dir.filePath("Report/RepNak.fr3"), &found);
  ASSERT_FALSE(found);
  dialogs.fileAnswers.enqueue(dir.filePath("Мой отчёт"));
  QTimer::singleShot(0, [&] {
    DesignerWindow* d = openDesigner();
    ASSERT_NE(d, nullptr);
    d->action(QStringLiteral("band_TfrxMasterData"))->trigger();
    d->action(QStringLiteral("save"))->trigger();
    d->close();
  });
  openReportDesigner(nullptr, report, {});
  ASSERT_EQ(dialogs.fileRequests.size(), 1);
  EXPECT_TRUE(QFile::exists(dir.filePath("Мой отчёт.fr3")));
  EXPECT_EQ(report.pages().size(), 1u);
  EXPECT_EQ(report.fileName(), dir.filePath("Мой отчёт.fr3"));
}

class Preview : public DesignerTest {
 protected:
  WindowData data;
};

TEST_F(Preview, PreparesTheDesignAsItStandsOverTheWindowsData) {
  report = ReportTemplate::fromXml(fixture("RepNak.fr3"));
  window = std::make_unique<DesignerWindow>(report, data.all());
  window->show();
  // An unsaved change shows in the preview.
  window->selection()->setObjects({QStringLiteral("Goods")});
  document()->edit(QStringLiteral("Текст"), [](ReportTemplate& r) {
    findObject(r, "Goods").object.setText(QStringLiteral("* [frxDBDataset2.\"name_pr\"]"));
  });
  const QByteArray design = xml();
  auto* dialog = qobject_cast<PreviewDialog*>(window->preview(false));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->pageCount(), 1);
  EXPECT_EQ(tw::test::joined(tw::test::pageTexts(dialog->report(), 0)),
            "Приказ 49 з 01-03-18 по 31-03-18 | * Хлеб | 125.50 | * Молоко | 40.00");
  EXPECT_FALSE(dialog->findChild<QWidget*>("previewPages")->grab().isNull());
  // The design and the caller's template are as they were.
  EXPECT_EQ(xml(), design);
  EXPECT_FALSE(report.toXml().contains("* [frxDBDataset2"));
  dialog->close();
}

TEST_F(Preview, ADesignThatCannotBePreparedIsReported) {
  report = ReportTemplate::fromXml(fixture("RepNak.fr3"));
  window = std::make_unique<DesignerWindow>(report, std::vector<reports::ReportDataset*>{});
  EXPECT_EQ(window->preview(false), nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("frxDBDataset2")));
}

}  // namespace
}  // namespace tw::designer::test
