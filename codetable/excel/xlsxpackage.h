#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;

namespace tw {

// The largest part read: a workbook of the code table has parts of a few megabytes. A part that
// says or turns out to be larger is refused before it fills memory.
inline constexpr qint64 kMaxWorkbookPartBytes = 64 * 1024 * 1024;

// A workbook file opened for reading: the zip package of its XML parts and the relationships
// between them. Every failure is a tw::Error.
class XlsxPackage {
 public:
  struct Relationship {
    QString id;
    QString type;    // the full type URI
    QString target;  // the part it names, as a path inside the package
  };

  explicit XlsxPackage(const QString& fileName);
  ~XlsxPackage();
  XlsxPackage(const XlsxPackage&) = delete;
  XlsxPackage& operator=(const XlsxPackage&) = delete;

  bool has(const QString& part) const;
  QByteArray read(const QString& part) const;
  // The relationships of a part ("" for the package itself); none when it has no relationship
  // part. External targets are left out.
  QList<Relationship> relationships(const QString& part) const;

 private:
  zip* archive_ = nullptr;
  QString fileName_;
};

// Whether a relationship type URI names this kind ("worksheet", "sharedStrings", ...), whichever
// of the transitional or strict namespaces it uses.
bool isRelationshipType(const QString& type, QStringView kind);

}  // namespace tw
