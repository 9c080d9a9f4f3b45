// The property panel: what each editor writes into the template.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include "app/designer/bandproperties.h"
#include "app/designer/colorbox.h"
#include "app/designer/designdocument.h"
#include "app/designer/memotexteditor.h"
#include "app/designer/objectproperties.h"
#include "app/designer/propertypanel.h"
#include "app/designer/selection.h"
#include "reports/template/units.h"
#include "tests/designer/designer_fixture.h"

namespace tw::designer::test {
namespace {

class Panel : public DesignerTest {
 protected:
  void SetUp() override { open("layout.fr3"); }
  template <typename T>
  T* editor(const char* name) const {
    T* w = window->properties()->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void select(const QStringList& names) { window->selection()->setObjects(names); }
  void pick(const char* combo, const QString& text) {
    QComboBox* box = editor<QComboBox>(combo);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << combo << " has no " << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void clickBox(const char* name) { editor<QCheckBox>(name)->click(); }
  void setSpin(const char* name, double value) {
    if (auto* d = window->properties()->findChild<QDoubleSpinBox*>(QLatin1String(name)))
      d->setValue(value);
    else
      editor<QSpinBox>(name)->setValue(int(value));
  }
  // QTest::keyClicks takes Latin-1 only.
  static void type(QWidget* w, const QString& text) {
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  MemoTextEditor* text() const { return window->properties()->objects()->textEditor(); }
};

TEST_F(Panel, TypedTextIsTheMemosTextAndOneUndoStep) {
  select({"Title"});
  QPlainTextEdit* edit = text()->textEdit();
  edit->moveCursor(QTextCursor::End);
  type(edit, QStringLiteral(" за период"));
  EXPECT_EQ(property("Title", "Text"), QStringLiteral("Продажи за период"));
  QTest::keyClick(edit, Qt::Key_Return);
  type(edit, QStringLiteral("Ёж"));
  // Lines end as the format writes them.
  EXPECT_EQ(property("Title", "Text"), QStringLiteral("Продажи за период\r\nЁж"));
  EXPECT_EQ(document()->undoStack()->count(), 1);
}

TEST_F(Panel, TheListsInsertFieldsVariablesAndTotals) {
  select({"Title"});
  QPlainTextEdit* edit = text()->textEdit();
  edit->setPlainText(QString());
  QTreeWidget* list = text()->insertList();
  list->expandAll();
  const auto items =
      list->findItems(QStringLiteral("sum_pr"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(items.size(), 1);
  list->scrollToItem(items[0]);
  QApplication::processEvents();
  const QPoint at = list->visualItemRect(items[0]).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(property("Title", "Text"), QStringLiteral("[frxDBDataset1.\"sum_pr\"]"));

  edit->setPlainText(QStringLiteral("Итого: "));
  edit->moveCursor(QTextCursor::End);
  text()->aggregateFunction()->setCurrentText(QStringLiteral("SUM"));
  text()->aggregateField()->setCurrentText(QStringLiteral("frxDBDataset1.sum_pr"));
  ASSERT_EQ(text()->aggregateBand()->currentText(), QStringLiteral("MasterData1"));
  QTest::mouseClick(text()->findChild<QPushButton*>("insertAggregate"), Qt::LeftButton);
  EXPECT_EQ(property("Title", "Text"),
            QStringLiteral("Итого: [SUM(<frxDBDataset1.\"sum_pr\">,MasterData1)]"));
  EXPECT_EQ(MemoTextEditor::aggregateExpression("COUNT", "frxDBDataset1", "sum_pr", "MasterData1"),
            QStringLiteral("[COUNT(MasterData1)]"));
}

TEST_F(Panel, FontAlignmentFrameFillAndFormatAreWrittenAsTheFormatNamesThem) {
  select({"Title", "Sum"});
  const QByteArray before = xml();
  clickBox("fontBold");
  setSpin("fontSize", 16);
  pick("hAlign", QStringLiteral("По правому краю"));
  clickBox("frameLeft");
  clickBox("frameBottom");
  pick("fillColor", QStringLiteral("Жёлтый"));
  pick("formatKind", QStringLiteral("Число"));
  clickBox("wordWrap");
  clickBox("stretch");
  editor<QLineEdit>("hint")->setText(QStringLiteral("Сумма продажи"));
  emit editor<QLineEdit>("hint")->editingFinished();
  for (const char* memo : {"Title", "Sum"}) {
    EXPECT_EQ(property(memo, "Font.Style"), QStringLiteral("1")) << memo;
    EXPECT_EQ(property(memo, "Font.Height"), QStringLiteral("-16")) << memo;
    EXPECT_EQ(property(memo, "Font.Name"), QStringLiteral("Arial")) << memo;
    EXPECT_EQ(property(memo, "HAlign"), QStringLiteral("haRight")) << memo;
    EXPECT_EQ(property(memo, "Frame.Typ"), QStringLiteral("9")) << memo;
    EXPECT_EQ(property(memo, "Fill.BackColor"), QString::number(0x00FFFF)) << memo;  // BGR
    EXPECT_EQ(property(memo, "DisplayFormat.Kind"), QStringLiteral("fkNumeric")) << memo;
    EXPECT_EQ(property(memo, "DisplayFormat.FormatStr"), QStringLiteral("%2.2n")) << memo;
    EXPECT_EQ(property(memo, "WordWrap"), QStringLiteral("False")) << memo;
    EXPECT_EQ(property(memo, "StretchMode"), QStringLiteral("smActualHeight")) << memo;
    EXPECT_EQ(property(memo, "Hint"), QStringLiteral("Сумма продажи")) << memo;
  }
  // A preset of another kind, and no fill.
  pick("formatKind", QStringLiteral("Дата и время"));
  pick("formatString", QStringLiteral("dd.mm.yyyy"));
  EXPECT_EQ(property("Sum", "DisplayFormat.FormatStr"), QStringLiteral("dd.mm.yyyy"));
  pick("fillColor", QStringLiteral("Нет"));
  EXPECT_EQ(property("Sum", "Fill.BackColor"), QStringLiteral("536870911"));  // clNone
  // The panel shows what the template now says.
  EXPECT_TRUE(editor<QCheckBox>("frameBottom")->isChecked());
  EXPECT_FALSE(editor<QCheckBox>("frameTop")->isChecked());
  EXPECT_EQ(editor<QSpinBox>("fontSize")->value(), 16);
  while (document()->undoStack()->canUndo()) document()->undoStack()->undo();
  EXPECT_EQ(xml(), before);
}

TEST_F(Panel, PositionAndSizeAreInMillimetres) {
  select({"Title"});
  EXPECT_NEAR(editor<QDoubleSpinBox>("objectWidth")->value(), 26.46, 0.005);  // 100 px
  setSpin("objectLeft", 20);
  setSpin("objectHeight", 10);
  EXPECT_NEAR(number("Title", "Left"), 75.5906, 1e-4);
  EXPECT_NEAR(number("Title", "Height"), 37.7953, 1e-4);
  EXPECT_DOUBLE_EQ(number("Title", "Top"), 5);  // the others stay
}

TEST_F(Panel, EditingTheTextOfAFieldMemoMakesTheTextCount) {
  QByteArray xml = fixture("layout.fr3");
  xml.replace("Name=\"Name\"", "Name=\"Name\" DataField=\"name_pr\" DataSet=\"frxDBDataset1\"");
  open(reports::ReportTemplate::fromXml(xml));
  select({"Name"});
  // The same expression keeps the field; anything else prints as written.
  text()->textEdit()->setPlainText(QStringLiteral("[frxDBDataset1.\"name_pr\"]"));
  EXPECT_EQ(property("Name", "DataField"), QStringLiteral("name_pr"));
  text()->textEdit()->setPlainText(QStringLiteral("Товар: [frxDBDataset1.\"name_pr\"]"));
  EXPECT_FALSE(findObject(design(), "Name").object.hasProperty(u"DataField"));
}

TEST_F(Panel, BandsTakeTheirDatasetConditionAndFlags) {
  window->selection()->selectBand(QStringLiteral("MasterData1"));
  pick("bandDataset", QStringLiteral("frxDBDataset3"));
  EXPECT_EQ(property("MasterData1", "DataSet"), QStringLiteral("frxDBDataset3"));
  EXPECT_EQ(property("MasterData1", "DataSetName"), QStringLiteral("frxDBDataset3"));
  // The report lists every dataset it reads.
  EXPECT_TRUE(design().datasetNames().contains(QStringLiteral("frxDBDataset3")));
  setSpin("bandHeight", 10);
  EXPECT_NEAR(number("MasterData1", "Height"), 37.7953, 1e-4);
  clickBox("bandFlagPrintIfDetailEmpty");
  EXPECT_EQ(property("MasterData1", "PrintIfDetailEmpty"), QStringLiteral("True"));

  window->action("band_TfrxGroupHeader")->trigger();
  const QString group = window->selection()->band();
  EXPECT_TRUE(editor<QComboBox>("groupCondition")->isVisibleTo(window.get()));
  EXPECT_FALSE(editor<QComboBox>("bandDataset")->isVisibleTo(window.get()));
  pick("groupCondition", QStringLiteral("frxDBDataset2.\"name_pr\""));
  EXPECT_EQ(property(group, "Condition"), QStringLiteral("frxDBDataset2.\"name_pr\""));
  EXPECT_TRUE(design().datasetNames().contains(QStringLiteral("frxDBDataset2")));

  // Flags a kind has, with the engine's values where the file says nothing.
  const auto footer = BandProperties::flagsOf(reports::BandKind::PageFooter);
  EXPECT_TRUE(std::any_of(footer.begin(), footer.end(), [](const auto& f) {
    return QLatin1String(f.property) == QLatin1String("PrintOnLastPage") && f.fallback;
  }));
  window->selection()->selectBand(QStringLiteral("PageFooter1"));
  EXPECT_TRUE(editor<QCheckBox>("bandFlagPrintOnFirstPage")->isChecked());
}

TEST_F(Panel, ThePageTakesPaperOrientationAndMargins) {
  window->selection()->clear();
  pick("orientation", QStringLiteral("Альбомная"));
  const auto page = [this] { return design().pages()[0]; };
  EXPECT_TRUE(page().landscape());
  EXPECT_DOUBLE_EQ(page().paperWidthMm(), 297);
  EXPECT_DOUBLE_EQ(page().paperHeightMm(), 210);
  // The bands stay as wide as the printable area.
  EXPECT_NEAR(number("MasterData1", "Width"), reports::units::mmToPx(277), 1e-6);
  setSpin("leftMargin", 25);
  EXPECT_DOUBLE_EQ(page().number(u"LeftMargin"), 25);
  EXPECT_NEAR(number("MasterData1", "Width"), reports::units::mmToPx(262), 1e-6);
  pick("paperSize", QStringLiteral("A5"));
  EXPECT_EQ(page().property(u"PaperSize"), QStringLiteral("11"));
  EXPECT_DOUBLE_EQ(page().paperWidthMm(), 210);  // still landscape
}

}  // namespace
}  // namespace tw::designer::test
