#include "store/zipfile.h"

#include <zip.h>

#include "core/error.h"

namespace tw::store {

ZipFile::ZipFile(const QString& path, int flags) : path_(path) {
  int code = 0;
  zip_ = zip_open(path.toUtf8().constData(), flags, &code);
  if (!zip_) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    fail(text);
  }
}

ZipFile::~ZipFile() {
  if (zip_) zip_discard(zip_);
}

void ZipFile::commit() {
  if (zip_close(zip_) != 0) fail();
  zip_ = nullptr;
}

void ZipFile::fail() const {
  fail(QString::fromUtf8(zip_strerror(zip_)));
}

void ZipFile::fail(const QString& libraryText) const {
  throw Error(QStringLiteral("%1: %2").arg(path_, libraryText));
}

}  // namespace tw::store
