#pragma once

#include <QByteArray>
#include <QString>

// Pictures as templates keep them: "Picture.PropData", the hex of a binary property "Data" that
// holds the graphic's class name and its file (its size before it for bitmaps and JPEGs), which
// the engine reads back with objectPicture.
namespace tw::designer::picture {

// The attribute text for an image file's bytes: PNG, JPEG or BMP. Throws tw::Error for anything
// else or for a file those formats cannot read.
QString propDataFromFile(const QByteArray& file);
// Asks for a PNG, JPEG or BMP file through the dialog seam and gives its attribute text; empty
// when the user cancelled or the file would not do, which a box has then said.
QString askForPicture();

}  // namespace tw::designer::picture
