#include "app/designer/bandproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/designer/captions.h"
#include "app/designer/designdocument.h"
#include "app/designer/lookup.h"
#include "app/designer/newobjects.h"
#include "app/designer/panelwidgets.h"
#include "app/designer/selection.h"
#include "app/designer/windowdatasets.h"
#include "reports/template/units.h"

namespace tw::designer {

using reports::BandKind;
using reports::TemplateBand;
namespace units = reports::units;

std::vector<BandProperties::Flag> BandProperties::flagsOf(BandKind kind) {
  std::vector<Flag> flags = {{"Visible", "Видимый", true},
                             {"Stretched", "Растягивать", false},
                             {"AllowSplit", "Разрывать на страницы", false},
                             {"StartNewPage", "С новой страницы", false}};
  switch (kind) {
    case BandKind::PageHeader:
      flags.push_back({"PrintOnFirstPage", "На первой странице", true});
      break;
    case BandKind::PageFooter:
      flags.push_back({"PrintOnFirstPage", "На первой странице", true});
      flags.push_back({"PrintOnLastPage", "На последней странице", true});
      break;
    case BandKind::Header:
    case BandKind::ColumnHeader:
      flags.push_back({"ReprintOnNewPage", "Повторять на каждой странице", false});
      break;
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData:
      flags.push_back({"PrintIfDetailEmpty", "Печатать без подчинённых данных", false});
      flags.push_back({"KeepTogether", "Не разрывать с подчинёнными", false});
      break;
    case BandKind::GroupHeader:
      flags.push_back({"KeepTogether", "Группу целиком на странице", false});
      flags.push_back({"ReprintOnNewPage", "Повторять на каждой странице", false});
      break;
    case BandKind::ReportSummary:
      flags.push_back({"PrintAtBottom", "Внизу страницы", false});
      break;
    default:
      break;
  }
  return flags;
}

BandProperties::BandProperties(DesignDocument* document, Selection* selection, QWidget* parent)
    : QWidget(parent), document_(document), selection_(selection) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("bandName"));
  layout->addWidget(name_);
  auto* form = new QFormLayout();
  layout->addLayout(form);

  height_ = panel::mmBox(QStringLiteral("bandHeight"), this);
  height_->setMinimum(0);
  form->addRow(QStringLiteral("Высота"), height_);
  connect(height_, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
    apply(QStringLiteral("Высота бэнда"), [&](reports::ReportTemplate&, TemplateBand& b) {
      b.setNumber(QStringLiteral("Height"), units::mmToPx(mm));
    });
  });

  dataset_ =
      panel::comboBox(QStringLiteral("bandDataset"), this, {{QStringLiteral("(нет)"), QString()}});
  for (const WindowDataset& d : windowDatasets()) dataset_->addItem(d.name, d.name);
  datasetLabel_ = new QLabel(QStringLiteral("Данные"), this);
  form->addRow(datasetLabel_, dataset_);
  connect(dataset_, &QComboBox::activated, this, [this] {
    const QString name = dataset_->currentData().toString();
    apply(QStringLiteral("Данные бэнда"), [&](reports::ReportTemplate& r, TemplateBand& b) {
      if (name.isEmpty()) {
        b.removeProperty(u"DataSet");
        b.removeProperty(u"DataSetName");
        return;
      }
      b.setDatasetName(name);
      useDataset(r, name);
    });
  });

  rowCount_ = new QSpinBox(this);
  rowCount_->setObjectName(QStringLiteral("bandRowCount"));
  rowCount_->setRange(0, 100000);
  rowCount_->setKeyboardTracking(false);
  rowCountLabel_ = new QLabel(QStringLiteral("Строк без данных"), this);
  form->addRow(rowCountLabel_, rowCount_);
  connect(rowCount_, &QSpinBox::valueChanged, this, [this](int rows) {
    apply(QStringLiteral("Число строк"), [&](reports::ReportTemplate&, TemplateBand& b) {
      b.setProperty(QStringLiteral("RowCount"), QString::number(rows));
    });
  });

  condition_ = panel::comboBox(QStringLiteral("groupCondition"), this);
  condition_->setEditable(true);
  for (const WindowDataset& d : windowDatasets())
    for (const QString& f : d.fields)
      condition_->addItem(QStringLiteral("%1.\"%2\"").arg(d.name, f));
  conditionLabel_ = new QLabel(QStringLiteral("Условие группы"), this);
  form->addRow(conditionLabel_, condition_);
  const auto applyCondition = [this] {
    const QString text = condition_->currentText().trimmed();
    apply(QStringLiteral("Условие группы"), [&](reports::ReportTemplate& r, TemplateBand& b) {
      b.setProperty(QStringLiteral("Condition"), text);
      // A condition on a field reads its dataset.
      const int dot = text.indexOf(QLatin1Char('.'));
      if (dot > 0 && findWindowDataset(text.left(dot))) useDataset(r, text.left(dot));
    });
  };
  connect(condition_, &QComboBox::activated, this, applyCondition);
  connect(condition_->lineEdit(), &QLineEdit::editingFinished, this, applyCondition);

  flagsBox_ = new QWidget(this);
  flagsLayout_ = new QVBoxLayout(flagsBox_);
  flagsLayout_->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(flagsBox_);
  layout->addStretch(1);
}

void BandProperties::apply(const QString& what, const Change& change) {
  const QString name = selection_->band();
  document_->edit(what, [&](reports::ReportTemplate& r) {
    TemplateBand b = findBand(r, name).band;
    if (!b.isNull()) change(r, b);
  });
}

void BandProperties::refresh() {
  const TemplateBand b = findBand(document_->report(), selection_->band()).band;
  if (b.isNull()) return;
  const BandKind kind = b.kind();
  name_->setText(b.name() + QStringLiteral(": ") + bandKindTitle(kind));
  panel::setValue(height_, units::pxToMm(b.number(u"Height")));

  const bool data = reports::isDataBand(kind);
  datasetLabel_->setVisible(data);
  dataset_->setVisible(data);
  rowCountLabel_->setVisible(data);
  rowCount_->setVisible(data);
  if (data) {
    panel::setCurrentData(dataset_, b.datasetName());
    const QSignalBlocker block(rowCount_);
    rowCount_->setValue(b.property(u"RowCount").toInt());
  }
  const bool group = kind == BandKind::GroupHeader;
  conditionLabel_->setVisible(group);
  condition_->setVisible(group);
  if (group && !condition_->lineEdit()->hasFocus())
    panel::setEditText(condition_, b.property(u"Condition"));

  const std::vector<Flag> flags = flagsOf(kind);
  if (flagsKind_ != kind || flags_.empty()) {
    qDeleteAll(flags_);
    flags_.clear();
    for (const Flag& f : flags) {
      auto* box =
          panel::checkBox(QString::fromUtf8(f.caption),
                          QStringLiteral("bandFlag") + QLatin1String(f.property), flagsBox_);
      const QString property = QString::fromLatin1(f.property);
      connect(box, &QCheckBox::clicked, this, [this, property](bool on) {
        apply(QStringLiteral("Свойство бэнда"),
              [&](reports::ReportTemplate&, TemplateBand& band) { band.setFlag(property, on); });
      });
      flagsLayout_->addWidget(box);
      flags_.push_back(box);
    }
    flagsKind_ = kind;
  }
  for (size_t i = 0; i < flags.size(); ++i)
    panel::setChecked(flags_[i], b.flag(QString::fromLatin1(flags[i].property), flags[i].fallback));
}

}  // namespace tw::designer
