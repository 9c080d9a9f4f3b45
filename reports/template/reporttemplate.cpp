#include "reports/template/reporttemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/error.h"
#include "reports/template/propdata.h"

namespace tw::reports {

namespace {

const QString kRootTag = QStringLiteral("TfrxReport");
const QString kPageTag = QStringLiteral("TfrxReportPage");

std::unique_ptr<XmlElement> emptyRoot() {
  auto root = std::make_unique<XmlElement>(kRootTag);
  root->setAttribute(QStringLiteral("Version"), QStringLiteral("4.0"));
  root->setAttribute(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
  return root;
}

bool isCategory(const QString& name) {
  return name.startsWith(QLatin1Char(' '));
}

std::vector<propdata::Property> reportPropData(const XmlElement& root) {
  const QString* hex = root.findAttribute(u"PropData");
  if (!hex) return {};
  try {
    return propdata::read(propdata::fromHex(*hex));
  } catch (const Error&) {
    return {};
  }
}

}  // namespace

ReportTemplate::ReportTemplate() {
  doc_.root = emptyRoot();
}

ReportTemplate::ReportTemplate(const ReportTemplate& other) {
  *this = other;
}

ReportTemplate& ReportTemplate::operator=(const ReportTemplate& other) {
  if (this == &other) return *this;
  doc_.version = other.doc_.version;
  doc_.encoding = other.doc_.encoding;
  doc_.standalone = other.doc_.standalone;
  doc_.prolog = other.doc_.prolog;
  doc_.root = other.doc_.root->clone();
  doc_.epilog = other.doc_.epilog;
  fileName_ = other.fileName_;
  return *this;
}

ReportTemplate ReportTemplate::load(const QString& fileName, bool* found) {
  QFile file(fileName);
  if (!file.exists()) {
    if (found) *found = false;
    return ReportTemplate();
  }
  if (found) *found = true;
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot read the report template \"%1\": %2")
                    .arg(fileName, file.errorString()));
  return fromXml(file.readAll(), fileName);
}

ReportTemplate ReportTemplate::fromXml(const QByteArray& bytes, const QString& fileName) {
  ReportTemplate t;
  try {
    t.doc_ = parseXml(bytes);
  } catch (const Error& e) {
    throw Error(
        QStringLiteral("The report template \"%1\" is damaged: %2").arg(fileName, e.text()));
  }
  if (t.doc_.root->tag().compare(kRootTag, Qt::CaseInsensitive) != 0)
    throw Error(QStringLiteral("\"%1\" is not a report template (its root is %2)")
                    .arg(fileName, t.doc_.root->tag()));
  t.fileName_ = fileName;
  return t;
}

QByteArray ReportTemplate::toXml() const {
  return writeXml(doc_);
}

void ReportTemplate::save(const QString& fileName) {
  QSaveFile file(fileName);
  const QByteArray bytes = toXml();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QStringLiteral("Cannot write the report template \"%1\": %2")
                    .arg(fileName, file.errorString()));
  fileName_ = fileName;
}

std::vector<TemplatePage> ReportTemplate::pages() const {
  std::vector<TemplatePage> out;
  for (XmlElement* child : doc_.root->elements())
    if (child->tag().compare(kPageTag, Qt::CaseInsensitive) == 0) out.emplace_back(child);
  return out;
}

TemplatePage ReportTemplate::addPage(const QString& name, int index) {
  auto element = std::make_unique<XmlElement>(kPageTag);
  element->setAttribute(QStringLiteral("Name"),
                        name.isEmpty() ? uniqueName(*doc_.root, QStringLiteral("Page")) : name);
  const std::pair<const char*, const char*> defaults[] = {
      {"PaperWidth", "210"},  {"PaperHeight", "297"},       {"PaperSize", "9"},
      {"LeftMargin", "10"},   {"RightMargin", "10"},        {"TopMargin", "10"},
      {"BottomMargin", "10"}, {"Orientation", "poPortrait"}};
  for (const auto& [key, value] : defaults)
    element->setAttribute(QLatin1String(key), QLatin1String(value));
  // An index among pages: place before the page now at that index.
  const std::vector<TemplatePage> existing = pages();
  int at = -1;
  if (index >= 0 && index < int(existing.size()))
    at = doc_.root->indexOf(existing[size_t(index)].element());
  return TemplatePage(doc_.root->insertElement(at, std::move(element)));
}

void ReportTemplate::removePage(const TemplatePage& page) {
  doc_.root->takeElement(page.element());
}

std::vector<TemplateItem> ReportTemplate::otherPages() const {
  std::vector<TemplateItem> out;
  for (XmlElement* child : doc_.root->elements()) {
    const QString& tag = child->tag();
    if (tag.compare(kPageTag, Qt::CaseInsensitive) == 0) continue;
    if (tag.compare(QLatin1String("Datasets"), Qt::CaseInsensitive) == 0 ||
        tag.compare(QLatin1String("Variables"), Qt::CaseInsensitive) == 0 ||
        tag.compare(QLatin1String("Style"), Qt::CaseInsensitive) == 0 ||
        tag.compare(QLatin1String("TfrxDataPage"), Qt::CaseInsensitive) == 0)
      continue;
    out.emplace_back(child);
  }
  return out;
}

QStringList ReportTemplate::datasetNames() const {
  QStringList names = propdata::datasetNames(reportPropData(*doc_.root));
  if (const XmlElement* list = doc_.root->firstElement(u"Datasets")) {
    for (const XmlElement* item : list->elements()) {
      QString name = item->attribute(u"DataSetName");
      if (name.isEmpty()) name = item->attribute(u"DataSet");
      if (!name.isEmpty() && !names.contains(name)) names << name;
    }
  }
  return names;
}

XmlElement* ReportTemplate::ensureList(const QString& tag) {
  if (XmlElement* list = doc_.root->firstElement(tag)) return list;
  // Lists stand before the pages, as the format writes them.
  int at = -1;
  const std::vector<XmlElement*>& children = doc_.root->elements();
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]->tag().startsWith(QLatin1String("Tfrx"), Qt::CaseInsensitive)) {
      at = int(i);
      break;
    }
  }
  return doc_.root->insertElement(at, std::make_unique<XmlElement>(tag));
}

void ReportTemplate::setDatasetNames(const QStringList& names) {
  // An older file's binary list gives way to the element list.
  if (const QString* hex = doc_.root->findAttribute(u"PropData")) {
    try {
      const QByteArray rest =
          propdata::without(propdata::fromHex(*hex), QStringLiteral("Datasets"));
      doc_.root->setAttribute(QStringLiteral("PropData"),
                              QString::fromLatin1(rest.toHex().toUpper()));
    } catch (const Error&) {
    }
  }
  XmlElement* list = ensureList(QStringLiteral("Datasets"));
  while (!list->elements().empty()) list->takeElement(list->elements().front());
  for (const QString& name : names) {
    auto item = std::make_unique<XmlElement>(QStringLiteral("item"));
    item->setAttribute(QStringLiteral("DataSet"), name);
    item->setAttribute(QStringLiteral("DataSetName"), name);
    list->appendElement(std::move(item));
  }
}

std::vector<std::pair<QString, QString>> ReportTemplate::variables() const {
  std::vector<std::pair<QString, QString>> out;
  for (auto& v : propdata::variables(reportPropData(*doc_.root)))
    if (!isCategory(v.first)) out.push_back(v);
  if (const XmlElement* list = doc_.root->firstElement(u"Variables")) {
    for (const XmlElement* item : list->elements()) {
      const QString name = item->attribute(u"Name");
      if (name.isEmpty() || isCategory(name)) continue;
      out.emplace_back(name, item->attribute(u"Value"));
    }
  }
  return out;
}

void ReportTemplate::setVariable(const QString& name, const QString& expression) {
  XmlElement* list = ensureList(QStringLiteral("Variables"));
  for (XmlElement* item : list->elements()) {
    if (item->attribute(u"Name") == name) {
      item->setAttribute(QStringLiteral("Value"), expression);
      return;
    }
  }
  auto item = std::make_unique<XmlElement>(QStringLiteral("item"));
  item->setAttribute(QStringLiteral("Name"), name);
  item->setAttribute(QStringLiteral("Value"), expression);
  list->appendElement(std::move(item));
}

void ReportTemplate::removeVariable(const QString& name) {
  XmlElement* list = doc_.root->firstElement(u"Variables");
  if (!list) return;
  for (XmlElement* item : list->elements()) {
    if (item->attribute(u"Name") == name) {
      list->takeElement(item);
      return;
    }
  }
}

QString ReportTemplate::scriptText() const {
  return doc_.root->attribute(u"ScriptText.Text");
}

}  // namespace tw::reports
