#include "app/designer/objectproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "app/designer/colorbox.h"
#include "app/designer/designdocument.h"
#include "app/designer/lookup.h"
#include "app/designer/memotexteditor.h"
#include "app/designer/newobjects.h"
#include "app/designer/panelwidgets.h"
#include "app/designer/picturefile.h"
#include "app/designer/selection.h"
#include "app/designer/styleedit.h"
#include "app/designer/windowdatasets.h"
#include "core/dialogs.h"
#include "core/error.h"
#include "reports/template/units.h"

namespace tw::designer {

using reports::ObjectKind;
using reports::TemplateObject;
namespace units = reports::units;

namespace {

bool isMemo(ObjectKind kind) {
  return kind == ObjectKind::Memo || kind == ObjectKind::SysMemo;
}

// Format presets by kind, as the format's FormatStr takes them.
const std::vector<std::pair<QString, QStringList>>& formatPresets() {
  static const std::vector<std::pair<QString, QStringList>> presets = {
      {QStringLiteral("fkText"), {}},
      {QStringLiteral("fkNumeric"), {"%2.2n", "%2.2f", "%2.3n", "%g", "#,##0.00", "0.00"}},
      {QStringLiteral("fkDateTime"),
       {"dd.mm.yyyy", "dd.mm.yy", "dd-mm-yy", "hh:mm:ss", "dd.mm.yyyy hh:mm:ss", "mmmm yyyy"}},
      {QStringLiteral("fkBoolean"), {"Нет,Да", "False,True"}}};
  return presets;
}

}  // namespace

ObjectProperties::ObjectProperties(DesignDocument* document, Selection* selection, QWidget* parent)
    : QWidget(parent), document_(document), selection_(selection) {
  build();
}

void ObjectProperties::build() {
  using namespace panel;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("objectName"));
  layout->addWidget(name_);

  QFormLayout* form = nullptr;
  layout->addWidget(group(QStringLiteral("Положение и размер"), &form, this));
  left_ = mmBox(QStringLiteral("objectLeft"), this);
  top_ = mmBox(QStringLiteral("objectTop"), this);
  width_ = mmBox(QStringLiteral("objectWidth"), this);
  height_ = mmBox(QStringLiteral("objectHeight"), this);
  width_->setMinimum(0);
  height_->setMinimum(0);
  form->addRow(QStringLiteral("Слева"), left_);
  form->addRow(QStringLiteral("Сверху"), top_);
  form->addRow(QStringLiteral("Ширина"), width_);
  form->addRow(QStringLiteral("Высота"), height_);
  for (QDoubleSpinBox* box : {left_, top_, width_, height_})
    connect(box, &QDoubleSpinBox::valueChanged, this, &ObjectProperties::applyBounds);

  textGroup_ = group(QStringLiteral("Текст"), &form, this);
  text_ = new MemoTextEditor(this);
  form->addRow(text_);
  layout->addWidget(textGroup_);
  connect(text_, &MemoTextEditor::textEdited, this, [this](const QString& text) {
    apply(
        QStringLiteral("Текст"),
        [&](TemplateObject& o) {
          if (!isMemo(o.kind())) return;
          o.setText(text);
          // A memo bound to a field prints the field whatever its text says: once the text
          // says something else, the text is what prints.
          const QString field = o.property(u"DataField");
          if (!field.isEmpty()) {
            QString dataset = o.property(u"DataSetName");
            if (dataset.isEmpty()) dataset = o.property(u"DataSet");
            if (text != fieldExpression(dataset, field)) o.removeProperty(u"DataField");
          }
        },
        QStringLiteral("text:") + selection_->objects().join(QLatin1Char('\n')),
        [&](reports::ReportTemplate& r) {
          // The report lists every dataset its texts read.
          for (const WindowDataset& d : windowDatasets())
            if (text.contains(d.name + QLatin1Char('.'))) useDataset(r, d.name);
        });
  });

  fontGroup_ = group(QStringLiteral("Шрифт"), &form, this);
  fontName_ = comboBox(QStringLiteral("fontName"), this);
  fontName_->setEditable(true);
  QStringList families = QFontDatabase::families();
  if (!families.contains(QString::fromLatin1(style::kDefaultFontName)))
    families.prepend(QString::fromLatin1(style::kDefaultFontName));
  fontName_->addItems(families);
  fontSize_ = new QSpinBox(this);
  fontSize_->setObjectName(QStringLiteral("fontSize"));
  fontSize_->setRange(1, 400);
  fontSize_->setSuffix(QStringLiteral(" пикс."));
  fontSize_->setKeyboardTracking(false);
  auto* styles = new QHBoxLayout();
  bold_ = checkBox(QStringLiteral("Ж"), QStringLiteral("fontBold"), this);
  italic_ = checkBox(QStringLiteral("К"), QStringLiteral("fontItalic"), this);
  underline_ = checkBox(QStringLiteral("Ч"), QStringLiteral("fontUnderline"), this);
  styles->addWidget(bold_);
  styles->addWidget(italic_);
  styles->addWidget(underline_);
  fontColor_ = new ColorBox(false, this);
  fontColor_->setObjectName(QStringLiteral("fontColor"));
  form->addRow(QStringLiteral("Имя"), fontName_);
  form->addRow(QStringLiteral("Высота"), fontSize_);
  form->addRow(QStringLiteral("Стиль"), styles);
  form->addRow(QStringLiteral("Цвет"), fontColor_);
  layout->addWidget(fontGroup_);
  connect(fontName_, &QComboBox::activated, this, &ObjectProperties::applyFont);
  connect(fontName_->lineEdit(), &QLineEdit::editingFinished, this, &ObjectProperties::applyFont);
  connect(fontSize_, &QSpinBox::valueChanged, this, &ObjectProperties::applyFont);
  for (QCheckBox* box : {bold_, italic_, underline_})
    connect(box, &QCheckBox::clicked, this, &ObjectProperties::applyFont);
  connect(fontColor_, &ColorBox::colorPicked, this, [this](const QColor& c) {
    apply(QStringLiteral("Цвет шрифта"), [&](TemplateObject& o) {
      if (isMemo(o.kind())) style::setFontColor(o, c);
    });
  });

  alignGroup_ = group(QStringLiteral("Выравнивание"), &form, this);
  hAlign_ = comboBox(QStringLiteral("hAlign"), this,
                     {{QStringLiteral("По левому краю"), QStringLiteral("haLeft")},
                      {QStringLiteral("По центру"), QStringLiteral("haCenter")},
                      {QStringLiteral("По правому краю"), QStringLiteral("haRight")},
                      {QStringLiteral("По ширине"), QStringLiteral("haBlock")}});
  vAlign_ = comboBox(QStringLiteral("vAlign"), this,
                     {{QStringLiteral("Сверху"), QStringLiteral("vaTop")},
                      {QStringLiteral("По центру"), QStringLiteral("vaCenter")},
                      {QStringLiteral("Снизу"), QStringLiteral("vaBottom")}});
  wordWrap_ = checkBox(QStringLiteral("Переносить слова"), QStringLiteral("wordWrap"), this);
  form->addRow(QStringLiteral("По горизонтали"), hAlign_);
  form->addRow(QStringLiteral("По вертикали"), vAlign_);
  form->addRow(wordWrap_);
  layout->addWidget(alignGroup_);
  const auto alignTo = [this](QComboBox* box, const QString& property) {
    connect(box, &QComboBox::activated, this, [this, box, property] {
      const QString value = box->currentData().toString();
      apply(QStringLiteral("Выравнивание"), [&](TemplateObject& o) {
        if (isMemo(o.kind())) o.setProperty(property, value);
      });
    });
  };
  alignTo(hAlign_, QStringLiteral("HAlign"));
  alignTo(vAlign_, QStringLiteral("VAlign"));
  connect(wordWrap_, &QCheckBox::clicked, this, [this](bool on) {
    apply(QStringLiteral("Перенос слов"), [&](TemplateObject& o) {
      if (isMemo(o.kind())) o.setFlag(QStringLiteral("WordWrap"), on);
    });
  });

  frameGroup_ = group(QStringLiteral("Рамка"), &form, this);
  auto* sides = new QGridLayout();
  frameLeft_ = checkBox(QStringLiteral("Слева"), QStringLiteral("frameLeft"), this);
  frameRight_ = checkBox(QStringLiteral("Справа"), QStringLiteral("frameRight"), this);
  frameTop_ = checkBox(QStringLiteral("Сверху"), QStringLiteral("frameTop"), this);
  frameBottom_ = checkBox(QStringLiteral("Снизу"), QStringLiteral("frameBottom"), this);
  int side = 0;
  for (QCheckBox* box : {frameLeft_, frameRight_, frameTop_, frameBottom_}) {
    sides->addWidget(box, side / 2, side % 2);
    ++side;
    connect(box, &QCheckBox::clicked, this, &ObjectProperties::applyFrameSides);
  }
  frameWidth_ = new QDoubleSpinBox(this);
  frameWidth_->setObjectName(QStringLiteral("frameWidth"));
  frameWidth_->setRange(0.1, 20);
  frameWidth_->setSingleStep(0.5);
  frameWidth_->setKeyboardTracking(false);
  frameColor_ = new ColorBox(false, this);
  frameColor_->setObjectName(QStringLiteral("frameColor"));
  form->addRow(sides);
  form->addRow(QStringLiteral("Толщина"), frameWidth_);
  form->addRow(QStringLiteral("Цвет"), frameColor_);
  layout->addWidget(frameGroup_);
  connect(frameWidth_, &QDoubleSpinBox::valueChanged, this, [this](double w) {
    apply(QStringLiteral("Толщина рамки"),
          [&](TemplateObject& o) { o.setNumber(QStringLiteral("Frame.Width"), w); });
  });
  connect(frameColor_, &ColorBox::colorPicked, this, [this](const QColor& c) {
    apply(QStringLiteral("Цвет рамки"), [&](TemplateObject& o) {
      o.setProperty(QStringLiteral("Frame.Color"), units::colorText(c));
    });
  });

  fillGroup_ = group(QStringLiteral("Заливка"), &form, this);
  fill_ = new ColorBox(true, this);
  fill_->setObjectName(QStringLiteral("fillColor"));
  form->addRow(QStringLiteral("Цвет"), fill_);
  layout->addWidget(fillGroup_);
  connect(fill_, &ColorBox::colorPicked, this, [this](const QColor& c) {
    apply(QStringLiteral("Заливка"), [&](TemplateObject& o) {
      if (o.kind() != ObjectKind::Line) style::setFillColor(o, c);
    });
  });

  shapeGroup_ = group(QStringLiteral("Фигура"), &form, this);
  shape_ =
      comboBox(QStringLiteral("shapeKind"), this,
               {{QStringLiteral("Прямоугольник"), QStringLiteral("skRectangle")},
                {QStringLiteral("Скруглённый прямоугольник"), QStringLiteral("skRoundRectangle")},
                {QStringLiteral("Эллипс"), QStringLiteral("skEllipse")},
                {QStringLiteral("Треугольник"), QStringLiteral("skTriangle")},
                {QStringLiteral("Ромб"), QStringLiteral("skDiamond")}});
  form->addRow(QStringLiteral("Вид"), shape_);
  layout->addWidget(shapeGroup_);
  connect(shape_, &QComboBox::activated, this, [this] {
    const QString value = shape_->currentData().toString();
    apply(QStringLiteral("Фигура"), [&](TemplateObject& o) {
      if (o.kind() == ObjectKind::Shape) o.setProperty(QStringLiteral("Shape"), value);
    });
  });

  formatGroup_ = group(QStringLiteral("Формат и прочее"), &form, this);
  formatKind_ = comboBox(QStringLiteral("formatKind"), this,
                         {{QStringLiteral("Текст"), QStringLiteral("fkText")},
                          {QStringLiteral("Число"), QStringLiteral("fkNumeric")},
                          {QStringLiteral("Дата и время"), QStringLiteral("fkDateTime")},
                          {QStringLiteral("Логическое"), QStringLiteral("fkBoolean")}});
  formatString_ = comboBox(QStringLiteral("formatString"), this);
  formatString_->setEditable(true);
  stretch_ = checkBox(QStringLiteral("Растягивать по тексту"), QStringLiteral("stretch"), this);
  form->addRow(QStringLiteral("Формат"), formatKind_);
  form->addRow(QStringLiteral("Строка формата"), formatString_);
  form->addRow(stretch_);
  layout->addWidget(formatGroup_);
  connect(formatKind_, &QComboBox::activated, this, [this] {
    // A new kind starts with its first preset.
    const QString kind = formatKind_->currentData().toString();
    QSignalBlocker block(formatString_);
    formatString_->clear();
    for (const auto& [k, presets] : formatPresets())
      if (k == kind) formatString_->addItems(presets);
    formatString_->setCurrentIndex(formatString_->count() > 0 ? 0 : -1);
    applyFormat();
  });
  connect(formatString_, &QComboBox::activated, this, &ObjectProperties::applyFormat);
  connect(formatString_->lineEdit(), &QLineEdit::editingFinished, this,
          &ObjectProperties::applyFormat);
  connect(stretch_, &QCheckBox::clicked, this, [this](bool on) {
    apply(QStringLiteral("Растягивание"), [&](TemplateObject& o) {
      if (isMemo(o.kind()))
        o.setProperty(QStringLiteral("StretchMode"),
                      on ? QStringLiteral("smActualHeight") : QStringLiteral("smDontStretch"));
    });
  });

  pictureGroup_ = group(QStringLiteral("Рисунок"), &form, this);
  picture_ = new QPushButton(QStringLiteral("Загрузить…"), this);
  picture_->setObjectName(QStringLiteral("loadPicture"));
  form->addRow(picture_);
  layout->addWidget(pictureGroup_);
  connect(picture_, &QPushButton::clicked, this, &ObjectProperties::loadPicture);

  QFormLayout* hintForm = nullptr;
  layout->addWidget(group(QStringLiteral("Подсказка"), &hintForm, this));
  hint_ = new QLineEdit(this);
  hint_->setObjectName(QStringLiteral("hint"));
  hintForm->addRow(hint_);
  connect(hint_, &QLineEdit::editingFinished, this, [this] {
    const QString text = hint_->text();
    apply(QStringLiteral("Подсказка"), [&](TemplateObject& o) {
      if (text.isEmpty())
        o.removeProperty(u"Hint");
      else
        o.setProperty(QStringLiteral("Hint"), text);
    });
  });
  layout->addStretch(1);
}

void ObjectProperties::apply(const QString& what, const Change& change, const QString& mergeKey,
                             const ReportChange& then) {
  const QStringList names = selection_->objects();
  if (names.isEmpty()) return;
  try {
    document_->edit(
        what,
        [&](reports::ReportTemplate& r) {
          for (const QString& name : names) {
            TemplateObject o = findObject(r, name).object;
            if (!o.isNull()) change(o);
          }
          if (then) then(r);
        },
        mergeKey);
  } catch (const Error& e) {
    showDefaultError(e.text());
  }
}

void ObjectProperties::applyBounds() {
  const double left = units::mmToPx(left_->value()), top = units::mmToPx(top_->value());
  const double width = units::mmToPx(width_->value()), height = units::mmToPx(height_->value());
  // Only the box the user changed applies, so several objects keep their other values.
  QObject* from = sender();
  apply(QStringLiteral("Положение"), [&](TemplateObject& o) {
    if (from == left_) o.setNumber(QStringLiteral("Left"), left);
    if (from == top_) o.setNumber(QStringLiteral("Top"), top);
    if (from == width_) o.setNumber(QStringLiteral("Width"), width);
    if (from == height_) o.setNumber(QStringLiteral("Height"), height);
  });
}

void ObjectProperties::applyFont() {
  const QString family = fontName_->currentText().trimmed();
  if (family.isEmpty()) return;
  const int size = fontSize_->value();
  const bool bold = bold_->isChecked(), italic = italic_->isChecked(),
             underline = underline_->isChecked();
  apply(QStringLiteral("Шрифт"), [&](TemplateObject& o) {
    if (!isMemo(o.kind())) return;
    QFont f;
    f.setFamily(family);
    f.setPixelSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    style::setFont(o, f);
  });
}

void ObjectProperties::applyFrameSides() {
  using reports::ItemStyle;
  const int sides = (frameLeft_->isChecked() ? ItemStyle::FrameLeft : 0) |
                    (frameRight_->isChecked() ? ItemStyle::FrameRight : 0) |
                    (frameTop_->isChecked() ? ItemStyle::FrameTop : 0) |
                    (frameBottom_->isChecked() ? ItemStyle::FrameBottom : 0);
  apply(QStringLiteral("Рамка"), [&](TemplateObject& o) {
    if (o.kind() != ObjectKind::Line && o.kind() != ObjectKind::Shape)
      style::setFrameSides(o, sides);
  });
}

void ObjectProperties::applyFormat() {
  const QString kind = formatKind_->currentData().toString();
  const QString format = formatString_->currentText();
  apply(QStringLiteral("Формат"), [&](TemplateObject& o) {
    if (!isMemo(o.kind())) return;
    if (kind == QLatin1String("fkText")) {
      o.removeProperty(u"DisplayFormat.Kind");
      o.removeProperty(u"DisplayFormat.FormatStr");
      return;
    }
    o.setProperty(QStringLiteral("DisplayFormat.Kind"), kind);
    o.setProperty(QStringLiteral("DisplayFormat.FormatStr"), format);
  });
}

void ObjectProperties::loadPicture() {
  const QString data = picture::askForPicture();
  if (data.isEmpty()) return;
  apply(QStringLiteral("Рисунок"), [&](TemplateObject& o) {
    if (o.kind() == ObjectKind::Picture) o.setProperty(QStringLiteral("Picture.PropData"), data);
  });
}

void ObjectProperties::refresh() {
  const TemplateObject o = findObject(document_->report(), selection_->primary()).object;
  if (o.isNull()) return;
  const ObjectKind kind = o.kind();
  const int count = int(selection_->objects().size());
  name_->setText(count > 1 ? QStringLiteral("%1 и ещё %2").arg(o.name()).arg(count - 1)
                           : o.name() + QStringLiteral(" (") + o.className() + QLatin1Char(')'));

  const QRectF b = o.bounds();
  panel::setValue(left_, units::pxToMm(b.left()));
  panel::setValue(top_, units::pxToMm(b.top()));
  panel::setValue(width_, units::pxToMm(b.width()));
  panel::setValue(height_, units::pxToMm(b.height()));

  const bool memo = isMemo(kind);
  textGroup_->setVisible(memo);
  fontGroup_->setVisible(memo);
  alignGroup_->setVisible(memo);
  formatGroup_->setVisible(memo);
  frameGroup_->setVisible(kind != ObjectKind::Unknown);
  fillGroup_->setVisible(memo || kind == ObjectKind::Shape || kind == ObjectKind::Picture);
  shapeGroup_->setVisible(kind == ObjectKind::Shape);
  pictureGroup_->setVisible(kind == ObjectKind::Picture);

  const reports::ItemStyle look = style::effective(o);
  if (memo) {
    QStringList variables, dataBands;
    for (const auto& v : document_->report().variables()) variables << v.first;
    for (const auto& page : document_->report().pages())
      for (const auto& band : page.bands())
        if (reports::isDataBand(band.kind())) dataBands << band.name();
    text_->setReportNames(variables, dataBands);
    text_->setText(o.text());
    panel::setEditText(fontName_, look.family);
    {
      const QSignalBlocker block(fontSize_);
      fontSize_->setValue(int(std::lround(look.pixelSize)));
    }
    panel::setChecked(bold_, look.bold);
    panel::setChecked(italic_, look.italic);
    panel::setChecked(underline_, look.underline);
    fontColor_->setColor(look.color);
    panel::setCurrentData(hAlign_, o.property(u"HAlign", QStringLiteral("haLeft")));
    panel::setCurrentData(vAlign_, o.property(u"VAlign", QStringLiteral("vaTop")));
    panel::setChecked(wordWrap_, look.wordWrap);
    const QString formatKind = o.property(u"DisplayFormat.Kind", QStringLiteral("fkText"));
    panel::setCurrentData(formatKind_, formatKind);
    {
      const QSignalBlocker block(formatString_);
      formatString_->clear();
      for (const auto& [k, presets] : formatPresets())
        if (k.compare(formatKind, Qt::CaseInsensitive) == 0) formatString_->addItems(presets);
    }
    panel::setEditText(formatString_, o.property(u"DisplayFormat.FormatStr"));
    const QString stretch = o.property(u"StretchMode");
    panel::setChecked(
        stretch_, !stretch.isEmpty() &&
                      stretch.compare(QLatin1String("smDontStretch"), Qt::CaseInsensitive) != 0);
  }
  panel::setChecked(frameLeft_, look.frame & reports::ItemStyle::FrameLeft);
  panel::setChecked(frameRight_, look.frame & reports::ItemStyle::FrameRight);
  panel::setChecked(frameTop_, look.frame & reports::ItemStyle::FrameTop);
  panel::setChecked(frameBottom_, look.frame & reports::ItemStyle::FrameBottom);
  for (QCheckBox* box : {frameLeft_, frameRight_, frameTop_, frameBottom_})
    box->setEnabled(kind != ObjectKind::Line && kind != ObjectKind::Shape);
  {
    const QSignalBlocker block(frameWidth_);
    frameWidth_->setValue(look.frameWidth);
  }
  frameColor_->setColor(look.frameColor);
  fill_->setColor(look.fill);
  panel::setCurrentData(shape_, o.property(u"Shape", QStringLiteral("skRectangle")));
  if (!hint_->hasFocus()) hint_->setText(o.property(u"Hint"));
}

}  // namespace tw::designer
