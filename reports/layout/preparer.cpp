#include "reports/layout/preparer.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "reports/expr/operators.h"
#include "reports/layout/sheetformat.h"
#include "reports/template/units.h"

namespace tw::reports {

using namespace compiled;

namespace {

constexpr double kEps = 0.01;

// Thrown when the page hook asks to stop.
struct Stop {};

}  // namespace

struct Preparer::Laid {
  double height = 0;
  std::vector<PreparedItem> items;  // tops relative to the band
  std::vector<std::pair<size_t, QString>> hints;
  std::vector<std::pair<size_t, const Object*>> deferred;
  void clear() {
    height = 0;
    items.clear();
    hints.clear();
    deferred.clear();
  }
};

struct Preparer::Active {
  Block* block = nullptr;
  int openGroups = 0;
  bool headerShown = false;
};

struct Preparer::Keep {
  size_t page = 0;
  size_t item = 0;
  double y = 0;
  Block* block = nullptr;
  int level = 0;
  const Band* pendingBand = nullptr;  // set until the group header is placed
};

struct Preparer::Deferred {
  size_t page = 0;
  size_t item = 0;
  const Object* object = nullptr;
  int pageNumber = 0;
};

Preparer::Preparer(Report& report, PreparedReport& out, PageHook hook)
    : report_(report),
      out_(out),
      hook_(std::move(hook)),
      metrics_(out),
      scratch_(std::make_unique<Laid>()) {}

Preparer::~Preparer() = default;

bool Preparer::run() {
  const QDateTime now = QDateTime::currentDateTime();
  now_ = toDays(now);
  today_ = std::floor(now_);
  try {
    if (report_.needsSecondPass) {
      // The first layout only counts the pages.
      totalPages_ = 0;
      pass();
      totalPages_ = pageNumber_;
      out_.pages.clear();
    }
    pass();
  } catch (const Stop&) {
    out_.pages.clear();
    return false;
  }
  if (!report_.needsSecondPass) totalPages_ = pageNumber_;
  fillDeferred();
  return true;
}

bool Preparer::pass() {
  pageNumber_ = 0;
  deferred_.clear();
  active_.clear();
  keep_.reset();
  for (Aggregate& a : report_.aggregates) {
    a.sum = 0;
    a.whole = true;
    a.count = 0;
    a.min = a.max = Value();
  }
  for (auto& page : report_.pages) {
    cpage_ = page.get();
    pageInRun_ = 0;
    startPage(true);
    for (Block* block : cpage_->topBlocks) runBlock(*block);
    if (cpage_->summary) showBand(*cpage_->summary);
    finishPage(true);
  }
  return true;
}

// ---------------------------------------------------------------- pages

void Preparer::startPage(bool firstOfRun) {
  const size_t lastItems = out_.pages.empty() ? 0 : out_.pages.back().items.size();
  out_.pages.emplace_back();
  PreparedPage& p = out_.pages.back();
  p.items.reserve(lastItems + lastItems / 8);  // pages tend to hold alike
  p.sizeMm = cpage_->sizeMm;
  p.marginsMm = cpage_->marginsMm;
  p.paperSize = cpage_->paperSize;
  p.landscape = cpage_->landscape;
  ++pageNumber_;
  ++pageInRun_;
  left_ = units::mmToPx(p.marginsMm.left());
  cursor_ = units::mmToPx(p.marginsMm.top());
  bottomLimit_ = p.sizePx().height() - units::mmToPx(p.marginsMm.bottom());
  if (cpage_->pageFooter) bottomLimit_ -= cpage_->pageFooter->height;
  if (cpage_->columnFooter) bottomLimit_ -= cpage_->columnFooter->height;

  Band* title = firstOfRun ? cpage_->title : nullptr;
  if (title && cpage_->titleBeforeHeader) placeBand(*title);
  if (cpage_->pageHeader && (!firstOfRun || cpage_->pageHeader->printOnFirstPage))
    placeBand(*cpage_->pageHeader);
  if (title && !cpage_->titleBeforeHeader) placeBand(*title);
  if (cpage_->columnHeader) placeBand(*cpage_->columnHeader);
  contentTop_ = cursor_;
}

void Preparer::finishPage(bool last) {
  const PreparedPage& p = out_.pages.back();
  double bottom = p.sizePx().height() - units::mmToPx(p.marginsMm.bottom());
  Laid laid;
  if (Band* footer = cpage_->pageFooter) {
    const bool show =
        (pageInRun_ > 1 || footer->printOnFirstPage) && (!last || footer->printOnLastPage);
    if (show) {
      layoutBand(*footer, laid);
      place(*footer, laid, bottom - laid.height);
    }
    bottom -= footer->height;
    resetShown(*footer);
  }
  if (Band* columnFooter = cpage_->columnFooter) {
    layoutBand(*columnFooter, laid);
    place(*columnFooter, laid, bottom - laid.height);
    resetShown(*columnFooter);
  }
  if (hook_ && !hook_(int(out_.pages.size()))) throw Stop{};
}

void Preparer::newPage() {
  // A group kept together that began lower on this page moves to the next one.
  std::vector<PreparedItem> moved;
  std::vector<std::pair<size_t, QString>> movedHints;
  std::vector<size_t> movedDeferred;
  double movedTop = 0, movedHeight = 0;
  std::unique_ptr<Keep> keep;
  const size_t here = out_.pages.size() - 1;
  if (keep_ && !keep_->pendingBand && keep_->page == here && keep_->y > contentTop_ + kEps) {
    PreparedPage& p = out_.pages.back();
    keep = std::move(keep_);
    for (size_t i = keep->item; i < p.items.size(); ++i) {
      const auto hint = p.hints.constFind(int(i));
      if (hint != p.hints.constEnd()) {
        movedHints.emplace_back(i - keep->item, *hint);
        p.hints.erase(hint);
      }
    }
    moved.assign(std::make_move_iterator(p.items.begin() + qsizetype(keep->item)),
                 std::make_move_iterator(p.items.end()));
    p.items.erase(p.items.begin() + qsizetype(keep->item), p.items.end());
    for (size_t i = 0; i < deferred_.size(); ++i)
      if (deferred_[i].page == here && deferred_[i].item >= keep->item) movedDeferred.push_back(i);
    movedTop = keep->y;
    movedHeight = cursor_ - keep->y;
  }
  finishPage(false);
  startPage(false);
  reprintHeaders(keep.get());
  if (keep) {
    PreparedPage& p = out_.pages.back();
    const double shift = cursor_ - movedTop;
    const size_t base = p.items.size();
    for (PreparedItem& item : moved) {
      item.rect.translate(0, shift);
      p.items.push_back(std::move(item));
    }
    for (auto& [offset, hint] : movedHints) p.hints.insert(int(base + offset), hint);
    for (size_t i : movedDeferred) {
      Deferred& d = deferred_[i];
      d.item = base + (d.item - keep->item);
      d.page = out_.pages.size() - 1;
      d.pageNumber = pageNumber_;
    }
    cursor_ += movedHeight;
    // Kept once: a group taller than a page breaks where it must.
  }
}

void Preparer::reprintHeaders(const Keep* moved) {
  for (Active& a : active_) {
    if (a.headerShown && a.block->header && a.block->header->reprintOnNewPage)
      placeBand(*a.block->header);
    int limit = a.openGroups;
    if (moved && moved->block == a.block) limit = std::min(limit, moved->level);
    for (int g = 0; g < limit; ++g)
      if (a.block->groups[size_t(g)].header->reprintOnNewPage)
        placeBand(*a.block->groups[size_t(g)].header);
    if (moved && moved->block == a.block) break;  // what lies deeper moved along
  }
}

// ---------------------------------------------------------------- data

void Preparer::runBlock(Block& block) {
  Band& data = *block.data;
  ReportDataset* ds = data.dataset >= 0 ? report_.datasets[size_t(data.dataset)].source : nullptr;
  if (ds) {
    ds->first();
    if (ds->eof()) return;
  } else if (data.rowCount <= 0) {
    return;
  }
  const qint64 outerLine = line_, outerLineN = lineN_;
  line_ = lineN_ = 0;
  active_.push_back({&block, 0, false});
  if (block.header) {
    showBand(*block.header);
    active_.back().headerShown = true;
  }
  const size_t groupCount = block.groups.size();
  std::vector<Value> values(groupCount);
  bool firstRow = true;
  int row = 0;
  while (ds ? !ds->eof() : row < data.rowCount) {
    std::vector<Value> current(groupCount);
    for (size_t g = 0; g < groupCount; ++g) {
      const Band& header = *block.groups[g].header;
      if (header.condition < 0) continue;
      try {
        current[g] = report_.expressions[size_t(header.condition)].eval(*this);
      } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2 in the condition").arg(header.name, e.text()));
      }
    }
    size_t changed = firstRow ? 0 : groupCount;
    for (size_t g = 0; !firstRow && g < groupCount; ++g) {
      if (ops::compare(current[g], values[g]) != 0 || current[g].type() != values[g].type()) {
        changed = g;
        break;
      }
    }
    if (!firstRow && changed < groupCount) {
      // The closing groups' footers show the row before this one.
      setPrevious(data.dataset, true);
      for (size_t g = groupCount; g-- > changed;) closeGroup(active_.back(), int(g));
      setPrevious(data.dataset, false);
    }
    for (size_t g = changed; g < groupCount; ++g) openGroup(active_.back(), int(g));
    values = std::move(current);
    showDataRow(block);
    for (Block* detail : block.details) runBlock(*detail);
    if (ds) {
      snapshot(data.dataset);
      ds->next();
    } else {
      ++row;
    }
    firstRow = false;
  }
  setPrevious(data.dataset, true);
  for (size_t g = groupCount; g-- > 0;) closeGroup(active_.back(), int(g));
  if (block.footer) showBand(*block.footer);
  setPrevious(data.dataset, false);
  active_.pop_back();
  line_ = outerLine;
  lineN_ = outerLineN;
}

void Preparer::openGroup(Active& active, int g) {
  Band& header = *active.block->groups[size_t(g)].header;
  if (header.keepTogether && !keep_) {
    keep_ = std::make_unique<Keep>();
    keep_->block = active.block;
    keep_->level = g;
    keep_->pendingBand = &header;
  }
  showBand(header);
  active.openGroups = g + 1;
  line_ = 0;
}

void Preparer::closeGroup(Active& active, int g) {
  if (Band* footer = active.block->groups[size_t(g)].footer) showBand(*footer);
  if (keep_ && keep_->block == active.block && keep_->level == g) keep_.reset();
  active.openGroups = g;
}

void Preparer::showDataRow(Block& block) {
  Band& data = *block.data;
  ++line_;
  ++lineN_;
  Laid& laid = *scratch_;
  layoutBand(data, laid);
  bool again = false;
  if ((data.startNewPage && cursor_ > contentTop_ + kEps) ||
      (cursor_ + laid.height > bottomLimit_ + kEps && cursor_ > contentTop_ + kEps)) {
    newPage();
    again = data.uses & (uses::Page | uses::Line);
  }
  // Counted on the page the row lands on.
  accumulate(data);
  if (again || (data.uses & uses::Aggregate)) layoutBand(data, laid);
  place(data, laid, cursor_);
  cursor_ += laid.height;
  resetShown(data);
  if (data.child) showBand(*data.child);
}

void Preparer::showBand(Band& band) {
  if (band.startNewPage && cursor_ > contentTop_ + kEps) newPage();
  Laid laid;
  layoutBand(band, laid);
  if (cursor_ + laid.height > bottomLimit_ + kEps && cursor_ > contentTop_ + kEps) {
    newPage();
    layoutBand(band, laid);
  }
  if (keep_ && keep_->pendingBand == &band) {
    keep_->pendingBand = nullptr;
    keep_->page = out_.pages.size() - 1;
    keep_->item = out_.pages.back().items.size();
    keep_->y = cursor_;
  }
  place(band, laid, cursor_);
  cursor_ += laid.height;
  resetShown(band);
  if (band.child) showBand(*band.child);
}

void Preparer::placeBand(Band& band) {
  Laid laid;
  layoutBand(band, laid);
  place(band, laid, cursor_);
  cursor_ += laid.height;
  resetShown(band);
  if (band.child) placeBand(*band.child);
}

void Preparer::place(const Band&, Laid& laid, double top) {
  PreparedPage& p = out_.pages.back();
  const size_t base = p.items.size();
  for (PreparedItem& item : laid.items) {
    item.rect.translate(0, top);
    p.items.push_back(std::move(item));
  }
  for (auto& [index, hint] : laid.hints) p.hints.insert(int(base + index), hint);
  for (auto& [index, object] : laid.deferred)
    deferred_.push_back({out_.pages.size() - 1, base + index, object, pageNumber_});
  laid.items.clear();
}

void Preparer::resetShown(const Band& band) {
  for (int id : band.shown) {
    Aggregate& a = report_.aggregates[size_t(id)];
    if (a.flags & 2) continue;  // running total
    a.sum = 0;
    a.whole = true;
    a.count = 0;
    a.min = a.max = Value();
  }
}

void Preparer::accumulate(const Band& data) {
  for (int id : data.aggregates) {
    Aggregate& a = report_.aggregates[size_t(id)];
    if (a.kind == AggregateKind::Count) {
      ++a.count;
      continue;
    }
    Value v;
    try {
      v = a.argument->eval(*this);
    } catch (const Error& e) {
      throw Error(QStringLiteral("%1: %2 in an aggregate")
                      .arg(a.shownIn ? a.shownIn->name : data.name, e.text()));
    }
    if (v.isNull()) continue;
    ++a.count;
    switch (a.kind) {
      case AggregateKind::Sum:
      case AggregateKind::Avg:
        a.sum += v.toDouble();
        a.whole = a.whole && (v.type() == Value::Type::Integer || v.type() == Value::Type::Bool);
        break;
      case AggregateKind::Min:
        if (a.min.isNull() || ops::compare(v, a.min) < 0) a.min = v;
        break;
      case AggregateKind::Max:
        if (a.max.isNull() || ops::compare(v, a.max) > 0) a.max = v;
        break;
      case AggregateKind::Count:
        break;
    }
  }
}

void Preparer::setPrevious(int dataset, bool on) {
  if (dataset >= 0) report_.datasets[size_t(dataset)].usePrevious = on;
}

void Preparer::snapshot(int dataset) {
  Dataset& d = report_.datasets[size_t(dataset)];
  d.previous.resize(d.fields.size());
  for (size_t i = 0; i < d.fields.size(); ++i) d.previous[i] = d.source->value(d.fields[i]);
}

// ---------------------------------------------------------------- bands

void Preparer::layoutBand(const Band& band, Laid& laid) {
  laid.clear();
  const double bandLeft = left_ + band.left;
  std::vector<double> growth(band.objects.size(), 0.0);
  for (size_t i = 0; i < band.objects.size(); ++i) {
    const Object& o = band.objects[i];
    PreparedItem item;
    item.style = o.style;
    item.rect = QRectF(bandLeft + o.rect.x(), o.rect.y(), o.rect.width(), o.rect.height());
    switch (o.kind) {
      case ObjectKind::Memo:
      case ObjectKind::SysMemo: {
        item.kind = PreparedItem::Kind::Text;
        Value typed;
        const QString text = o.deferred ? QString() : memoText(o, &typed);
        const ItemStyle& st = out_.style(o.style);
        const TextMetrics& m = metrics_(o.style);
        const bool rotated = st.rotation != 0;
        const double avail = (rotated ? item.rect.height() : item.rect.width()) - 2 * st.gapX;
        double widest = 0;
        item.text = m.wrap(text, avail, st.wordWrap, &widest);
        int lines = 1;
        for (QChar c : item.text) lines += isLineBreak(c);
        if (o.autoWidth && !rotated) item.rect.setWidth(widest + 2 * st.gapX);
        const double need = m.textHeight(lines) + 2 * st.gapY;
        if (band.stretched && !rotated && o.stretch == Object::Stretch::ActualHeight) {
          growth[i] = need - item.rect.height();
          item.rect.setHeight(need);
        }
        const double boxHeight = rotated ? item.rect.width() : item.rect.height();
        if (need > boxHeight + 0.5 || (widest > avail + 0.5 && !o.autoWidth))
          item.flags |= PreparedItem::Clip;
        if (!text.isEmpty()) {
          if (typed.isNumber()) {
            item.valueKind = PreparedItem::ValueKind::Number;
            item.number = typed.toDouble();
            item.extra = o.numberFormat;
          } else if (typed.type() == Value::Type::Date) {
            item.valueKind = PreparedItem::ValueKind::Date;
            item.number = typed.toDouble();
            const bool withTime = item.number != std::floor(item.number);
            item.extra = withTime && o.sheetFormat.kind != DisplayFormat::DateTime
                             ? out_.addNumberFormat(sheetDateFormat(o.sheetFormat, true))
                             : o.dateFormat;
          }
        }
        if (o.deferred) laid.deferred.emplace_back(laid.items.size(), &o);
        break;
      }
      case ObjectKind::Line: {
        item.kind = PreparedItem::Kind::Line;
        if (!o.diagonal) {  // straight: the longer side wins
          if (std::fabs(item.rect.height()) < std::fabs(item.rect.width()))
            item.rect.setHeight(0);
          else
            item.rect.setWidth(0);
        }
        break;
      }
      case ObjectKind::Shape:
        item.kind = PreparedItem::Kind::Shape;
        item.shape = o.shape;
        break;
      case ObjectKind::Picture:
        item.kind = PreparedItem::Kind::Picture;
        item.extra = o.picture;
        item.flags =
            quint8((o.stretchPicture ? 2 : 0) | (o.keepAspect ? 4 : 0) | (o.centerPicture ? 8 : 0));
        break;
      case ObjectKind::Unknown:
        continue;
    }
    if (!o.hint.isEmpty()) laid.hints.emplace_back(laid.items.size(), o.hint);
    laid.items.push_back(std::move(item));
  }

  double height = band.height;
  if (band.stretched && !band.objects.empty()) {
    // Objects below a growing object move down with it.
    std::vector<double> shift(band.objects.size(), 0.0);
    std::vector<size_t> order(band.objects.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return band.objects[a].rect.top() < band.objects[b].rect.top();
    });
    for (size_t oi = 0; oi < order.size(); ++oi) {
      const size_t j = order[oi];
      const QRectF& rj = band.objects[j].rect;
      for (size_t oa = 0; oa < oi; ++oa) {
        const size_t i = order[oa];
        const QRectF& ri = band.objects[i].rect;
        const bool below = rj.top() >= ri.bottom() - kEps;
        const bool overlaps = rj.left() < ri.right() - kEps && ri.left() < rj.right() - kEps;
        if (below && overlaps) shift[j] = std::max(shift[j], shift[i] + growth[i]);
      }
    }
    double designBottom = 0, bottom = 0;
    size_t k = 0;
    for (size_t i = 0; i < band.objects.size(); ++i) {
      if (band.objects[i].kind == ObjectKind::Unknown) continue;
      PreparedItem& item = laid.items[k++];
      item.rect.translate(0, shift[i]);
      designBottom = std::max(designBottom, band.objects[i].rect.bottom());
      bottom = std::max(bottom, item.rect.bottom());
    }
    height = std::max(band.height + (bottom - designBottom), bottom);
    k = 0;
    for (size_t i = 0; i < band.objects.size(); ++i) {
      if (band.objects[i].kind == ObjectKind::Unknown) continue;
      PreparedItem& item = laid.items[k++];
      if (band.objects[i].stretch == Object::Stretch::MaxHeight) item.rect.setBottom(height);
    }
  }
  laid.height = std::max(0.0, height);
}

// ---------------------------------------------------------------- values

Value Preparer::evaluate(const Object& o, const Part& part) {
  try {
    return report_.expressions[size_t(part.expression)].eval(*this);
  } catch (const Error& e) {
    throw Error(QStringLiteral("%1: %2 in [%3]").arg(o.name, e.text(), part.literal));
  }
}

QString Preparer::memoText(const Object& o, Value* typed) {
  if (o.dataset >= 0) {
    const Value v = field(o.dataset, o.field);
    *typed = v;
    if (o.hideZeros && v.isNumber() && v.toDouble() == 0) return QString();
    try {
      if (o.fieldFormat.kind != DisplayFormat::Text) return formatValue(v, o.fieldFormat);
    } catch (const Error& e) {
      throw Error(QStringLiteral("%1: %2").arg(o.name, e.text()));
    }
    const Dataset& d = report_.datasets[size_t(o.dataset)];
    return d.usePrevious ? v.toString() : d.source->displayText(o.field);
  }
  QString text;
  const bool single = o.parts.size() == 1;
  for (const Part& part : o.parts) {
    if (part.expression < 0) {
      text += part.literal;
      continue;
    }
    const Value v = evaluate(o, part);
    if (single) *typed = v;
    if (o.hideZeros && v.isNumber() && v.toDouble() == 0) continue;
    try {
      text += formatValue(v, part.format);
    } catch (const Error& e) {
      throw Error(QStringLiteral("%1: %2 in [%3]").arg(o.name, e.text(), part.literal));
    }
  }
  return text;
}

void Preparer::fillDeferred() {
  for (const Deferred& d : deferred_) {
    pageNumber_ = d.pageNumber;
    PreparedItem& item = out_.pages[d.page].items[d.item];
    Value typed;
    const QString text = memoText(*d.object, &typed);
    const ItemStyle& st = out_.style(d.object->style);
    const double avail = (st.rotation ? item.rect.height() : item.rect.width()) - 2 * st.gapX;
    item.text = metrics_(d.object->style).wrap(text, avail, st.wordWrap);
  }
  pageNumber_ = totalPages_;
}

Value Preparer::field(int dataset, int field) {
  const Dataset& d = report_.datasets[size_t(dataset)];
  if (d.usePrevious && !d.previous.empty()) {
    for (size_t i = 0; i < d.fields.size(); ++i)
      if (d.fields[i] == field) return Value::fromVariant(d.previous[i]);
  }
  return Value::fromVariant(d.source->value(field));
}

Value Preparer::builtin(Builtin which) {
  switch (which) {
    case Builtin::Date:
      return Value::date(today_);
    case Builtin::Time:
      return Value::date(now_ - today_);
    case Builtin::Page:
    case Builtin::PageN:
      return Value::integer(pageNumber_);
    case Builtin::TotalPages:
    case Builtin::TotalPagesN:
      return Value::integer(totalPages_);
    case Builtin::Line:
      return Value::integer(line_);
    case Builtin::LineN:
      return Value::integer(lineN_);
  }
  return Value();
}

Value Preparer::variable(int id) {
  const Variable& v = report_.variables[size_t(id)];
  if (!v.expression) return Value();
  return v.expression->eval(*this);
}

Value Preparer::aggregate(int id) {
  const Aggregate& a = report_.aggregates[size_t(id)];
  switch (a.kind) {
    case AggregateKind::Sum:
      return a.whole ? Value::integer(qint64(std::llround(a.sum))) : Value::real(a.sum);
    case AggregateKind::Avg:
      return Value::real(a.count ? a.sum / double(a.count) : 0.0);
    case AggregateKind::Count:
      return Value::integer(a.count);
    case AggregateKind::Min:
      return a.min;
    case AggregateKind::Max:
      return a.max;
  }
  return Value();
}

}  // namespace tw::reports
