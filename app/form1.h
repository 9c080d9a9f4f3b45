#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "app/repaint_pace.h"
#include "app/report_runner.h"
#include "app/update_runner.h"
#include "core/dialogs.h"
#include "core/oplog.h"
#include "core/settings.h"
#include "core/task.h"
#include "link/check.h"
#include "link/host.h"
#include "link/plu_parse.h"
#include "link/session.h"
#include "store/form2.h"

class QAbstractButton;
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

namespace dbctl {
class DBEdit;
class DBGrid;
struct DBColumn;
class DBLookupComboBox;
class DBMemo;
class DBNavigator;
}  // namespace dbctl

class CodeGridModel;
class CodeGridView;
class TForm3;

// What the main window needs from the world outside it; tests replace the parts that would start
// processes, open files in other programs, or read the clock.
struct Environment {
  Settings settings;
  // Starts a program detached, in the given working folder.
  std::function<void(const QString& program, const QString& workDir)> startDetached;
  // Opens a file or web page with the desktop's opener.
  std::function<void(const QString& target)> openExternal;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // The folder of the program's executable, where the database module finds bazes/.
  QString executableFolder;
  // Ends the message loop of this instance.
  std::function<void()> quit;
  // A blocking wait on the calling thread (the register link's pauses).
  std::function<void(int milliseconds)> pause;
  // The start's backup archive is packed on the pool while the window shows (the program), not
  // before the window is built. A restore, a restart and closing wait for it.
  bool backupInBackground = false;
  // The sales lines and the two summaries over them are read while the window shows, and the
  // sales filter's lines while the grid shows the first of them (the program); their grids fill
  // when the rows are in. Otherwise they are read before the window or the filter goes on.
  bool readAhead = false;

  static Environment standard(const Settings& settings);
};

// The main window.
class TForm1 : public QMainWindow,
               public link::LinkHost,
               public link::CheckLabels,
               public store::Form2Host {
  Q_OBJECT
 public:
  explicit TForm1(Environment env, QWidget* parent = nullptr);
  ~TForm1() override;

  // Shared state of the program.
  QString AppDir;
  QDateTime StartTime;
  TaskSlot task;
  // Returns once the start's backup archive is written or has failed.
  void waitForBackup();
  OperationLog RichEdit1;
  const Environment& environment() const { return env_; }

  // Runs a handler; a failure it does not catch itself goes to the default error box.
  void guarded(const std::function<void()>& handler);
  // Makes handler the guarded click handler of a menu item or a button.
  void onTriggered(QAction* action, void (TForm1::*handler)());
  void onClicked(QAbstractButton* button, void (TForm1::*handler)());

  // The register link: client set-up, BaseUrl and ConnectedSerial.
  link::LinkSession linkSession{*this};

  // The database module, once created; the data-aware controls are bound to its data sources.
  store::TForm2* Form2 = nullptr;
  // The report window, once created.
  QPointer<TForm3> Form3;
  void bindDataSources(store::TForm2& form2);
  // store::Form2Host
  void setPickerKey(const QString& zn) override;
  void addTypePick(const QString& type) override;
  void addCoefficientPick(const QString& kf) override;
  void showDatabaseError(const QString& text, const QString& title) override;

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
  dbctl::DBEdit* DBEdit1 = nullptr;
  QLabel* Label4 = nullptr;
  dbctl::DBEdit* DBEdit2 = nullptr;
  QPushButton* подключить = nullptr;
  QLabel* Label5 = nullptr;
  dbctl::DBLookupComboBox* DBLookupComboBox1 = nullptr;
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
  dbctl::DBMemo* DBMemo2 = nullptr;

  // Page "Чтение КЛЭФ".
  dbctl::DBGrid* DBGrid1 = nullptr;
  dbctl::DBGrid* dbgrd1 = nullptr;
  dbctl::DBGrid* dbgrd2 = nullptr;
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
  dbctl::DBGrid* dbgrd3 = nullptr;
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
  dbctl::DBGrid* DBGrid3 = nullptr;
  QDateTimeEdit* DateTimePicker1 = nullptr;
  QDateTimeEdit* DateTimePicker2 = nullptr;
  QPushButton* Button6 = nullptr;

  // Page "Регистрация PPO".
  dbctl::DBGrid* DBGrid2 = nullptr;
  dbctl::DBNavigator* DBNavigator1 = nullptr;
  dbctl::DBMemo* DBMemo1 = nullptr;
  QPushButton* Button5 = nullptr;

  // Page "Таблица Типов".
  dbctl::DBGrid* DBGrid4 = nullptr;
  dbctl::DBGrid* DBGrid5 = nullptr;
  dbctl::DBNavigator* DBNavigator4 = nullptr;

  // Page "Справочник".
  dbctl::DBGrid* DBGrid6 = nullptr;
  dbctl::DBGrid* DBGrid7 = nullptr;
  dbctl::DBNavigator* DBNavigator2 = nullptr;
  dbctl::DBNavigator* DBNavigator3 = nullptr;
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

  // The file-open dialog's settings; they stay as the last user of the dialog left them.
  Dialogs::FileRequest dlgOpen1{{}, QStringLiteral("*.xls*"), QStringLiteral("*.xls*"), {}};

  // --- Start-up and the program's own menu items ---------------------------------------------
  void FormCreate();
  void N6Click();
  void N28Click();
  void N29Click();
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

  // --- Header lines and this computer's registration ----------------------------------------
  void Button5Click();
  void N15Click();
  void N16Click();

  // --- The code table on the register --------------------------------------------------------
  void считатьClick();
  void Button3Click();
  void ЗаписатьClick();

  // --- The code table's Excel exchange -------------------------------------------------------
  // The file-save dialog's settings; they stay as the last use left them.
  Dialogs::FileRequest dlgSave1{{}, QStringLiteral("*.xls*"), QStringLiteral("NK .xlsx"), {}};
  void N4Click();
  void N5Click();
  // Sorts grid rows startInd to endInd of Data by the number in column Cols.
  void ShellSortC(CodeGridModel& Data, int Cols, int startInd, int endInd);

  // --- Sales page, "Приказ 49" page and goods-type pages -------------------------------------
  void Button4Click();
  void edt5Change();
  void dbgrd3TitleClick(const dbctl::DBColumn& Column);
  bool edt3KeyPress(QChar key);
  bool edt4KeyPress(QChar key);
  void Button6Click();
  // pos: where the button was released, in the grid's coordinates.
  void DBGrid4MouseUp(Qt::MouseButton button, const QPoint& pos);
  void DBGrid5MouseUp(Qt::MouseButton button, const QPoint& pos);
  void L1Click();
  void N27Click();

  // --- Register list, journal page, "Обновить" and the journal import ------------------------
  // "P" while an import runs, "F" once "Стоп" asked it to end; empty until the first import.
  QString JournalStopFlag;
  // From a click on "Обновить" until the update it started has ended; a further click is ignored.
  bool updateRunning() const { return updateBusy_; }

  void DBLookupComboBox1Click();
  // True when a character typed into "С отчёта №" may pass.
  bool Edit1KeyPress(QChar key);
  void Edit1MouseActivate();
  void Label10MouseDown();
  void btn1Click();
  // pos: where the button was released, in the receipt grid's coordinates.
  void dbgrd1MouseUp(Qt::MouseButton button, const QPoint& pos);
  void N30Click();
  void Button2Click();
  void Button8Click();
  void Button1Click();

  // --- The report menu -----------------------------------------------------------------------
  void N23Click();
  void N24Click();
  void N25Click();
  void N26Click();
  void g3Click();
  void N31Click();
  void G2Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The first showing centres the window on the desktop.
  void showEvent(QShowEvent* event) override;

 private:
  struct JournalUpdateState;
  TaskSlot backup_;  // the start's backup on the pool
  RepaintPace* repaintPace_ = nullptr;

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
  void connectHeader();
  void connectCodeTable();
  void connectExcel();
  void connectSalesPage();
  void connectOrderPages();
  void connectJournal();
  void connectReports();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void setEndPickers();
  // Where a grid's popup opens: the window's client origin, plus the grid's place on its panel,
  // plus the pointer's place in the grid, plus `right` pixels to the right and 80 down.
  QPoint gridPopupPoint(const QWidget* grid, const QWidget* panel, const QPoint& pos,
                        int right) const;
  // The start-up backup of the database into the day's archive.
  void BackupAtStart();
  void FormClose();
  // Posts what the user typed into the register list and the reference lists but did not post:
  // ending the program must not drop it.
  void postPendingEdits();

  void placePluStep(const link::PluHandOver& step);

  void JournalUpdateTask(JournalUpdateState& state, const link::ClientSettings& settings,
                         const UpdateRunner::RunOnUi& ui);
  bool StoreFiscalDaysStep(JournalUpdateState& state);
  void StartJournalStep();
  // Holds back the controls that change the active register or delete its data.
  void holdRegister(bool hold);
  void endUpdate();

  // The sales lines sorted by a column of the sales grid (when asked) and the receipt-line query
  // over all lines.
  void salesDataStep(bool sort, int sortColumn);
  // A background launch: shows the report window with its indicator on, asks a superseded
  // report's task to cancel, and fills the task slot with this report's.
  void startReport(const QString& templateName);

  Environment env_;
  link::PluParseStop pluParseStop_;  // the last read's parse
  bool updateBusy_ = false;
  bool placed_ = false;
  // Goes with the window: waits for a running update's task, whose steps are then skipped.
  UpdateRunner updateRunner_;
  // Goes with the window: skips the report units not yet run and waits for their tasks.
  ReportRunner reportRunner_;
};

}  // namespace tw
