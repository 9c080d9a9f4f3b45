#pragma once

#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace tw::reports {

// One element of a template file with everything it holds, in document order. What the engine
// does not understand stays in the tree, so a save writes it back as it was read.
class XmlElement {
 public:
  struct Attribute {
    QString name;
    QString value;
  };
  // Content that is not an element: text, CDATA, comments, processing instructions.
  struct Other {
    enum Kind { Text, CData, Comment, ProcessingInstruction, Dtd };
    Kind kind = Text;
    QString text;
    QString target;  // of a processing instruction
  };

  explicit XmlElement(const QString& tag) : tag_(tag) {}
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;
  std::unique_ptr<XmlElement> clone() const;

  const QString& tag() const { return tag_; }
  XmlElement* parent() const { return parent_; }

  // Attributes keep their order; names compare without case, as the format's readers do.
  const std::vector<Attribute>& attributes() const { return attributes_; }
  bool hasAttribute(QStringView name) const { return findAttribute(name) != nullptr; }
  QString attribute(QStringView name, const QString& fallback = QString()) const;
  const QString* findAttribute(QStringView name) const;
  // Replaces the value in place, or appends a new attribute.
  void setAttribute(const QString& name, const QString& value);
  bool removeAttribute(QStringView name);

  // Child elements, in document order.
  const std::vector<XmlElement*>& elements() const { return elements_; }
  XmlElement* firstElement(QStringView tag) const;
  int indexOf(const XmlElement* child) const;
  // Inserts at an element index (-1 or past the end appends) and returns the child.
  XmlElement* insertElement(int index, std::unique_ptr<XmlElement> child);
  XmlElement* appendElement(std::unique_ptr<XmlElement> child) {
    return insertElement(-1, std::move(child));
  }
  std::unique_ptr<XmlElement> takeElement(XmlElement* child);
  // Moves a child element to another element index.
  void moveElement(XmlElement* child, int index);
  void appendOther(Other other);

  // Every child in document order: each entry is either an element or other content.
  struct Node {
    std::unique_ptr<XmlElement> element;
    Other other;
  };
  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  void rebuildElementIndex();

  QString tag_;
  XmlElement* parent_ = nullptr;
  std::vector<Attribute> attributes_;
  std::vector<Node> nodes_;
  std::vector<XmlElement*> elements_;
};

// A whole file: its declaration, what stands around the root, and the root.
struct XmlDocument {
  QString version = QStringLiteral("1.0");
  QString encoding = QStringLiteral("utf-8");
  bool standalone = false;
  std::vector<XmlElement::Other> prolog;
  std::unique_ptr<XmlElement> root;
  std::vector<XmlElement::Other> epilog;
};

// Reads a document; throws tw::Error with the reader's reason and line on anything that is not
// well-formed XML.
XmlDocument parseXml(const QByteArray& bytes);
// Writes a document as UTF-8, one element a line.
QByteArray writeXml(const XmlDocument& document);

}  // namespace tw::reports
