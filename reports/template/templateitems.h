#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "reports/template/kinds.h"
#include "reports/template/xmlelement.h"

namespace tw::reports {

// A handle on one element of a template: its class, name and properties. Handles stay valid
// until their element is removed from the template. Properties are the element's attributes,
// read and written as text; numbers take ',' or '.' as decimal separator.
class TemplateItem {
 public:
  TemplateItem() = default;
  explicit TemplateItem(XmlElement* element) : e_(element) {}
  bool isNull() const { return e_ == nullptr; }
  XmlElement* element() const { return e_; }
  bool operator==(const TemplateItem& other) const { return e_ == other.e_; }

  QString className() const { return e_->tag(); }
  QString name() const { return e_->attribute(u"Name"); }
  void setName(const QString& name) { e_->setAttribute(QStringLiteral("Name"), name); }

  bool hasProperty(QStringView name) const { return e_->hasAttribute(name); }
  QString property(QStringView name, const QString& fallback = QString()) const {
    return e_->attribute(name, fallback);
  }
  void setProperty(const QString& name, const QString& value) { e_->setAttribute(name, value); }
  void removeProperty(QStringView name) { e_->removeAttribute(name); }
  double number(QStringView name, double fallback = 0) const;
  void setNumber(const QString& name, double value);
  bool flag(QStringView name, bool fallback) const;
  void setFlag(const QString& name, bool value);

  // Left, Top, Width and Height in pixels at 96 dpi.
  QRectF bounds() const;
  void setBounds(const QRectF& bounds);

 protected:
  XmlElement* e_ = nullptr;
};

// A report object inside a band (memo, line, shape, picture, or one the engine does not know).
class TemplateObject : public TemplateItem {
 public:
  using TemplateItem::TemplateItem;
  ObjectKind kind() const { return objectKindOf(className()); }
  // A memo's text, from whichever of Text, Memo.UTF8W, Memo.UTF8 or Memo.Text the file uses.
  QString text() const;
  // Writes into the attribute the object already uses for its text, "Text" for a new one.
  void setText(const QString& text);
};

// A band of a page with its objects.
class TemplateBand : public TemplateItem {
 public:
  using TemplateItem::TemplateItem;
  BandKind kind() const { return bandKindOf(className()); }
  std::vector<TemplateObject> objects() const;
  // A new object of a class (a known one from objectClassName, or any other) at an index among
  // the band's objects (-1 appends), named uniquely in the report when name is empty.
  TemplateObject addObject(const QString& className, const QString& name = QString(),
                           int index = -1);
  void removeObject(const TemplateObject& object);
  // Moves an object to another index among the band's objects (drawing order).
  void moveObject(const TemplateObject& object, int index);
  // Moves an object from another band into this one, keeping its properties.
  void adoptObject(const TemplateObject& object, int index = -1);
  // The dataset a data band reads: DataSetName, else DataSet.
  QString datasetName() const;
  void setDatasetName(const QString& name);
};

// A report page: paper, margins and bands. Other pages (dialogs, data pages) are not TemplatePages.
class TemplatePage : public TemplateItem {
 public:
  using TemplateItem::TemplateItem;
  // Children that are bands, in file order (layout orders them by Top).
  std::vector<TemplateBand> bands() const;
  TemplateBand addBand(BandKind kind, const QString& name = QString(), int index = -1);
  TemplateBand addBand(const QString& className, const QString& name = QString(), int index = -1);
  void removeBand(const TemplateBand& band);
  void moveBand(const TemplateBand& band, int index);
  // Children that are neither bands nor known objects: kept, not laid out.
  std::vector<TemplateItem> otherChildren() const;

  double paperWidthMm() const { return number(u"PaperWidth", 210); }
  double paperHeightMm() const { return number(u"PaperHeight", 297); }
  bool landscape() const;
};

// A name unique among the template's objects, bands and pages: prefix and the lowest free number.
QString uniqueName(const XmlElement& root, const QString& prefix);

}  // namespace tw::reports
