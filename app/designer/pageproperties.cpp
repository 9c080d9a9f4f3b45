#include "app/designer/pageproperties.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "app/designer/bandorder.h"
#include "app/designer/designdocument.h"
#include "app/designer/itemgeometry.h"
#include "app/designer/panelwidgets.h"

namespace tw::designer {

using reports::TemplatePage;

namespace {

struct Paper {
  const char* caption;
  int code;  // the format's PaperSize
  double width, height;
};

constexpr Paper kPapers[] = {
    {"A4", 9, 210, 297}, {"A5", 11, 148, 210}, {"A3", 8, 297, 420}, {"Letter", 1, 215.9, 279.4}};
constexpr int kCustomPaper = 256;

bool same(double a, double b) {
  return std::abs(a - b) < 0.05;
}

// Bands stay as wide as the printable area.
void fitBands(TemplatePage& page) {
  const double width = printableWidth(page);
  for (reports::TemplateBand& b : page.bands()) setNumber(b, QStringLiteral("Width"), width);
}

}  // namespace

PageProperties::PageProperties(DesignDocument* document, QWidget* parent)
    : QWidget(parent), document_(document) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Страница"), this));
  auto* form = new QFormLayout();
  layout->addLayout(form);

  paper_ = panel::comboBox(QStringLiteral("paperSize"), this);
  for (const Paper& p : kPapers) paper_->addItem(QString::fromLatin1(p.caption), p.code);
  paper_->addItem(QStringLiteral("Другой"), kCustomPaper);
  orientation_ = panel::comboBox(QStringLiteral("orientation"), this,
                                 {{QStringLiteral("Книжная"), QStringLiteral("poPortrait")},
                                  {QStringLiteral("Альбомная"), QStringLiteral("poLandscape")}});
  width_ = panel::mmBox(QStringLiteral("paperWidth"), this);
  height_ = panel::mmBox(QStringLiteral("paperHeight"), this);
  left_ = panel::mmBox(QStringLiteral("leftMargin"), this);
  right_ = panel::mmBox(QStringLiteral("rightMargin"), this);
  top_ = panel::mmBox(QStringLiteral("topMargin"), this);
  bottom_ = panel::mmBox(QStringLiteral("bottomMargin"), this);
  for (QDoubleSpinBox* box : {width_, height_, left_, right_, top_, bottom_}) box->setMinimum(0);
  width_->setMinimum(20);
  height_->setMinimum(20);
  form->addRow(QStringLiteral("Бумага"), paper_);
  form->addRow(QStringLiteral("Ориентация"), orientation_);
  form->addRow(QStringLiteral("Ширина"), width_);
  form->addRow(QStringLiteral("Высота"), height_);
  form->addRow(QStringLiteral("Поле слева"), left_);
  form->addRow(QStringLiteral("Поле справа"), right_);
  form->addRow(QStringLiteral("Поле сверху"), top_);
  form->addRow(QStringLiteral("Поле снизу"), bottom_);
  layout->addStretch(1);

  connect(paper_, &QComboBox::activated, this, [this] {
    const int code = paper_->currentData().toInt();
    for (const Paper& p : kPapers) {
      if (p.code != code) continue;
      apply(QStringLiteral("Бумага"), [&](TemplatePage& page) {
        const bool landscape = page.landscape();
        page.setProperty(QStringLiteral("PaperSize"), QString::number(code));
        page.setNumber(QStringLiteral("PaperWidth"), landscape ? p.height : p.width);
        page.setNumber(QStringLiteral("PaperHeight"), landscape ? p.width : p.height);
      });
    }
  });
  connect(orientation_, &QComboBox::activated, this, [this] {
    const QString value = orientation_->currentData().toString();
    apply(QStringLiteral("Ориентация"), [&](TemplatePage& page) {
      const bool landscape = value == QLatin1String("poLandscape");
      if (landscape == page.landscape()) return;
      const double w = page.paperWidthMm(), h = page.paperHeightMm();
      page.setProperty(QStringLiteral("Orientation"), value);
      page.setNumber(QStringLiteral("PaperWidth"), h);
      page.setNumber(QStringLiteral("PaperHeight"), w);
    });
  });
  const auto size = [this](QDoubleSpinBox* box, const char* property) {
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, property](double mm) {
      apply(QStringLiteral("Бумага"), [&](TemplatePage& page) {
        page.setNumber(QLatin1String(property), mm);
        page.setProperty(QStringLiteral("PaperSize"), QString::number(kCustomPaper));
      });
    });
  };
  size(width_, "PaperWidth");
  size(height_, "PaperHeight");
  const auto margin = [this](QDoubleSpinBox* box, const char* property) {
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, property](double mm) {
      apply(QStringLiteral("Поля"),
            [&](TemplatePage& page) { page.setNumber(QLatin1String(property), mm); });
    });
  };
  margin(left_, "LeftMargin");
  margin(right_, "RightMargin");
  margin(top_, "TopMargin");
  margin(bottom_, "BottomMargin");
}

void PageProperties::setPageIndex(int page) {
  page_ = page;
  refresh();
}

void PageProperties::apply(const QString& what, const Change& change) {
  document_->edit(what, [&](reports::ReportTemplate& r) {
    auto pages = r.pages();
    if (page_ < 0 || page_ >= int(pages.size())) return;
    change(pages[size_t(page_)]);
    fitBands(pages[size_t(page_)]);
  });
}

void PageProperties::refresh() {
  const auto pages = document_->report().pages();
  if (page_ < 0 || page_ >= int(pages.size())) return;
  const TemplatePage& page = pages[size_t(page_)];
  const double w = page.paperWidthMm(), h = page.paperHeightMm();
  int code = kCustomPaper;
  for (const Paper& p : kPapers)
    if ((same(w, p.width) && same(h, p.height)) || (same(w, p.height) && same(h, p.width)))
      code = p.code;
  panel::setCurrentData(paper_, QString::number(code));
  panel::setCurrentData(orientation_, page.landscape() ? QStringLiteral("poLandscape")
                                                       : QStringLiteral("poPortrait"));
  panel::setValue(width_, w);
  panel::setValue(height_, h);
  panel::setValue(left_, page.number(u"LeftMargin"));
  panel::setValue(right_, page.number(u"RightMargin"));
  panel::setValue(top_, page.number(u"TopMargin"));
  panel::setValue(bottom_, page.number(u"BottomMargin"));
}

}  // namespace tw::designer
