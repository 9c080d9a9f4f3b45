#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Helpers for the backup and restore tests: hand-made archives, file-tree snapshots, direct reads
// of database files, and the 7-Zip command as an outside zip reader.
namespace tw::test {

inline const QString kPassword = QStringLiteral("4821");

struct ZipEntry {
  QByteArray name;
  QByteArray data;
};

// Writes a zip of the given entries; AES-256 encrypted when password is not empty.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries,
              const QByteArray& password);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& data);

// Every file under folder, by relative path, with its contents.
std::map<QString, QByteArray> snapshot(const QString& folder);

// The first column of the first row of sql run on the database file at path; empty when no row.
QString scalarIn(const QString& path, const QString& sql);

// Runs sql on the database at path and closes without a checkpoint, so the rows stay in the
// -wal file beside it, as after a crash.
void leaveInLog(const QString& path, const QString& sql);

// Runs 7zz with args; returns its exit code and puts its standard output in output.
int run7z(const QStringList& args, QString* output = nullptr);

}  // namespace tw::test
