#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <functional>

#include "app/core/oplog.h"
#include "app/core/settings.h"
#include "app/core/task.h"
#include "link/check.h"
#include "link/host.h"
#include "link/plu_parse.h"
#include "link/session.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QWidget;

namespace tw {

class CodeGridModel;
class CodeGridView;

// What the main window needs from the world outside it; tests replace the parts that would start
// processes, open files in other programs, or read the clock.
struct Environment {
  Settings settings;
  // Starts a program detached, in the given working folder.
  std::function<void(const QString& program, const QString& workDir)> startDetached;
  // Opens a file or web page with the desktop's opener.
  std::function<void(const QString& target)> openExternal;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // Ends the message loop of this instance.
  std::function<void()> quit;
  // A blocking wait on the calling thread (the register link's pauses).
  std::function<void(int milliseconds)> pause;

  static Environment standard(const Settings& settings);
};

// The main window.
class TForm1 : public QMainWindow, public link::LinkHost, public link::CheckLabels {
  Q_OBJECT
 public:
  explicit TForm1(Environment env, QWidget* parent = nullptr);
  ~TForm1() override;

  // Shared state of the program.
  QString AppDir;
  QDateTime StartTime;
  TaskSlot task;
  OperationLog RichEdit1;
  const Environment& environment() const { return env_; }

  // Runs a handler; a failure it does not catch itself goes to the default error box.
  void guarded(const std::function<void()>& handler);

  // The register link: client set-up, BaseUrl and ConnectedSerial.
  link::LinkSession linkSession{*this};

  // link::LinkHost
  void log(const QString& entry) override;
  void message(const QString& text, const QString& title) override;
  void processEvents() override;
  void pause(int milliseconds) override;
  QString registerIp() const override;
  QString registerPassword() const override;
  void switchOffGridEditing() override;
  // link::CheckLabels
  void setLabel1(const QString& model) override;
  void setLabel3(const QString& serial) override;
  void setLabelStat(const QString& text) override;

  // --- Frame: top panel -------------------------------------------------------------------
  QWidget* Panel2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* lbl1 = nullptr;
  QLabel* lbl2 = nullptr;
  QLineEdit* DBEdit1 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* DBEdit2 = nullptr;
  QPushButton* подключить = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* DBLookupComboBox1 = nullptr;
  QLabel* LabelStat = nullptr;

  // --- Frame: pages --------------------------------------------------------------------------
  QTabWidget* pgc1 = nullptr;
  QWidget* ts1 = nullptr;
  QWidget* ts3 = nullptr;
  QWidget* ts2 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* ts4 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;

  // Page "Кодировка РРО".
  QWidget* pnl2 = nullptr;
  CodeGridView* StringGrid1 = nullptr;
  CodeGridModel* codeGrid = nullptr;  // the cells, marks and editing mode of StringGrid1
  QPushButton* считать = nullptr;
  QPushButton* Записать = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button7 = nullptr;
  QLabel* Label2 = nullptr;
  QWidget* DBMemo2 = nullptr;

  // Page "Чтение КЛЭФ".
  QTableView* DBGrid1 = nullptr;
  QTableView* dbgrd1 = nullptr;
  QTableView* dbgrd2 = nullptr;
  QSplitter* spl1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* pnl1 = nullptr;
  QLabel* Label10 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button8 = nullptr;
  QPushButton* btn1 = nullptr;
  QPushButton* Button1 = nullptr;

  // Page "Отчёт Продаж".
  QTableView* dbgrd3 = nullptr;
  QLineEdit* edt5 = nullptr;
  QDateTimeEdit* dtp1 = nullptr;
  QDateTimeEdit* dtp2 = nullptr;
  QLineEdit* edt4 = nullptr;
  QLineEdit* edt3 = nullptr;
  QComboBox* cbb1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button4 = nullptr;
  QLabel* lbl7 = nullptr;

  // Page "Отчёт Приказ 49".
  QTableView* DBGrid3 = nullptr;
  QDateTimeEdit* DateTimePicker1 = nullptr;
  QDateTimeEdit* DateTimePicker2 = nullptr;
  QPushButton* Button6 = nullptr;

  // Page "Регистрация PPO".
  QTableView* DBGrid2 = nullptr;
  QWidget* DBNavigator1 = nullptr;
  QWidget* DBMemo1 = nullptr;
  QPushButton* Button5 = nullptr;

  // Page "Таблица Типов".
  QTableView* DBGrid4 = nullptr;
  QTableView* DBGrid5 = nullptr;
  QWidget* DBNavigator4 = nullptr;

  // Page "Справочник".
  QTableView* DBGrid6 = nullptr;
  QTableView* DBGrid7 = nullptr;
  QWidget* DBNavigator2 = nullptr;
  QWidget* DBNavigator3 = nullptr;
  QLabel* Label9 = nullptr;

  // --- Frame: menus --------------------------------------------------------------------------
  QAction* N1 = nullptr;
  QMenu* N2 = nullptr;
  QAction* N4 = nullptr;
  QAction* N5 = nullptr;
  QAction* N28 = nullptr;
  QAction* N29 = nullptr;
  QAction* N6 = nullptr;
  QMenu* N3 = nullptr;
  QAction* N7 = nullptr;
  QAction* N8 = nullptr;
  QAction* N9 = nullptr;
  QMenu* N13 = nullptr;
  QAction* N15 = nullptr;
  QAction* N16 = nullptr;
  QMenu* N21 = nullptr;
  QMenu* N22 = nullptr;
  QAction* N23 = nullptr;
  QAction* N24 = nullptr;
  QAction* N25 = nullptr;
  QAction* N26 = nullptr;
  QAction* g3 = nullptr;
  QAction* N31 = nullptr;
  QAction* G2 = nullptr;
  QMenu* N14 = nullptr;
  QAction* N17 = nullptr;
  QAction* N18 = nullptr;
  QAction* N19 = nullptr;
  QAction* N20 = nullptr;

  QMenu* PopupMenu1 = nullptr;
  QAction* N10 = nullptr;
  QAction* N11 = nullptr;
  QAction* N12 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* L1 = nullptr;
  QMenu* PopupMenu3 = nullptr;
  QAction* N27 = nullptr;
  QMenu* PopupMenu4 = nullptr;
  QAction* N30 = nullptr;

  // --- Start-up and the program's own menu items ---------------------------------------------
  void FormCreate();
  void N6Click();
  void N28Click();
  void N17Click();
  void N18Click();
  void N19Click();
  void N20Click();

  // --- The register link ---------------------------------------------------------------------
  void httpsetup();
  void подключитьClick();

  // --- The code grid -------------------------------------------------------------------------
  void StringGrid1Click();
  void FormClick();
  void pnl2Click();
  bool StringGrid1KeyPress(QChar key);
  void StringGrid1SetEditText(int col, int row);
  void StringGrid1MouseUp(const QPoint& globalPos);
  void CopyByf();
  void pasteByf();
  void N7Click();
  void N8Click();
  void N9Click();
  void N10Click();
  void N11Click();
  void N12Click();
  void Button7Click();

  // --- The code table on the register --------------------------------------------------------
  void считатьClick();
  void Button3Click();
  void ЗаписатьClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildFrame();
  void buildTopPanel();
  void buildMenus();
  void buildCodePage();
  void buildJournalPage();
  void buildSalesPage();
  void buildOrderPage();
  void buildRegisterPage();
  void buildTypesPage();
  void buildReferencePage();
  void connectHandlers();
  void connectCodeGrid();
  void connectLink();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void setEndPickers();
  // The start-up backup of the database into the day's archive.
  void BackupAtStart();
  void FormClose();

  Environment env_;

  // The code table on the register.
  void connectCodeTable();
  void placePluStep(const link::PluHandOver& step);
  link::PluParseStop pluParseStop_;  // the last read's parse
};

}  // namespace tw
