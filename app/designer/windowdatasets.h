#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tw {

// What the report window hands to templates: four datasets over the database module's queries and
// one user dataset whose fields are the report periods as date text. The window binds them, the
// designer lists them for the user; templates name them exactly so.
struct WindowDataset {
  QString name;
  QStringList fields;
  bool user = false;  // its values come from the window's value handler
};

const std::vector<WindowDataset>& windowDatasets();
const WindowDataset* findWindowDataset(const QString& name);

// The user dataset and its four date fields ("NmyDate1", ...).
QString windowUserDatasetName();
QStringList windowUserDatasetFields();

}  // namespace tw
