// Writes a benchmark database of the generator's shape: bench_makedb LINES FOLDER makes
// FOLDER/bazes/bazess.db, for trying the program itself on years of data.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

#include "bench/salesdb.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_makedb LINES FOLDER\n");
    return 2;
  }
  const int lines = QString::fromLocal8Bit(argv[1]).toInt();
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder + QStringLiteral("/bazes"));
  try {
    tw::bench::writeSalesDatabase(folder + QStringLiteral("/bazes/bazess.db"), lines);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
