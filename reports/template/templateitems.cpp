#include "reports/template/templateitems.h"

#include <QSet>

#include "reports/template/units.h"

namespace tw::reports {

namespace {

// The attributes a memo's text can stand in, newest first.
constexpr const char16_t* kTextAttributes[] = {u"Text", u"Memo.UTF8W", u"Memo.UTF8", u"Memo.Text"};

QString namePrefix(const QString& className) {
  QString prefix = className;
  if (prefix.startsWith(QLatin1String("Tfrx"), Qt::CaseInsensitive)) prefix.remove(0, 4);
  if (prefix.endsWith(QLatin1String("View"), Qt::CaseInsensitive)) prefix.chop(4);
  return prefix.isEmpty() ? QStringLiteral("Object") : prefix;
}

const XmlElement& rootOf(const XmlElement* e) {
  while (e->parent()) e = e->parent();
  return *e;
}

// A new child of a class, named as given or uniquely in the whole template.
XmlElement* insertNamed(XmlElement& parent, const QString& className, const QString& name,
                        int index) {
  auto element = std::make_unique<XmlElement>(className);
  element->setAttribute(QStringLiteral("Name"),
                        name.isEmpty() ? uniqueName(rootOf(&parent), namePrefix(className)) : name);
  return parent.insertElement(index, std::move(element));
}

void collectNames(const XmlElement& e, QSet<QString>& names) {
  const QString name = e.attribute(u"Name");
  if (!name.isEmpty()) names.insert(name.toLower());
  for (const XmlElement* child : e.elements()) collectNames(*child, names);
}

}  // namespace

double TemplateItem::number(QStringView name, double fallback) const {
  const QString* text = e_->findAttribute(name);
  return text ? units::number(*text, fallback) : fallback;
}

void TemplateItem::setNumber(const QString& name, double value) {
  e_->setAttribute(name, units::numberText(value));
}

bool TemplateItem::flag(QStringView name, bool fallback) const {
  const QString* text = e_->findAttribute(name);
  return text ? units::boolean(*text, fallback) : fallback;
}

void TemplateItem::setFlag(const QString& name, bool value) {
  e_->setAttribute(name, units::booleanText(value));
}

QRectF TemplateItem::bounds() const {
  return QRectF(number(u"Left"), number(u"Top"), number(u"Width"), number(u"Height"));
}

void TemplateItem::setBounds(const QRectF& bounds) {
  setNumber(QStringLiteral("Left"), bounds.left());
  setNumber(QStringLiteral("Top"), bounds.top());
  setNumber(QStringLiteral("Width"), bounds.width());
  setNumber(QStringLiteral("Height"), bounds.height());
}

QString TemplateObject::text() const {
  for (const char16_t* name : kTextAttributes)
    if (const QString* t = e_->findAttribute(QStringView(name))) return *t;
  return QString();
}

void TemplateObject::setText(const QString& text) {
  for (const char16_t* name : kTextAttributes) {
    if (e_->hasAttribute(QStringView(name))) {
      e_->setAttribute(QString::fromUtf16(name), text);
      return;
    }
  }
  e_->setAttribute(QStringLiteral("Text"), text);
}

std::vector<TemplateObject> TemplateBand::objects() const {
  std::vector<TemplateObject> out;
  for (XmlElement* child : e_->elements()) out.emplace_back(child);
  return out;
}

TemplateObject TemplateBand::addObject(const QString& className, const QString& name, int index) {
  return TemplateObject(insertNamed(*e_, className, name, index));
}

void TemplateBand::removeObject(const TemplateObject& object) {
  e_->takeElement(object.element());
}

void TemplateBand::moveObject(const TemplateObject& object, int index) {
  e_->moveElement(object.element(), index);
}

void TemplateBand::adoptObject(const TemplateObject& object, int index) {
  XmlElement* from = object.element()->parent();
  if (!from) return;
  e_->insertElement(index, from->takeElement(object.element()));
}

QString TemplateBand::datasetName() const {
  const QString name = property(u"DataSetName");
  return name.isEmpty() ? property(u"DataSet") : name;
}

void TemplateBand::setDatasetName(const QString& name) {
  setProperty(QStringLiteral("DataSet"), name);
  setProperty(QStringLiteral("DataSetName"), name);
}

std::vector<TemplateBand> TemplatePage::bands() const {
  std::vector<TemplateBand> out;
  for (XmlElement* child : e_->elements())
    if (isBandClass(child->tag())) out.emplace_back(child);
  return out;
}

TemplateBand TemplatePage::addBand(BandKind kind, const QString& name, int index) {
  return addBand(bandClassName(kind), name, index);
}

TemplateBand TemplatePage::addBand(const QString& className, const QString& name, int index) {
  return TemplateBand(insertNamed(*e_, className, name, index));
}

void TemplatePage::removeBand(const TemplateBand& band) {
  e_->takeElement(band.element());
}

void TemplatePage::moveBand(const TemplateBand& band, int index) {
  e_->moveElement(band.element(), index);
}

std::vector<TemplateItem> TemplatePage::otherChildren() const {
  std::vector<TemplateItem> out;
  for (XmlElement* child : e_->elements())
    if (!isBandClass(child->tag())) out.emplace_back(child);
  return out;
}

bool TemplatePage::landscape() const {
  return property(u"Orientation").compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
}

QString uniqueName(const XmlElement& root, const QString& prefix) {
  QSet<QString> names;
  collectNames(root, names);
  for (int n = 1;; ++n) {
    const QString candidate = prefix + QString::number(n);
    if (!names.contains(candidate.toLower())) return candidate;
  }
}

}  // namespace tw::reports
