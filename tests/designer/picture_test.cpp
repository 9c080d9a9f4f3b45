// Pictures from PNG, JPEG and BMP files, kept so the engine reads them back.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QUndoStack>

#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/propertypanel.h"
#include "app/designer/selection.h"
#include "app/designer/windowdatasets.h"
#include "reports/layout/objectstyle.h"
#include "reports/template/propdata.h"
#include "tests/designer/designer_fixture.h"
#include "tests/reports/report_fixture.h"

namespace tw::designer::test {
namespace {

class Pictures : public DesignerTest {
 protected:
  void SetUp() override { open("layout.fr3"); }
  QString imageFile(const char* format, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QStringLiteral("logo.") + QLatin1String(format));
    EXPECT_TRUE(image.save(path, format)) << format;
    return path;
  }
  // Places a picture from a file with a click on the title band; its name, or none.
  QString place(const QString& file) {
    dialogs.fileAnswers.enqueue(file);
    trigger("picture");
    if (window->surface()->tool() != DesignSurface::Tool::Place) return QString();
    click(window->surface()->bandArea("ReportTitle1").topLeft() + QPointF(200, 5));
    return window->selection()->primary();
  }
};

TEST_F(Pictures, EachFormatIsKeptAsItsGraphicClassAndReadBackByTheEngine) {
  const std::pair<const char*, const char*> formats[] = {
      {"png", "TPngImage"}, {"jpg", "TJPEGImage"}, {"bmp", "TBitmap"}};
  for (const auto& [format, graphicClass] : formats) {
    const QString picture = place(imageFile(format, QSize(40, 30), Qt::darkGreen));
    ASSERT_FALSE(picture.isEmpty()) << format;
    const reports::TemplateObject o = findObject(design(), picture).object;
    EXPECT_EQ(o.className(), QStringLiteral("TfrxPictureView"));
    EXPECT_TRUE(reports::propdata::fromHex(o.property(u"Picture.PropData")).contains(graphicClass))
        << format;
    const QImage back = reports::objectPicture(o);
    EXPECT_EQ(back.size(), QSize(40, 30)) << format;
    // JPEG is lossy; the colour is near.
    EXPECT_NEAR(back.pixelColor(20, 15).green(), QColor(Qt::darkGreen).green(), 8) << format;
  }
  // The report prepares with the three pictures on its page.
  tw::test::ListDataset sales(QStringLiteral("frxDBDataset1"),
                              findWindowDataset(QStringLiteral("frxDBDataset1"))->fields, {});
  const auto prepared = tw::test::prepare(xml(), {&sales});
  ASSERT_TRUE(prepared);
  int pictures = 0;
  for (const auto& item : prepared->pages[0].items)
    if (item.kind == reports::PreparedItem::Kind::Picture) ++pictures;
  EXPECT_EQ(pictures, 3);
}

TEST_F(Pictures, AFileThatIsNoPictureIsReportedAndPlacesNothing) {
  const QString text = dir.filePath("notes.png");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();
  const QByteArray before = xml();
  EXPECT_TRUE(place(text).isEmpty());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(window->surface()->tool(), DesignSurface::Tool::Select);
  // A cancelled file dialog places nothing either, without a box.
  EXPECT_TRUE(place(QString()).isEmpty());
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(xml(), before);
}

TEST_F(Pictures, TheSelectedPictureTakesAnotherFile) {
  const QString picture = place(imageFile("png", QSize(10, 10), Qt::red));
  dialogs.fileAnswers.enqueue(imageFile("bmp", QSize(64, 16), Qt::blue));
  window->properties()->findChild<QPushButton*>("loadPicture")->click();
  EXPECT_EQ(reports::objectPicture(findObject(design(), picture).object).size(), QSize(64, 16));
  document()->undoStack()->undo();
  EXPECT_EQ(reports::objectPicture(findObject(design(), picture).object).size(), QSize(10, 10));
}

}  // namespace
}  // namespace tw::designer::test
