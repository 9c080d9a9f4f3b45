#include "xlsxpackage.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include "core/error.h"

namespace tw {

namespace {

// Parts in the package are named without a leading slash; part names ignore case.
QByteArray zipName(const QString& part) {
  QString name = part;
  while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
  return name.toUtf8();
}

QString relationshipPart(const QString& part) {
  if (part.isEmpty()) return QStringLiteral("_rels/.rels");
  const QFileInfo info(part);
  const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + u'/';
  return folder + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

// A target is relative to the folder of the part whose relationships name it, or absolute from
// the package root.
QString resolveTarget(const QString& sourcePart, const QString& target) {
  const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
  if (decoded.startsWith(QLatin1Char('/'))) return QDir::cleanPath(decoded.mid(1));
  const QString folder = QFileInfo(sourcePart).path();
  if (sourcePart.isEmpty() || folder == QLatin1String(".")) return QDir::cleanPath(decoded);
  return QDir::cleanPath(folder + u'/' + decoded);
}

}  // namespace

XlsxPackage::XlsxPackage(const QString& fileName) : fileName_(fileName) {
  int error = 0;
  archive_ = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
  if (!archive_) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, error);
    const QString why = QString::fromUtf8(zip_error_strerror(&detail));
    zip_error_fini(&detail);
    throw Error(QStringLiteral("%1 is not a workbook: %2").arg(fileName, why));
  }
}

XlsxPackage::~XlsxPackage() {
  zip_discard(archive_);
}

bool XlsxPackage::has(const QString& part) const {
  return zip_name_locate(archive_, zipName(part).constData(), ZIP_FL_NOCASE) >= 0;
}

QByteArray XlsxPackage::read(const QString& part) const {
  const QByteArray name = zipName(part);
  const zip_int64_t index = zip_name_locate(archive_, name.constData(), ZIP_FL_NOCASE);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (index < 0 || zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    throw Error(QStringLiteral("%1 is not a workbook: %2 is missing").arg(fileName_, part));
  if (stat.size > zip_uint64_t(kMaxWorkbookPartBytes))
    throw Error(QStringLiteral("%1: %2 is larger than %3 bytes")
                    .arg(fileName_, part)
                    .arg(kMaxWorkbookPartBytes));
  zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
  if (!file)
    throw Error(QStringLiteral("%1: cannot read %2: %3")
                    .arg(fileName_, part, QString::fromUtf8(zip_strerror(archive_))));
  QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
  const zip_int64_t got = zip_fread(file, data.data(), stat.size);
  const QString why = QString::fromUtf8(zip_file_strerror(file));
  zip_fclose(file);
  if (got < 0 || zip_uint64_t(got) != stat.size)
    throw Error(QStringLiteral("%1: cannot read %2: %3").arg(fileName_, part, why));
  return data;
}

QList<XlsxPackage::Relationship> XlsxPackage::relationships(const QString& part) const {
  const QString relsPart = relationshipPart(part);
  QList<Relationship> found;
  if (!has(relsPart)) return found;
  QXmlStreamReader xml(read(relsPart));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement ||
        xml.name() != QLatin1String("Relationship"))
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
    found.append({a.value(QLatin1String("Id")).toString(),
                  a.value(QLatin1String("Type")).toString(),
                  resolveTarget(part, a.value(QLatin1String("Target")).toString())});
  }
  if (xml.hasError())
    throw Error(
        QStringLiteral("%1: %2 is damaged: %3").arg(fileName_, relsPart, xml.errorString()));
  return found;
}

bool isRelationshipType(const QString& type, QStringView kind) {
  return type.endsWith(kind) && type.size() > kind.size() &&
         type[type.size() - kind.size() - 1] == QLatin1Char('/');
}

}  // namespace tw
