#pragma once

#include <QDialog>
#include <vector>

#include "reports/data/reportdataset.h"
#include "reports/template/reporttemplate.h"

class QAction;
class QComboBox;
class QScrollArea;
class QTabBar;

namespace tw::designer {

class DataTree;
class DesignDocument;
class DesignSurface;
class PropertyPanel;
class Selection;

// The designer's window: menus and tool bar, the data tree, the page with its bands and objects,
// the property panel. It edits a copy of the caller's template; a save writes the file and hands
// the saved design back to the caller's template.
class DesignerWindow : public QDialog {
  Q_OBJECT
 public:
  DesignerWindow(reports::ReportTemplate& report,
                 const std::vector<reports::ReportDataset*>& datasets, QWidget* parent = nullptr);
  ~DesignerWindow() override;

  DesignDocument* document() const { return document_; }
  Selection* selection() const { return selection_; }
  DesignSurface* surface() const { return surface_; }
  PropertyPanel* properties() const { return panel_; }
  DataTree* dataTree() const { return tree_; }
  QTabBar* pageTabs() const { return tabs_; }
  // Actions by object name ("save", "undo", "alignLeft", "band_TfrxMasterData", ...).
  QAction* action(const QString& name) const;

  // Save writes to the template's file, or asks like save-as when it has none; both report a
  // failure in a box. True when the file was written.
  bool save();
  bool saveAs();
  // Prepares the design as it stands over the datasets and shows it in a dialog of its own;
  // with modal false the dialog is left open and given back.
  QDialog* preview(bool modal = true);

  // Closing asks whether to save unsaved changes: yes saves (and stays open when that fails or
  // is cancelled), no drops them, cancel stays.
  void reject() override;

 private:
  QAction* addAction(const QString& name, const QString& text, const QKeySequence& key = {});
  void buildActions();
  void buildMenus();
  void buildLayout();
  void updateTitle();
  void updateActions();
  void updatePages();
  QString bandOfPrimary() const;
  void addBand(reports::BandKind kind);
  void deleteSelection();
  void copySelection();
  void paste();
  void placePicture();
  bool writeTo(const QString& fileName);

  reports::ReportTemplate& target_;
  std::vector<reports::ReportDataset*> datasets_;
  DesignDocument* document_;
  Selection* selection_;
  DesignSurface* surface_;
  PropertyPanel* panel_;
  DataTree* tree_;
  QTabBar* tabs_;
  QScrollArea* scroll_;
  QComboBox* zoom_;
};

}  // namespace tw::designer
