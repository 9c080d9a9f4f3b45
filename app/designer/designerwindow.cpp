#include "app/designer/designerwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/designer/bandorder.h"
#include "app/designer/captions.h"
#include "app/designer/datatree.h"
#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/editoperations.h"
#include "app/designer/lookup.h"
#include "app/designer/memotexteditor.h"
#include "app/designer/objectproperties.h"
#include "app/designer/picturefile.h"
#include "app/designer/previewdialog.h"
#include "app/designer/propertypanel.h"
#include "app/designer/selection.h"
#include "core/dialogs.h"
#include "core/error.h"
#include "reports/engine/reportengine.h"

namespace tw::designer {

using reports::BandKind;
using reports::ReportTemplate;
using reports::TemplateBand;
using reports::TemplateObject;

namespace {

const QString kTitle = QStringLiteral("Редактор");
const QString kExtension = QStringLiteral("fr3");

// The design starts from the caller's template; an empty report gets the first page of a new one.
ReportTemplate startingDesign(const ReportTemplate& report) {
  ReportTemplate design = report;
  if (design.isEmpty()) design.addPage();
  makeNamesUnique(design);
  return design;
}

constexpr BandKind kBandKinds[] = {
    BandKind::ReportTitle,  BandKind::ReportSummary, BandKind::PageHeader,    BandKind::PageFooter,
    BandKind::ColumnHeader, BandKind::ColumnFooter,  BandKind::Header,        BandKind::Footer,
    BandKind::MasterData,   BandKind::DetailData,    BandKind::SubdetailData, BandKind::GroupHeader,
    BandKind::GroupFooter,  BandKind::Child};

}  // namespace

DesignerWindow::DesignerWindow(ReportTemplate& report,
                               const std::vector<reports::ReportDataset*>& datasets,
                               QWidget* parent)
    : QDialog(parent), target_(report), datasets_(datasets) {
  setObjectName(QStringLiteral("reportDesigner"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  document_ = new DesignDocument(startingDesign(report), this);
  selection_ = new Selection(this);
  surface_ = new DesignSurface(document_, selection_);
  panel_ = new PropertyPanel(document_, selection_);
  tree_ = new DataTree();
  buildActions();
  buildLayout();
  buildMenus();

  connect(document_->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
  connect(document_, &DesignDocument::changed, this, &DesignerWindow::updatePages);
  connect(selection_, &Selection::changed, this, &DesignerWindow::updateActions);
  connect(surface_, &DesignSurface::textEditRequested, this,
          [this] { panel_->objects()->textEditor()->setFocus(); });
  updatePages();
  updateTitle();
  updateActions();
  resize(1200, 850);
}

DesignerWindow::~DesignerWindow() = default;

QAction* DesignerWindow::addAction(const QString& name, const QString& text,
                                   const QKeySequence& key) {
  auto* a = new QAction(text, this);
  a->setObjectName(name);
  if (!key.isEmpty()) a->setShortcut(key);
  QWidget::addAction(a);
  return a;
}

QAction* DesignerWindow::action(const QString& name) const {
  return findChild<QAction*>(name);
}

void DesignerWindow::buildActions() {
  connect(addAction(QStringLiteral("save"), QStringLiteral("Сохранить"), QKeySequence::Save),
          &QAction::triggered, this, &DesignerWindow::save);
  connect(
      addAction(QStringLiteral("saveAs"), QStringLiteral("Сохранить как…"), QKeySequence::SaveAs),
      &QAction::triggered, this, &DesignerWindow::saveAs);
  connect(addAction(QStringLiteral("preview"), QStringLiteral("Предпросмотр"),
                    QKeySequence(Qt::CTRL | Qt::Key_P)),
          &QAction::triggered, this, [this] { preview(true); });
  connect(addAction(QStringLiteral("close"), QStringLiteral("Закрыть")), &QAction::triggered, this,
          &QDialog::close);

  QAction* undo = document_->undoStack()->createUndoAction(this, QStringLiteral("Отменить"));
  undo->setObjectName(QStringLiteral("undo"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = document_->undoStack()->createRedoAction(this, QStringLiteral("Повторить"));
  redo->setObjectName(QStringLiteral("redo"));
  redo->setShortcut(QKeySequence::Redo);
  QWidget::addAction(undo);
  QWidget::addAction(redo);

  // Editing keys act on the page only, so they keep their meaning in the text boxes.
  const auto onPage = [this](QAction* a) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    surface_->addAction(a);
    return a;
  };
  connect(onPage(addAction(QStringLiteral("cut"), QStringLiteral("Вырезать"), QKeySequence::Cut)),
          &QAction::triggered, this, [this] {
            copySelection();
            deleteSelection();
          });
  connect(
      onPage(addAction(QStringLiteral("copy"), QStringLiteral("Копировать"), QKeySequence::Copy)),
      &QAction::triggered, this, &DesignerWindow::copySelection);
  connect(
      onPage(addAction(QStringLiteral("paste"), QStringLiteral("Вставить"), QKeySequence::Paste)),
      &QAction::triggered, this, &DesignerWindow::paste);
  connect(
      onPage(addAction(QStringLiteral("delete"), QStringLiteral("Удалить"), QKeySequence::Delete)),
      &QAction::triggered, this, &DesignerWindow::deleteSelection);
  connect(onPage(addAction(QStringLiteral("selectAll"), QStringLiteral("Выделить всё"),
                           QKeySequence::SelectAll)),
          &QAction::triggered, this, [this] {
            QStringList all;
            const auto pages = document_->report().pages();
            if (surface_->pageIndex() < int(pages.size()))
              for (const TemplateBand& b : pages[size_t(surface_->pageIndex())].bands())
                for (const TemplateObject& o : b.objects()) all << o.name();
            selection_->setObjects(all);
          });

  const std::pair<const char*, NewObject> tools[] = {
      {"memo", NewObject::Memo}, {"line", NewObject::Line}, {"rectangle", NewObject::Rectangle}};
  const char* toolTexts[] = {"Текст", "Линия", "Прямоугольник"};
  for (int i = 0; i < 3; ++i) {
    const NewObject kind = tools[i].second;
    connect(addAction(QLatin1String(tools[i].first), QString::fromUtf8(toolTexts[i])),
            &QAction::triggered, this, [this, kind] { surface_->placeNext(kind); });
  }
  connect(addAction(QStringLiteral("picture"), QStringLiteral("Рисунок…")), &QAction::triggered,
          this, &DesignerWindow::placePicture);

  for (BandKind kind : kBandKinds) {
    connect(addAction(QStringLiteral("band_") + reports::bandClassName(kind), bandKindTitle(kind)),
            &QAction::triggered, this, [this, kind] { addBand(kind); });
  }
  connect(addAction(QStringLiteral("deleteBand"), QStringLiteral("Удалить бэнд")),
          &QAction::triggered, this, [this] {
            const QString band = selection_->band();
            if (band.isEmpty()) return;
            document_->edit(QStringLiteral("Удаление бэнда"), [&](ReportTemplate& r) {
              const FoundBand f = findBand(r, band);
              if (f.isNull()) return;
              auto pages = r.pages();
              removeBandAndLinks(pages[size_t(f.page)], f.band);
            });
          });

  // Actions on the selected objects, each one undo step named after the action.
  using Operation = std::function<void(ReportTemplate&, const QStringList&)>;
  const auto onObjects = [this](const char* name, const char* text, Operation operation) {
    const QString caption = QString::fromUtf8(text);
    connect(addAction(QLatin1String(name), caption), &QAction::triggered, this,
            [this, caption, operation] {
              const QStringList objects = selection_->objects();
              document_->edit(caption, [&](ReportTemplate& r) { operation(r, objects); });
            });
  };
  const std::tuple<const char*, const char*, Align> aligns[] = {
      {"alignLeft", "По левому краю", Align::Left},
      {"alignRight", "По правому краю", Align::Right},
      {"alignTop", "По верхнему краю", Align::Top},
      {"alignBottom", "По нижнему краю", Align::Bottom},
      {"alignHCentre", "Центры по горизонтали", Align::HorizontalCentre},
      {"alignVCentre", "Центры по вертикали", Align::VerticalCentre}};
  for (const auto& [name, text, how] : aligns) {
    const Align a = how;
    onObjects(name, text, [a](ReportTemplate& r, const QStringList& o) { alignObjects(r, o, a); });
  }
  const std::tuple<const char*, const char*, Size> sizes[] = {
      {"sameWidth", "Одинаковая ширина", Size::Width},
      {"sameHeight", "Одинаковая высота", Size::Height},
      {"sameSize", "Одинаковый размер", Size::Both}};
  for (const auto& [name, text, what] : sizes) {
    const Size w = what;
    onObjects(name, text, [w](ReportTemplate& r, const QStringList& o) { sameSize(r, o, w); });
  }
  onObjects("bringToFront", "На передний план", bringToFront);
  onObjects("sendToBack", "На задний план", sendToBack);

  QAction* snap = addAction(QStringLiteral("snap"), QStringLiteral("Привязка к сетке"));
  snap->setCheckable(true);
  snap->setChecked(surface_->snapToGrid());
  connect(snap, &QAction::toggled, surface_, &DesignSurface::setSnapToGrid);
}

void DesignerWindow::buildMenus() {
  auto* bar = new QMenuBar(this);
  layout()->setMenuBar(bar);
  const auto fill = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (*name == 0)
        menu->addSeparator();
      else
        menu->addAction(action(QLatin1String(name)));
    }
  };
  fill(bar->addMenu(QStringLiteral("Файл")), {"save", "saveAs", "", "preview", "", "close"});
  fill(bar->addMenu(QStringLiteral("Правка")),
       {"undo", "redo", "", "cut", "copy", "paste", "delete", "", "selectAll"});
  QMenu* insert = bar->addMenu(QStringLiteral("Вставка"));
  QMenu* bands = insert->addMenu(QStringLiteral("Бэнд"));
  for (BandKind kind : kBandKinds)
    bands->addAction(action(QStringLiteral("band_") + reports::bandClassName(kind)));
  fill(insert, {"deleteBand", "", "memo", "line", "rectangle", "picture"});
  fill(bar->addMenu(QStringLiteral("Объект")),
       {"alignLeft", "alignRight", "alignTop", "alignBottom", "alignHCentre", "alignVCentre", "",
        "sameWidth", "sameHeight", "sameSize", "", "bringToFront", "sendToBack"});
  fill(bar->addMenu(QStringLiteral("Вид")), {"snap"});
}

void DesignerWindow::buildLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* tools = new QToolBar(this);
  for (const char* name : {"save", "preview",      "",           "undo",      "redo",
                           "",     "memo",         "line",       "rectangle", "picture",
                           "",     "alignLeft",    "alignRight", "alignTop",  "alignBottom",
                           "",     "bringToFront", "sendToBack", "",          "snap"}) {
    if (*name == 0)
      tools->addSeparator();
    else
      tools->addAction(action(QLatin1String(name)));
  }
  zoom_ = new QComboBox(this);
  zoom_->setObjectName(QStringLiteral("zoom"));
  for (int percent : {50, 75, 100, 150, 200})
    zoom_->addItem(QStringLiteral("%1%").arg(percent), percent);
  zoom_->setCurrentIndex(2);
  connect(zoom_, &QComboBox::activated, this,
          [this] { surface_->setZoom(zoom_->currentData().toInt() / 100.0); });
  tools->addWidget(zoom_);
  layout->addWidget(tools);

  auto* split = new QSplitter(this);
  split->addWidget(tree_);
  auto* centre = new QWidget(split);
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabBar(centre);
  tabs_->setObjectName(QStringLiteral("pageTabs"));
  centreLayout->addWidget(tabs_);
  scroll_ = new QScrollArea(centre);
  scroll_->setWidget(surface_);
  scroll_->setBackgroundRole(QPalette::Dark);
  centreLayout->addWidget(scroll_, 1);
  split->addWidget(centre);
  auto* panelScroll = new QScrollArea(split);
  panelScroll->setWidgetResizable(true);
  panelScroll->setWidget(panel_);
  split->addWidget(panelScroll);
  split->setStretchFactor(1, 1);
  panelScroll->setMinimumWidth(320);
  split->setSizes({200, 760, 380});
  layout->addWidget(split, 1);

  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0) return;
    surface_->setPageIndex(index);
    panel_->setPageIndex(index);
  });
}

void DesignerWindow::updateTitle() {
  const QString file = document_->report().fileName();
  const QString name = file.isEmpty() ? QStringLiteral("новый отчёт") : QFileInfo(file).fileName();
  setWindowTitle(kTitle + QStringLiteral(" — ") + name + QStringLiteral("[*]"));
  setWindowModified(document_->isModified());
}

void DesignerWindow::updateActions() {
  const int count = int(selection_->objects().size());
  for (const char* name : {"cut", "copy", "bringToFront", "sendToBack"})
    action(QLatin1String(name))->setEnabled(count > 0);
  action(QStringLiteral("delete"))->setEnabled(count > 0 || !selection_->band().isEmpty());
  action(QStringLiteral("deleteBand"))->setEnabled(!selection_->band().isEmpty());
  for (const char* name : {"alignLeft", "alignRight", "alignTop", "alignBottom", "alignHCentre",
                           "alignVCentre", "sameWidth", "sameHeight", "sameSize"})
    action(QLatin1String(name))->setEnabled(count > 1);
}

void DesignerWindow::updatePages() {
  const auto pages = document_->report().pages();
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > int(pages.size())) tabs_->removeTab(tabs_->count() - 1);
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString name =
        pages[i].name().isEmpty() ? QStringLiteral("Страница %1").arg(i + 1) : pages[i].name();
    if (int(i) < tabs_->count())
      tabs_->setTabText(int(i), name);
    else
      tabs_->addTab(name);
  }
  if (surface_->pageIndex() >= int(pages.size()) && !pages.empty()) {
    surface_->setPageIndex(0);
    panel_->setPageIndex(0);
  }
  tabs_->setCurrentIndex(surface_->pageIndex());
  tabs_->setVisible(pages.size() > 1);
}

QString DesignerWindow::bandOfPrimary() const {
  const FoundObject f = findObject(document_->report(), selection_->primary());
  return f.isNull() ? QString() : f.band.name();
}

void DesignerWindow::addBand(BandKind kind) {
  // A child band follows the band picked, or the band of the object picked.
  QString after = selection_->band();
  if (after.isEmpty()) after = bandOfPrimary();
  QString created;
  const int page = surface_->pageIndex();
  document_->edit(QStringLiteral("Новый бэнд"), [&](ReportTemplate& r) {
    auto pages = r.pages();
    if (page >= int(pages.size())) return;
    TemplateBand picked = findBand(r, after).band;
    created = addBandInOrder(pages[size_t(page)], kind, picked).name();
  });
  if (!created.isEmpty()) selection_->selectBand(created);
}

void DesignerWindow::deleteSelection() {
  const QStringList objects = selection_->objects();
  if (!objects.isEmpty()) {
    document_->edit(QStringLiteral("Удаление"),
                    [&](ReportTemplate& r) { deleteObjects(r, objects); });
    return;
  }
  action(QStringLiteral("deleteBand"))->trigger();
}

void DesignerWindow::copySelection() {
  if (selection_->objects().isEmpty()) return;
  auto* data = new QMimeData();
  const QByteArray xml = copyObjects(document_->report(), selection_->objects());
  data->setData(QLatin1String(kObjectsMimeType), xml);
  QApplication::clipboard()->setMimeData(data);
}

void DesignerWindow::paste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(QLatin1String(kObjectsMimeType))) return;
  const QByteArray xml = data->data(QLatin1String(kObjectsMimeType));
  // Into the band picked, the band of the object picked, or the page's first band.
  QString band = selection_->band();
  if (band.isEmpty()) band = bandOfPrimary();
  if (band.isEmpty()) {
    const auto pages = document_->report().pages();
    if (surface_->pageIndex() < int(pages.size())) {
      const auto bands = bandsInOrder(pages[size_t(surface_->pageIndex())]);
      if (!bands.empty()) band = bands.front().name();
    }
  }
  if (band.isEmpty()) return;
  QStringList pasted;
  try {
    document_->edit(QStringLiteral("Вставка"),
                    [&](ReportTemplate& r) { pasted = pasteObjects(r, band, xml); });
  } catch (const Error& e) {
    showDefaultError(e.text());
    return;
  }
  selection_->setObjects(pasted);
}

void DesignerWindow::placePicture() {
  const QString data = picture::askForPicture();
  if (data.isEmpty()) return;
  surface_->placeNext(NewObject::Picture, [data](TemplateObject& o) {
    o.setProperty(QStringLiteral("Picture.PropData"), data);
  });
}

bool DesignerWindow::writeTo(const QString& fileName) {
  try {
    document_->saveTo(fileName);
  } catch (const Error& e) {
    showDefaultError(e.text());
    return false;
  }
  target_ = document_->report();
  updateTitle();
  return true;
}

bool DesignerWindow::save() {
  const QString file = document_->report().fileName();
  return file.isEmpty() ? saveAs() : writeTo(file);
}

bool DesignerWindow::saveAs() {
  Dialogs::FileRequest request;
  const QString file = document_->report().fileName();
  if (file.isEmpty()) {
    // Templates live in "Report" under the current folder.
    const QDir reports(QDir::current().filePath(QStringLiteral("Report")));
    request.folder = reports.exists() ? reports.path() : QDir::currentPath();
  } else {
    request.folder = QFileInfo(file).absolutePath();
    request.fileName = QFileInfo(file).fileName();
  }
  request.filter = QStringLiteral("Отчёты (*.%1)").arg(kExtension);
  request.title = QStringLiteral("Сохранить отчёт как");
  request.defaultSuffix = kExtension;
  const QString path = Dialogs::current().saveFile(request);
  return !path.isEmpty() && writeTo(path);
}

QDialog* DesignerWindow::preview(bool modal) {
  reports::ReportEngine engine;
  for (reports::ReportDataset* d : datasets_) engine.addDataset(d);
  engine.setDefinition(document_->report());
  const reports::PrepareResult result = engine.prepareReport();
  if (!result.ok) {
    Dialogs::current().message(
        QStringLiteral("Отчёт не построен:\n") + result.errors.join(QLatin1Char('\n')), kTitle,
        Dialogs::Icon::Error);
    return nullptr;
  }
  auto* dialog = new PreviewDialog(engine.preparedReport(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (!modal) {
    dialog->show();
    return dialog;
  }
  dialog->exec();
  return nullptr;
}

void DesignerWindow::reject() {
  if (document_->isModified()) {
    const QString file = document_->report().fileName();
    const QString text = file.isEmpty() ? QStringLiteral("Сохранить изменения в новом отчёте?")
                                        : QStringLiteral("Сохранить изменения в отчёте \"%1\"?")
                                              .arg(QFileInfo(file).fileName());
    switch (Dialogs::current().ask(text, kTitle)) {
      case Dialogs::Answer::Yes:
        if (!save()) return;
        break;
      case Dialogs::Answer::No:
        break;
      case Dialogs::Answer::Cancel:
        return;
    }
  }
  QDialog::reject();
}

}  // namespace tw::designer
