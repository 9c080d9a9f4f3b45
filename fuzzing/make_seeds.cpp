// Writes the binary seeds of the fuzz corpora with the program's own writers: a code-table
// workbook as "Сохранить кодировку" saves it, and a backup archive as every start writes it.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "codetable/codegridmodel.h"
#include "codetable/excel/gridexcel.h"
#include "fuzzing/fuzz_support.h"
#include "store/backup.h"

int main(int argc, char** argv) {
  using namespace tw;
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
    return 2;
  }
  const QString corpus = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(corpus + QStringLiteral("/workbook_fuzz"));
  QDir().mkpath(corpus + QStringLiteral("/restore_fuzz"));

  CodeGridModel grid;
  grid.setGridRowCount(4);
  grid.setTitles(codeGridTitles());
  const QStringList rows[] = {{"17", "Хліб", "12.50", "1", "1", "1", "0", "0", "4820000000017"},
                              {"3", "Сік \"Яблуко\"", "31", "2", "1", "2", "1,5", "0", ""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 9; ++c) grid.setCell(c, r + 1, rows[r][c]);
  if (!SaveGridToExcel(grid, QStringLiteral("RRO"),
                       corpus + QStringLiteral("/workbook_fuzz/saved.xlsx")))
    return 1;

  const QString archive =
      store::backupDatabase(fuzz::scratchDatabaseFolder(),
                            fuzz::scratchDatabaseFolder() + QStringLiteral("/bazes/bazess.db"),
                            QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QStringLiteral("4821"));
  QFile::remove(corpus + QStringLiteral("/restore_fuzz/backup.zip"));
  return QFile::copy(archive, corpus + QStringLiteral("/restore_fuzz/backup.zip")) ? 0 : 1;
}
