#include "app/designer/picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "core/dialogs.h"
#include "core/error.h"

namespace tw::designer::picture {

namespace {

void appendU32(QByteArray& out, quint32 value) {
  char buf[4];
  qToLittleEndian(value, buf);
  out.append(buf, 4);
}

void appendShortString(QByteArray& out, const QByteArray& text) {
  out.append(char(text.size()));
  out.append(text);
}

}  // namespace

QString propDataFromFile(const QByteArray& file) {
  QBuffer buffer;
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format().toLower();
  // The graphic classes that write these formats, and whether they write the size first.
  QByteArray className;
  bool sized = true;
  if (format == "png") {
    className = "TPngImage";
    sized = false;
  } else if (format == "jpeg" || format == "jpg") {
    className = "TJPEGImage";
  } else if (format == "bmp") {
    className = "TBitmap";
  } else {
    throw Error(QStringLiteral("Рисунок должен быть в формате PNG, JPEG или BMP"));
  }
  if (reader.read().isNull())
    throw Error(QStringLiteral("Рисунок не читается: %1").arg(reader.errorString()));

  QByteArray graphic;
  appendShortString(graphic, className);
  if (sized) appendU32(graphic, quint32(file.size()));
  graphic.append(file);

  QByteArray stream;
  appendShortString(stream, "Data");
  stream.append(char(10));  // a binary value
  appendU32(stream, quint32(graphic.size()));
  stream.append(graphic);
  stream.append(char(0));  // end of the properties
  return QString::fromLatin1(stream.toHex().toUpper());
}

QString askForPicture() {
  Dialogs::FileRequest request;
  request.filter = QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp)");
  request.title = QStringLiteral("Рисунок");
  const QString path = Dialogs::current().openFile(request);
  if (path.isEmpty()) return QString();
  try {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw Error(QStringLiteral("Файл \"%1\" не читается: %2").arg(path, file.errorString()));
    return propDataFromFile(file.readAll());
  } catch (const Error& e) {
    showDefaultError(e.text());
    return QString();
  }
}

}  // namespace tw::designer::picture
