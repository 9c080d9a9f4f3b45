#pragma once

#include <QByteArray>
#include <QStringList>

namespace tw::test {

// Writes the binary property stream that older templates keep in "PropData" attributes.
class PropDataMaker {
 public:
  // A property holding a list of texts.
  void stringList(const char* name, const QStringList& items);
  // A property holding bytes ("Data" of a picture).
  void binary(const char* name, const QByteArray& bytes);
  QByteArray bytes() const { return bytes_; }
  QByteArray hex() const { return bytes_.toHex().toUpper(); }

 private:
  void name(const char* name);
  QByteArray bytes_;
};

// A picture's "Data": the graphic class name, then its bytes as that class writes them.
QByteArray pictureData(const char* className, const QByteArray& file, bool sizePrefix);

}  // namespace tw::test
