#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "reports/data/querydataset.h"
#include "reports/data/userdataset.h"
#include "reports/engine/reportengine.h"

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace tw {

namespace store {
class TForm2;
}

class BusyIndicator;
class ReportPreview;

// What the report window reads from the main window and asks of the desktop.
struct ReportWindowHost {
  // The period pickers of the "Приказ 49" page and of the sales page.
  QPointer<QDateTimeEdit> DateTimePicker1, DateTimePicker2, dtp1, dtp2;
  // Today, for the proposed name of an export.
  std::function<QDate()> today = [] { return QDate::currentDate(); };
  // Opens a file with the desktop's opener (an exported PDF, when asked).
  std::function<void(const QString& path)> openFile = [](const QString&) {};
};

// The report window: one report at a time, prepared by the report engine from a template and
// shown in the preview below a panel of print, export and designer commands. Created hidden at
// start; closing only hides it.
class TForm3 : public QWidget {
  Q_OBJECT
 public:
  TForm3(store::TForm2& form2, ReportWindowHost host, QWidget* parent = nullptr);
  ~TForm3() override;

  // --- Operations of the report launchers ----------------------------------------------------
  // Shown, or brought to the front; never modal.
  void showWindow();
  void setIndicator(bool on);
  // The engine's report is emptied first; a missing file leaves it empty (false), a damaged one
  // throws tw::Error naming the file.
  bool loadTemplate(const QString& path);
  // Pages from the template and the data as they stand. Errors are listed in one box and give
  // false; the preview keeps what it showed. What the engine left out is listed in a box once
  // per loaded template.
  bool prepare();
  void showPrepared();
  // Prepares again and shows; nothing while a preparation is running.
  void showReport();

  // --- Controls ------------------------------------------------------------------------------
  QWidget* Panel1 = nullptr;
  QPushButton* Редактор = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  BusyIndicator* ActivityIndicator1 = nullptr;
  ReportPreview* frxPreview1 = nullptr;

  // --- The engine and what templates read ----------------------------------------------------
  reports::ReportEngine frxReport1;
  reports::QueryDataset frxDBDataset1;
  reports::QueryDataset frxDBDataset2;
  reports::QueryDataset frxDBDataset3;
  reports::QueryDataset frxDBDataset4;
  reports::UserDataset frxUserDataSet1;

  // --- Handlers ------------------------------------------------------------------------------
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void РедакторClick();
  void FormClose();
  void frxUserDataSet1GetValue(const QString& VarName, QVariant& Value);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildPanel();
  // Exports through the filter of a format ("PDF", "RTF", "XLS").
  void exportAs(const QString& format);

  store::TForm2& form2_;
  ReportWindowHost host_;
  QStringList namedLeftOut_;  // the preparation messages last shown for the loaded template
};

}  // namespace tw
