// The main window's controls, pages and menus.
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dbctl/dbedit.h"
#include "app/dbctl/dbgrid.h"
#include "app/dbctl/dblookupcombobox.h"
#include "app/dbctl/dbmemo.h"
#include "app/dbctl/dbnavigator.h"
#include "app/form1.h"
#include "app/grid/codegridview.h"
#include "codetable/codegridmodel.h"

namespace tw {

namespace {

template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

// Labels show what a register or the database sent as it stands, never as markup.
QLabel* label(const QString& text, const char* name) {
  auto* l = named(new QLabel(text), name);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QPushButton* button(const QString& text, const char* name) {
  return named(new QPushButton(text), name);
}

dbctl::DBGrid* grid(const char* name) {
  auto* view = named(new dbctl::DBGrid, name);
  view->verticalHeader()->setDefaultSectionSize(20);
  return view;
}

dbctl::DBNavigator* navigator(const char* name) {
  return named(new dbctl::DBNavigator, name);
}

dbctl::DBMemo* memo(const char* name) {
  auto* m = named(new dbctl::DBMemo, name);
  m->setAlignment(Qt::AlignCenter);
  return m;
}

QDateTimeEdit* picker(const char* name) {
  auto* p = named(new QDateTimeEdit, name);
  p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  p->setCalendarPopup(true);
  return p;
}

QWidget* box(QLayout* layout, const char* name = "") {
  auto* w = new QWidget;
  if (*name) w->setObjectName(QString::fromUtf8(name));
  w->setLayout(layout);
  return w;
}

}  // namespace

void TForm1::buildFrame() {
  setObjectName(QStringLiteral("Form1"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  setFont(font);
  QPalette money = palette();
  money.setColor(QPalette::Window, QColor(192, 220, 192));
  setPalette(money);

  auto* central = new QWidget;
  central->setObjectName(QStringLiteral("client"));
  central->setFixedSize(1145, 652);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  buildTopPanel();
  column->addWidget(Panel2);

  pgc1 = named(new QTabWidget, "pgc1");
  pgc1->setFixedHeight(587);
  pgc1->setUsesScrollButtons(false);
  column->addWidget(pgc1);
  column->addStretch();

  buildCodePage();
  buildJournalPage();
  buildSalesPage();
  buildOrderPage();
  buildRegisterPage();
  buildTypesPage();
  buildReferencePage();
  pgc1->addTab(ts1, QStringLiteral("Кодировка РРО"));
  pgc1->addTab(ts3, QStringLiteral("Чтение КЛЭФ"));
  pgc1->addTab(ts2, QStringLiteral("Отчёт Продаж"));
  pgc1->addTab(TabSheet1, QStringLiteral("Отчёт Приказ 49"));
  pgc1->addTab(ts4, QStringLiteral("Регистрация PPO"));
  pgc1->addTab(TabSheet2, QStringLiteral("Таблица Типов"));
  pgc1->addTab(TabSheet3, QStringLiteral("Справочник"));
  pgc1->setCurrentIndex(0);

  setCentralWidget(central);
  buildMenus();
  // A single, fixed border: the client area keeps its size and the window cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm1::buildTopPanel() {
  Panel2 = new QWidget;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(57);
  auto* row = new QHBoxLayout(Panel2);

  auto* identity = new QVBoxLayout;
  Label1 = label(QStringLiteral("Марка"), "Label1");
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label3 = label(QStringLiteral("RRO"), "Label3");
  identity->addWidget(Label1);
  identity->addWidget(Label3);
  row->addLayout(identity);
  row->addSpacing(20);

  lbl1 = label(QStringLiteral("Оператор  1"), "lbl1");
  row->addWidget(lbl1);
  lbl2 = label(QStringLiteral("Пароль"), "lbl2");
  row->addWidget(lbl2);
  DBEdit1 = named(new dbctl::DBEdit, "DBEdit1");
  DBEdit1->setMasked(true);
  DBEdit1->setFixedWidth(90);
  row->addWidget(DBEdit1);
  Label4 = label(QStringLiteral("IP"), "Label4");
  row->addWidget(Label4);
  DBEdit2 = named(new dbctl::DBEdit, "DBEdit2");
  DBEdit2->setFixedWidth(140);
  row->addWidget(DBEdit2);
  подключить = button(QStringLiteral("проверить РРО"), "подключить");
  row->addWidget(подключить);
  row->addSpacing(20);
  Label5 = label(QStringLiteral("номер активного РРО"), "Label5");
  row->addWidget(Label5);
  DBLookupComboBox1 = named(new dbctl::DBLookupComboBox, "DBLookupComboBox1");
  DBLookupComboBox1->setMinimumWidth(140);
  row->addWidget(DBLookupComboBox1);
  LabelStat = label(QString(), "LabelStat");
  row->addWidget(LabelStat, 1);
}

void TForm1::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  auto item = [](QMenu* menu, const QString& text, const char* name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromUtf8(name));
    return a;
  };
  auto menu = [](QWidget* parent, const QString& text, const char* name) {
    auto* m = new QMenu(text, parent);
    m->setObjectName(QString::fromUtf8(name));
    return m;
  };

  N1 = bar->addAction(QStringLiteral("|"));
  N1->setObjectName(QStringLiteral("N1"));

  N2 = menu(bar, QStringLiteral("Файл"), "N2");
  N4 = item(N2, QStringLiteral("Открыть кодировку"), "N4");
  N5 = item(N2, QStringLiteral("Сохранить кодировку"), "N5");
  N28 = item(N2, QStringLiteral("Перезапустить"), "N28");
  N29 = item(N2, QStringLiteral("Восстановить БД"), "N29");
  N6 = item(N2, QStringLiteral("Выход"), "N6");
  bar->addMenu(N2);

  N3 = menu(bar, QStringLiteral("Правка"), "N3");
  N7 = item(N3, QStringLiteral("Копировать"), "N7");
  N8 = item(N3, QStringLiteral("Вставить"), "N8");
  N9 = item(N3, QStringLiteral("Очистить всё"), "N9");
  bar->addMenu(N3);

  N13 = menu(bar, QStringLiteral("Настройка"), "N13");
  N15 = item(N13, QStringLiteral("Регистрация ПК в РРО"), "N15");
  N16 = item(N13, QStringLiteral("Отмена Регистрации"), "N16");
  bar->addMenu(N13);

  N21 = menu(bar, QStringLiteral("Отчёт"), "N21");
  N22 = menu(N21, QStringLiteral("Продаж за период"), "N22");
  N23 = item(N22, QStringLiteral("по фильтру полный"), "N23");
  N24 = item(N22, QStringLiteral("по товарам полный"), "N24");
  N25 = item(N22, QStringLiteral("по товарам короткий"), "N25");
  N26 = item(N22, QStringLiteral("по товарам  за дату"), "N26");
  g3 = item(N22, QStringLiteral("по чекам"), "g3");
  N31 = item(N22, QStringLiteral("пользовательский"), "N31");
  N21->addMenu(N22);
  G2 = item(N21, QStringLiteral("Приказ 49"), "G2");
  // The reports have no engine yet: their items stay visible but cannot be chosen.
  for (QAction* report : {N23, N24, N25, N26, g3, N31, G2}) report->setEnabled(false);
  bar->addMenu(N21);

  N14 = menu(bar, QStringLiteral("Справка"), "N14");
  N17 = item(N14, QStringLiteral("Подключение"), "N17");
  N18 = item(N14, QStringLiteral("Ошибки РРО"), "N18");
  N19 = item(N14, QStringLiteral("О разработчике"), "N19");
  N20 = item(N14, QStringLiteral("О программе"), "N20");
  bar->addMenu(N14);

  PopupMenu1 = menu(this, QString(), "PopupMenu1");
  N10 = item(PopupMenu1, QStringLiteral("Копировать"), "N10");
  N11 = item(PopupMenu1, QStringLiteral("Вставить"), "N11");
  N12 = item(PopupMenu1, QStringLiteral("Очистить всё"), "N12");
  PopupMenu2 = menu(this, QString(), "PopupMenu2");
  L1 = item(PopupMenu2, QStringLiteral("Добавить"), "L1");
  PopupMenu3 = menu(this, QString(), "PopupMenu3");
  N27 = item(PopupMenu3, QStringLiteral("Удалить"), "N27");
  PopupMenu4 = menu(this, QString(), "PopupMenu4");
  N30 = item(PopupMenu4, QStringLiteral("Удалить"), "N30");
}

void TForm1::buildCodePage() {
  ts1 = named(new QWidget, "ts1");
  auto* page = new QVBoxLayout(ts1);
  page->setContentsMargins(0, 0, 0, 0);
  pnl2 = named(new QWidget, "pnl2");
  page->addWidget(pnl2);

  auto* row = new QHBoxLayout(pnl2);
  codeGrid = new CodeGridModel(this);
  StringGrid1 = named(new CodeGridView, "StringGrid1");
  StringGrid1->setGridModel(codeGrid);
  row->addWidget(StringGrid1, 1);

  auto* side = new QVBoxLayout;
  считать = button(QStringLiteral("Считать Коды"), "считать");
  Записать = button(QStringLiteral("Записать Коды"), "Записать");
  Button3 = button(QStringLiteral("Удалить все Коды"), "Button3");
  Button7 = button(QStringLiteral("Сортировка"), "Button7");
  Label2 = label(QStringLiteral("0"), "Label2");
  Label2->setAlignment(Qt::AlignCenter);
  for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(считать),
                     static_cast<QWidget*>(Записать), static_cast<QWidget*>(Button3),
                     static_cast<QWidget*>(Button7)})
    side->addWidget(w);
  DBMemo2 = memo("DBMemo2");
  DBMemo2->setFrameShape(QFrame::NoFrame);
  DBMemo2->setFixedWidth(200);
  side->addWidget(DBMemo2, 1);
  // The controls sit on pnl2 itself, so a click between them is a click on the panel.
  row->addLayout(side);
}

void TForm1::buildJournalPage() {
  ts3 = named(new QWidget, "ts3");
  auto* page = new QVBoxLayout(ts3);
  page->setContentsMargins(0, 0, 0, 0);

  spl1 = named(new QSplitter(Qt::Vertical), "spl1");
  DBGrid1 = grid("DBGrid1");
  spl1->addWidget(DBGrid1);
  Splitter1 = named(new QSplitter(Qt::Horizontal), "Splitter1");
  dbgrd1 = grid("dbgrd1");
  dbgrd2 = grid("dbgrd2");
  Splitter1->addWidget(dbgrd1);
  Splitter1->addWidget(dbgrd2);
  spl1->addWidget(Splitter1);
  page->addWidget(spl1, 1);

  auto* strip = new QHBoxLayout;
  Label10 = label(QStringLiteral("С отчёта №"), "Label10");
  Edit1 = named(new QLineEdit(QStringLiteral("1")), "Edit1");
  Edit1->setAlignment(Qt::AlignCenter);
  QFont bold = Edit1->font();
  bold.setBold(true);
  Edit1->setFont(bold);
  Edit1->setFixedWidth(80);
  Button2 = button(QStringLiteral("Обновить"), "Button2");
  Button8 = button(QStringLiteral("Стоп"), "Button8");
  btn1 = button(QStringLiteral("Удалить Данные"), "btn1");
  Button1 = button(QStringLiteral("Эл журнал"), "Button1");
  Button1->setVisible(false);
  strip->addWidget(Label10);
  strip->addWidget(Edit1);
  strip->addWidget(Button2);
  strip->addWidget(Button8);
  strip->addStretch();
  strip->addWidget(btn1);
  strip->addWidget(Button1);
  pnl1 = box(strip, "pnl1");
  page->addWidget(pnl1);
}

void TForm1::buildSalesPage() {
  ts2 = named(new QWidget, "ts2");
  auto* page = new QHBoxLayout(ts2);
  auto* split = new QSplitter(Qt::Horizontal);
  page->addWidget(split);

  auto* left = new QVBoxLayout;
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(QStringLiteral("фильтр Наименование")));
  edt5 = named(new QLineEdit, "edt5");
  filterRow->addWidget(edt5, 1);
  left->addLayout(filterRow);
  dbgrd3 = grid("dbgrd3");
  left->addWidget(dbgrd3, 1);
  split->addWidget(box(left));

  auto* right = new QVBoxLayout;
  lbl7 = label(QStringLiteral("Для  сортировки данных\nтаблицы по  возрастанию\n"
                              "или убіванию нажать на \nзаголовок столбца "),
               "lbl7");
  right->addWidget(lbl7);
  right->addWidget(new QLabel(QStringLiteral("Фильтр по Дате")));
  auto* dates = new QHBoxLayout;
  dtp1 = picker("dtp1");
  dtp2 = picker("dtp2");
  dates->addWidget(dtp1);
  dates->addWidget(dtp2);
  right->addLayout(dates);
  right->addWidget(new QLabel(QStringLiteral("Фильтр по Налогу")));
  cbb1 = named(new QComboBox, "cbb1");
  cbb1->setEditable(true);
  // A typed tax group is used as it stands: never added to the six items, and "Все" is not "все".
  cbb1->setInsertPolicy(QComboBox::NoInsert);
  cbb1->completer()->setCaseSensitivity(Qt::CaseSensitive);
  cbb1->addItems({QStringLiteral("все"), QStringLiteral("1"), QStringLiteral("2"),
                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("0")});
  right->addWidget(cbb1);
  right->addWidget(new QLabel(QStringLiteral("Фильтр по Коду")));
  auto* codes = new QHBoxLayout;
  edt4 = named(new QLineEdit, "edt4");
  edt3 = named(new QLineEdit, "edt3");
  codes->addWidget(edt4);
  codes->addWidget(edt3);
  right->addLayout(codes);
  CheckBox1 = named(new QCheckBox(QStringLiteral("Автосортировка отчёта")), "CheckBox1");
  CheckBox1->setChecked(true);
  right->addWidget(CheckBox1);
  Button4 = button(QStringLiteral("Применить"), "Button4");
  right->addWidget(Button4);
  right->addStretch();
  split->addWidget(box(right));
  split->setSizes({800, 300});
}

void TForm1::buildOrderPage() {
  TabSheet1 = named(new QWidget, "TabSheet1");
  auto* page = new QHBoxLayout(TabSheet1);
  DBGrid3 = grid("DBGrid3");
  page->addWidget(DBGrid3, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Фильтр по Дате")));
  auto* dates = new QHBoxLayout;
  DateTimePicker1 = picker("DateTimePicker1");
  DateTimePicker2 = picker("DateTimePicker2");
  dates->addWidget(DateTimePicker1);
  dates->addWidget(DateTimePicker2);
  right->addLayout(dates);
  Button6 = button(QStringLiteral("Применить"), "Button6");
  right->addWidget(Button6);
  right->addStretch();
  auto* side = box(right);
  side->setFixedWidth(300);
  page->addWidget(side);
}

void TForm1::buildRegisterPage() {
  ts4 = named(new QWidget, "ts4");
  auto* page = new QHBoxLayout(ts4);
  auto* left = new QVBoxLayout;
  DBNavigator1 = navigator("DBNavigator1");
  left->addWidget(DBNavigator1);
  DBGrid2 = grid("DBGrid2");
  left->addWidget(DBGrid2, 1);
  page->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  DBMemo1 = memo("DBMemo1");
  right->addWidget(DBMemo1, 1);
  Button5 = button(QStringLiteral("Обновить"), "Button5");
  right->addWidget(Button5);
  page->addLayout(right, 1);
}

void TForm1::buildTypesPage() {
  TabSheet2 = named(new QWidget, "TabSheet2");
  auto* page = new QHBoxLayout(TabSheet2);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Проданные Товары")));
  DBGrid4 = grid("DBGrid4");
  left->addWidget(DBGrid4, 1);
  page->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Таблица Типов и Коэффициентов  Товаров")));
  DBNavigator4 = navigator("DBNavigator4");
  right->addWidget(DBNavigator4);
  DBGrid5 = grid("DBGrid5");
  right->addWidget(DBGrid5, 1);
  page->addLayout(right, 2);
}

void TForm1::buildReferencePage() {
  TabSheet3 = named(new QWidget, "TabSheet3");
  auto* page = new QHBoxLayout(TabSheet3);
  auto* types = new QVBoxLayout;
  DBNavigator2 = navigator("DBNavigator2");
  types->addWidget(DBNavigator2);
  DBGrid6 = grid("DBGrid6");
  types->addWidget(DBGrid6, 1);
  page->addLayout(types, 1);
  Label9 = label(QStringLiteral("Для изменения Справочников\n+   добавить запись\n"
                                "-    удалить запись\n/    сохранить изменения"),
                 "Label9");
  page->addWidget(Label9);
  auto* factors = new QVBoxLayout;
  DBNavigator3 = navigator("DBNavigator3");
  factors->addWidget(DBNavigator3);
  DBGrid7 = grid("DBGrid7");
  factors->addWidget(DBGrid7, 1);
  page->addLayout(factors, 1);
}

}  // namespace tw
