#pragma once

#include <QByteArray>
#include <QString>

namespace tw {

// Settings the program keeps outside its database, in an ini file beside the executable. A missing
// file, or a missing value in it, is created with fresh values on first use.
struct Settings {
  QString backupPassword;    // four decimal digits
  QString developerWebPage;  // opened by the help menu
  QString developerName;
  QString developerMail;
  QByteArray passwordKey;  // protects the register passwords stored in the database

  // Reads path, adds what is missing with fresh values and writes it back. Throws tw::Error, and
  // leaves the file as it is, when it is there but cannot be read, or when what was missing cannot
  // be written.
  static Settings load(const QString& path);
  // Fresh values held in memory only, for a run without a usable settings file.
  static Settings fresh();
  // The settings file of the running program.
  static QString defaultPath();
};

}  // namespace tw
