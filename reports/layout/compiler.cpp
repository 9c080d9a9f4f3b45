#include "reports/layout/compiler.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/error.h"
#include "reports/layout/objectstyle.h"
#include "reports/layout/sheetformat.h"
#include "reports/template/units.h"

namespace tw::reports {

namespace {

using namespace compiled;

struct PaperSize {
  int number;
  double width, height;
};
constexpr PaperSize kPapers[] = {{9, 210, 297},     {8, 297, 420},     {11, 148, 210},
                                 {1, 215.9, 279.4}, {5, 215.9, 355.6}, {13, 182, 257}};

bool isTrivialScript(const QString& script) {
  QString s = script;
  s.remove(QRegularExpression(QStringLiteral("\\s")));
  return s.isEmpty() || s.compare(QLatin1String("beginend."), Qt::CaseInsensitive) == 0;
}

class Compiler : public ExprResolver {
 public:
  Compiler(const std::vector<ReportDataset*>& available, PreparedReport& out, Diagnostics& d)
      : available_(available), out_(out), d_(d), report_(std::make_unique<Report>()) {}

  std::unique_ptr<Report> run(const ReportTemplate& t) {
    for (const auto& [name, text] : t.variables())
      report_->variables.push_back({name, text, {}, false});
    for (const QString& name : t.datasetNames()) {
      if (!findAvailable(name))
        d_.errors << QStringLiteral("The report names the dataset \"%1\", which is not available")
                         .arg(name);
    }
    if (!isTrivialScript(t.scriptText()))
      d_.messages << QStringLiteral("The report's script is not run");
    noteEvents(t.report());
    for (const TemplatePage& p : t.pages()) page(p);
    for (const TemplateItem& other : t.otherPages())
      d_.messages << QStringLiteral("%1: %2 is not shown").arg(other.name(), other.className());
    return std::move(report_);
  }

  // ExprResolver
  std::pair<int, int> resolveField(const QString& dataset, const QString& field) override {
    const int d = datasetIndex(dataset);
    Dataset& ds = report_->datasets[size_t(d)];
    const int f = ds.source->fieldIndex(field);
    if (f < 0)
      throw Error(QStringLiteral("dataset \"%1\" has no field \"%2\"").arg(dataset, field));
    if (std::find(ds.fields.begin(), ds.fields.end(), f) == ds.fields.end()) ds.fields.push_back(f);
    return {d, f};
  }

  int resolveVariable(const QString& name) override {
    for (size_t i = 0; i < report_->variables.size(); ++i) {
      if (report_->variables[i].name.compare(name, Qt::CaseInsensitive) != 0) continue;
      variableExpression(*report_, int(i), *this);
      return int(i);
    }
    return -1;
  }

  int addAggregate(AggregateKind kind, ExprPtr argument, const QString& band, int flags) override {
    Aggregate a;
    a.kind = kind;
    a.argument = std::move(argument);
    a.bandName = band;
    a.flags = flags;
    a.shownIn = band_;
    report_->aggregates.push_back(std::move(a));
    const int id = int(report_->aggregates.size()) - 1;
    if (band_) band_->shown.push_back(id);
    return id;
  }

 private:
  ReportDataset* findAvailable(const QString& name) const {
    for (ReportDataset* d : available_)
      if (d && d->name().compare(name, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
  }

  int datasetIndex(const QString& name) {
    for (size_t i = 0; i < report_->datasets.size(); ++i)
      if (report_->datasets[i].source->name().compare(name, Qt::CaseInsensitive) == 0)
        return int(i);
    ReportDataset* source = findAvailable(name);
    if (!source) throw Error(QStringLiteral("dataset \"%1\" is not available").arg(name));
    try {
      source->open();
    } catch (const Error& e) {
      throw Error(QStringLiteral("dataset \"%1\" cannot be read: %2").arg(name, e.text()));
    }
    report_->datasets.push_back({source, {}, {}, false});
    return int(report_->datasets.size()) - 1;
  }

  void noteEvents(const TemplateItem& item) {
    for (const XmlElement::Attribute& a : item.element()->attributes()) {
      if (a.name.size() > 2 && a.name.startsWith(QLatin1String("On")) && a.name[2].isUpper() &&
          !a.value.isEmpty())
        d_.messages << QStringLiteral("%1: the event script \"%2\" is not run")
                           .arg(item.name().isEmpty() ? item.className() : item.name(), a.value);
    }
  }

  void page(const TemplatePage& p) {
    auto page = std::make_unique<Page>();
    page->name = p.name();
    page->landscape = p.landscape();
    page->paperSize = int(p.number(u"PaperSize", 9));
    double w = p.number(u"PaperWidth", 0), h = p.number(u"PaperHeight", 0);
    if (w <= 0 || h <= 0) {
      w = 210;
      h = 297;
      for (const PaperSize& s : kPapers)
        if (s.number == page->paperSize) {
          w = s.width;
          h = s.height;
        }
    }
    if (page->landscape != (w > h)) std::swap(w, h);
    page->sizeMm = QSizeF(w, h);
    page->marginsMm = QMarginsF(p.number(u"LeftMargin", 10), p.number(u"TopMargin", 10),
                                p.number(u"RightMargin", 10), p.number(u"BottomMargin", 10));
    page->titleBeforeHeader = p.flag(u"TitleBeforeHeader", true);
    noteEvents(p);
    const ItemStyle pageFont = fontStyle(p, ItemStyle());

    for (const TemplateBand& b : p.bands()) {
      if (!b.flag(u"Visible", true)) continue;
      if (b.kind() == BandKind::Unknown) {
        d_.messages << QStringLiteral("%1: %2 is not supported and is left out")
                           .arg(b.name(), b.className());
        continue;
      }
      page->bands.push_back(band(b, pageFont));
    }
    for (const TemplateItem& other : p.otherChildren())
      d_.messages << QStringLiteral("%1: %2 is not supported and is left out")
                         .arg(other.name(), other.className());
    std::stable_sort(page->bands.begin(), page->bands.end(),
                     [](const auto& a, const auto& b) { return a->top < b->top; });
    for (auto& b : page->bands) {
      if (!b->childName.isEmpty()) {
        for (auto& c : page->bands)
          if (c->kind == BandKind::Child && c->name.compare(b->childName, Qt::CaseInsensitive) == 0)
            b->child = c.get();
      }
    }
    structure(*page);
    report_->pages.push_back(std::move(page));
  }

  std::unique_ptr<Band> band(const TemplateBand& b, const ItemStyle& pageFont) {
    auto band = std::make_unique<Band>();
    band->name = b.name();
    band->kind = b.kind();
    const QRectF r = b.bounds();
    band->top = r.top();
    band->left = r.left();
    band->height = std::max(0.0, r.height());
    band->stretched = b.flag(u"Stretched", false);
    band->reprintOnNewPage = b.flag(u"ReprintOnNewPage", false);
    band->printOnFirstPage = b.flag(u"PrintOnFirstPage", true);
    band->printOnLastPage = b.flag(u"PrintOnLastPage", true);
    band->keepTogether = b.flag(u"KeepTogether", false);
    band->startNewPage = b.flag(u"StartNewPage", false);
    band->childName = b.property(u"Child");
    noteEvents(b);
    band_ = band.get();
    if (isDataBand(band->kind)) {
      band->rowCount = int(b.number(u"RowCount", 0));
      const QString ds = b.datasetName();
      if (!ds.isEmpty()) {
        try {
          band->dataset = datasetIndex(ds);
        } catch (const Error& e) {
          d_.errors << QStringLiteral("%1: %2").arg(band->name, e.text());
        }
      }
    }
    if (band->kind == BandKind::GroupHeader) {
      const QString condition = b.property(u"Condition");
      if (condition.trimmed().isEmpty()) {
        d_.errors << QStringLiteral("%1: the group has no condition").arg(band->name);
      } else {
        try {
          band->condition = addExpression(compileExpression(condition, *this));
        } catch (const Error& e) {
          d_.errors
              << QStringLiteral("%1: %2 in the condition %3").arg(band->name, e.text(), condition);
        }
      }
    }
    const ItemStyle bandFont = fontStyle(b, pageFont);
    for (const TemplateObject& o : b.objects()) {
      if (!o.flag(u"Visible", true) || !o.flag(u"Printable", true)) continue;
      std::optional<Object> compiled = object(o, bandFont);
      if (!compiled) continue;
      band->uses |= compiled->uses;
      band->objects.push_back(std::move(*compiled));
    }
    band_ = nullptr;
    return band;
  }

  int addExpression(Expression e) {
    if (e.uses & uses::TotalPages) report_->usesTotalPages = true;
    report_->expressions.push_back(std::move(e));
    return int(report_->expressions.size()) - 1;
  }

  std::optional<Object> object(const TemplateObject& o, const ItemStyle& bandFont) {
    Object obj;
    obj.name = o.name();
    obj.kind = o.kind();
    obj.rect = o.bounds();
    noteEvents(o);
    const QString hint = o.property(u"Hint");
    if (!hint.isEmpty() && o.flag(u"ShowHint", true)) obj.hint = hint;
    switch (obj.kind) {
      case ObjectKind::Memo:
      case ObjectKind::SysMemo:
        if (!memo(o, obj, bandFont)) return std::nullopt;
        return obj;
      case ObjectKind::Line: {
        obj.diagonal = o.flag(u"Diagonal", false);
        ItemStyle s = objectStyle(o, bandFont);
        if (!o.hasProperty(u"Frame.Color") && o.hasProperty(u"Color"))
          s.frameColor = units::color(o.property(u"Color"), QColor(Qt::black));
        obj.style = out_.addStyle(s);
        return obj;
      }
      case ObjectKind::Shape: {
        const QString shape = o.property(u"Shape");
        using S = PreparedItem::Shape;
        const std::pair<const char*, S> shapes[] = {{"skRoundRectangle", S::RoundRectangle},
                                                    {"skEllipse", S::Ellipse},
                                                    {"skTriangle", S::Triangle},
                                                    {"skDiagonal1", S::Diagonal1},
                                                    {"skDiagonal2", S::Diagonal2}};
        for (const auto& [name, kind] : shapes)
          if (shape.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) obj.shape = kind;
        ItemStyle s = objectStyle(o, bandFont);
        s.frame = 15;
        obj.style = out_.addStyle(s);
        return obj;
      }
      case ObjectKind::Picture: {
        const QImage image = objectPicture(o);
        if (image.isNull()) {
          if (o.hasProperty(u"Picture.PropData") || !o.property(u"DataField").isEmpty())
            d_.messages
                << QStringLiteral("%1: the picture cannot be read and is left out").arg(obj.name);
          return std::nullopt;
        }
        obj.picture = int(out_.pictures.size());
        out_.pictures.push_back(image);
        obj.stretchPicture = o.flag(u"Stretched", true);
        obj.keepAspect = o.flag(u"KeepAspectRatio", true);
        obj.centerPicture = o.flag(u"Center", false);
        obj.style = out_.addStyle(objectStyle(o, bandFont));
        return obj;
      }
      case ObjectKind::Unknown:
        d_.messages << QStringLiteral("%1: %2 is not supported and is left out")
                           .arg(obj.name, o.className());
        return std::nullopt;
    }
    return std::nullopt;
  }

  DisplayFormat displayFormat(const TemplateObject& o) {
    DisplayFormat f;
    f.kind = DisplayFormat::kindOf(o.property(u"DisplayFormat.Kind"));
    f.formatStr = o.property(u"DisplayFormat.FormatStr");
    const QString decimal = o.property(u"DisplayFormat.DecimalSeparator");
    if (!decimal.isEmpty()) f.separators.decimal = decimal;
    if (o.hasProperty(u"DisplayFormat.ThousandSeparator"))
      f.separators.thousands = o.property(u"DisplayFormat.ThousandSeparator");
    return f;
  }

  bool memo(const TemplateObject& o, Object& obj, const ItemStyle& bandFont) {
    obj.style = out_.addStyle(objectStyle(o, fontStyle(o, bandFont)));
    obj.hideZeros = o.flag(u"HideZeros", false);
    obj.autoWidth = o.flag(u"AutoWidth", false);
    const QString stretch = o.property(u"StretchMode");
    if (stretch.compare(QLatin1String("smActualHeight"), Qt::CaseInsensitive) == 0)
      obj.stretch = Object::Stretch::ActualHeight;
    else if (stretch.compare(QLatin1String("smMaxHeight"), Qt::CaseInsensitive) == 0)
      obj.stretch = Object::Stretch::MaxHeight;
    const DisplayFormat format = displayFormat(o);
    bool ok = true;

    const QString dataField = o.property(u"DataField");
    if (!dataField.isEmpty()) {
      QString ds = o.property(u"DataSetName");
      if (ds.isEmpty()) ds = o.property(u"DataSet");
      try {
        const auto [d, f] = resolveField(ds, dataField);
        obj.dataset = d;
        obj.field = f;
        obj.fieldFormat = format;
        obj.uses |= uses::Field;
      } catch (const Error& e) {
        d_.errors << QStringLiteral("%1: %2").arg(obj.name, e.text());
        ok = false;
      }
      setSheetFormats(obj, format);
      return ok;
    }

    const QString text = o.text();
    if (!o.flag(u"AllowExpressions", true)) {
      obj.parts.push_back({text, -1, {}});
      return true;
    }
    QChar open = QLatin1Char('['), close = QLatin1Char(']');
    const QString delimiters = o.property(u"ExpressionDelimiters");
    if (delimiters.size() == 3 && delimiters[1] == QLatin1Char(',')) {
      open = delimiters[0];
      close = delimiters[2];
    }
    for (const MemoPart& part : splitMemoText(text, open, close)) {
      if (!part.expression) {
        obj.parts.push_back({part.text, -1, {}});
        continue;
      }
      try {
        Expression e = compileExpression(part.text, *this);
        obj.uses |= e.uses;
        const DisplayFormat f =
            part.inlineFormat.isEmpty() ? format : DisplayFormat::inlineFormat(part.inlineFormat);
        obj.parts.push_back({part.text, addExpression(std::move(e)), f});
      } catch (const Error& e) {
        d_.errors << QStringLiteral("%1: %2 in %3%4%5")
                         .arg(obj.name, e.text(), QString(open), part.text, QString(close));
        ok = false;
      }
    }
    if (obj.uses & uses::TotalPages) {
      const unsigned pageOnly = uses::Page | uses::TotalPages | uses::Clock;
      obj.deferred =
          (obj.uses & ~pageOnly) == 0 && obj.stretch == Object::Stretch::None && !obj.autoWidth;
      if (!obj.deferred) report_->needsSecondPass = true;
    }
    if (obj.parts.size() == 1 && obj.parts[0].expression >= 0)
      setSheetFormats(obj, obj.parts[0].format);
    return ok;
  }

  void setSheetFormats(Object& obj, const DisplayFormat& f) {
    obj.numberFormat = out_.addNumberFormat(sheetNumberFormat(f));
    obj.dateFormat = out_.addNumberFormat(sheetDateFormat(f, false));
    obj.sheetFormat = f;
  }

  // Ties headers, groups, footers and details to their data bands, in the order of the bands.
  void structure(Page& page) {
    Band* header = nullptr;
    std::vector<Band*> groups;
    Block* last = nullptr;
    for (auto& owned : page.bands) {
      Band* b = owned.get();
      switch (b->kind) {
        case BandKind::ReportTitle:
          setSpecial(page.title, b);
          break;
        case BandKind::ReportSummary:
          setSpecial(page.summary, b);
          break;
        case BandKind::PageHeader:
          setSpecial(page.pageHeader, b);
          break;
        case BandKind::PageFooter:
          setSpecial(page.pageFooter, b);
          break;
        case BandKind::ColumnHeader:
          setSpecial(page.columnHeader, b);
          break;
        case BandKind::ColumnFooter:
          setSpecial(page.columnFooter, b);
          break;
        case BandKind::Header:
          header = b;
          break;
        case BandKind::GroupHeader:
          groups.push_back(b);
          break;
        case BandKind::MasterData:
        case BandKind::DetailData:
        case BandKind::SubdetailData: {
          auto block = std::make_unique<Block>();
          block->data = b;
          block->header = header;
          for (Band* g : groups) block->groups.push_back({g, nullptr});
          header = nullptr;
          groups.clear();
          const int level = b->kind == BandKind::MasterData   ? 1
                            : b->kind == BandKind::DetailData ? 2
                                                              : 3;
          Block* parent = last;
          while (parent && levelOf(parent) >= level) parent = parent->parent;
          if (level > 1 && parent) {
            block->parent = parent;
            parent->details.push_back(block.get());
          } else {
            if (level > 1)
              d_.messages << QStringLiteral(
                                 "%1: no master data band above it; printed as master data")
                                 .arg(b->name);
            page.topBlocks.push_back(block.get());
          }
          last = block.get();
          page.blocks.push_back(std::move(block));
          break;
        }
        case BandKind::GroupFooter: {
          bool placed = false;
          for (Block* bl = last; bl && !placed; bl = bl->parent) {
            for (auto g = bl->groups.rbegin(); g != bl->groups.rend(); ++g) {
              if (!g->footer) {
                g->footer = b;
                placed = true;
                break;
              }
            }
          }
          if (!placed)
            d_.messages << QStringLiteral("%1: no group header for it; left out").arg(b->name);
          break;
        }
        case BandKind::Footer: {
          bool placed = false;
          for (Block* bl = last; bl && !placed; bl = bl->parent) {
            if (!bl->footer) {
              bl->footer = b;
              placed = true;
            }
          }
          if (!placed)
            d_.messages << QStringLiteral("%1: no data band for it; left out").arg(b->name);
          break;
        }
        case BandKind::Child:
        case BandKind::Unknown:
          break;
      }
    }
    if (header)
      d_.messages << QStringLiteral("%1: no data band below it; left out").arg(header->name);
    for (Band* g : groups)
      d_.messages << QStringLiteral("%1: no data band below it; left out").arg(g->name);
    bindAggregates(page);
  }

  static int levelOf(const Block* b) {
    int level = 1;
    for (const Block* p = b->parent; p; p = p->parent) ++level;
    return level;
  }

  void setSpecial(Band*& slot, Band* b) {
    if (slot)
      d_.messages << QStringLiteral("%1: a second band of its kind; left out").arg(b->name);
    else
      slot = b;
  }

  // The data band each aggregate of this page counts: the one it names, or the one its band
  // belongs to.
  void bindAggregates(Page& page) {
    std::vector<std::pair<Band*, Block*>> owners;  // band -> block it closes or opens
    for (auto& bl : page.blocks) {
      owners.push_back({bl->data, bl.get()});
      if (bl->header) owners.push_back({bl->header, bl.get()});
      if (bl->footer) owners.push_back({bl->footer, bl.get()});
      for (auto& g : bl->groups) {
        owners.push_back({g.header, bl.get()});
        if (g.footer) owners.push_back({g.footer, bl.get()});
      }
    }
    for (auto& owned : page.bands) {
      for (int id : owned->shown) {
        Aggregate& a = report_->aggregates[size_t(id)];
        Band* data = nullptr;
        if (!a.bandName.isEmpty()) {
          for (auto& bl : page.blocks)
            if (bl->data->name.compare(a.bandName, Qt::CaseInsensitive) == 0) data = bl->data;
          if (!data) {
            d_.errors << QStringLiteral(
                             "%1: the aggregate names \"%2\", which is no data band of the page")
                             .arg(owned->name, a.bandName);
            continue;
          }
        } else {
          for (auto& [band, block] : owners)
            if (band == owned.get()) data = block->data;
          if (!data && !page.topBlocks.empty()) data = page.topBlocks.front()->data;
          if (!data) {
            d_.errors
                << QStringLiteral("%1: an aggregate without a data band to count").arg(owned->name);
            continue;
          }
        }
        a.dataBand = data;
        data->aggregates.push_back(id);
      }
    }
  }

  const std::vector<ReportDataset*>& available_;
  PreparedReport& out_;
  Diagnostics& d_;
  std::unique_ptr<Report> report_;
  Band* band_ = nullptr;
};

}  // namespace

std::unique_ptr<compiled::Report> compileReport(const ReportTemplate& source,
                                                const std::vector<ReportDataset*>& datasets,
                                                PreparedReport& out, Diagnostics& diagnostics) {
  return Compiler(datasets, out, diagnostics).run(source);
}

const Expression& variableExpression(compiled::Report& report, int id, ExprResolver& resolver) {
  compiled::Variable& v = report.variables[size_t(id)];
  if (v.expression) return *v.expression;
  if (v.compiling) throw Error(QStringLiteral("the variable \"%1\" refers to itself").arg(v.name));
  v.compiling = true;
  try {
    if (v.text.trimmed().isEmpty())
      v.expression = compileExpression(QStringLiteral("''"), resolver);
    else
      v.expression = compileExpression(v.text, resolver);
  } catch (const Error& e) {
    v.compiling = false;
    throw Error(QStringLiteral("variable \"%1\": %2").arg(v.name, e.text()));
  }
  v.compiling = false;
  if (v.expression->uses & uses::TotalPages) {
    // Texts that read the variable cannot wait for the page count on their own.
    report.usesTotalPages = true;
    report.needsSecondPass = true;
  }
  return *v.expression;
}

}  // namespace tw::reports
