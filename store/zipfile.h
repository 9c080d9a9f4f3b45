#pragma once

#include <QString>

typedef struct zip zip_t;

namespace tw::store {

// One open zip archive; dropped unwritten unless commit() is called. Failures throw tw::Error
// with libzip's own text.
class ZipFile {
 public:
  // flags are zip_open flags.
  ZipFile(const QString& path, int flags);
  ~ZipFile();
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;

  zip_t* handle() const { return zip_; }
  const QString& path() const { return path_; }
  // Writes the archive (through a temporary file that then replaces the target) and closes it.
  void commit();
  [[noreturn]] void fail() const;
  [[noreturn]] void fail(const QString& libraryText) const;

 private:
  QString path_;
  zip_t* zip_ = nullptr;
};

}  // namespace tw::store
