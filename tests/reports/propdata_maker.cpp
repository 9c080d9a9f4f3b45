#include "tests/reports/propdata_maker.h"

#include <QtEndian>

namespace tw::test {

namespace {

void u32(QByteArray& out, quint32 v) {
  char buf[4];
  qToLittleEndian(v, buf);
  out.append(buf, 4);
}

}  // namespace

void PropDataMaker::name(const char* name) {
  const QByteArray n(name);
  bytes_.append(char(n.size()));
  bytes_.append(n);
}

void PropDataMaker::stringList(const char* property, const QStringList& items) {
  name(property);
  bytes_.append(char(1));  // list
  for (const QString& item : items) {
    const QByteArray utf8 = item.toUtf8();
    bytes_.append(char(20));  // UTF-8 text
    u32(bytes_, quint32(utf8.size()));
    bytes_.append(utf8);
  }
  bytes_.append(char(0));  // end of list
}

void PropDataMaker::binary(const char* property, const QByteArray& data) {
  name(property);
  bytes_.append(char(10));  // binary
  u32(bytes_, quint32(data.size()));
  bytes_.append(data);
}

QByteArray pictureData(const char* className, const QByteArray& file, bool sizePrefix) {
  QByteArray out;
  const QByteArray n(className);
  out.append(char(n.size()));
  out.append(n);
  if (sizePrefix) u32(out, quint32(file.size()));
  out.append(file);
  return out;
}

}  // namespace tw::test
