#include "reports/template/xmlelement.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

#include "core/error.h"

namespace tw::reports {

std::unique_ptr<XmlElement> XmlElement::clone() const {
  auto copy = std::make_unique<XmlElement>(tag_);
  copy->attributes_ = attributes_;
  for (const Node& node : nodes_) {
    if (node.element)
      copy->appendElement(node.element->clone());
    else
      copy->appendOther(node.other);
  }
  return copy;
}

const QString* XmlElement::findAttribute(QStringView name) const {
  for (const Attribute& a : attributes_)
    if (QStringView(a.name).compare(name, Qt::CaseInsensitive) == 0) return &a.value;
  return nullptr;
}

QString XmlElement::attribute(QStringView name, const QString& fallback) const {
  const QString* value = findAttribute(name);
  return value ? *value : fallback;
}

void XmlElement::setAttribute(const QString& name, const QString& value) {
  for (Attribute& a : attributes_) {
    if (a.name.compare(name, Qt::CaseInsensitive) == 0) {
      a.value = value;
      return;
    }
  }
  attributes_.push_back({name, value});
}

bool XmlElement::removeAttribute(QStringView name) {
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
    if (QStringView(it->name).compare(name, Qt::CaseInsensitive) == 0) {
      attributes_.erase(it);
      return true;
    }
  }
  return false;
}

XmlElement* XmlElement::firstElement(QStringView tag) const {
  for (XmlElement* e : elements_)
    if (QStringView(e->tag()).compare(tag, Qt::CaseInsensitive) == 0) return e;
  return nullptr;
}

int XmlElement::indexOf(const XmlElement* child) const {
  for (size_t i = 0; i < elements_.size(); ++i)
    if (elements_[i] == child) return int(i);
  return -1;
}

XmlElement* XmlElement::insertElement(int index, std::unique_ptr<XmlElement> child) {
  XmlElement* raw = child.get();
  raw->parent_ = this;
  Node node{std::move(child), {}};
  if (index < 0 || index >= int(elements_.size())) {
    nodes_.push_back(std::move(node));
  } else {
    // Before the element now at that index, so other content keeps its neighbours.
    const XmlElement* before = elements_[size_t(index)];
    auto at = std::find_if(nodes_.begin(), nodes_.end(),
                           [before](const Node& n) { return n.element.get() == before; });
    nodes_.insert(at, std::move(node));
  }
  rebuildElementIndex();
  return raw;
}

std::unique_ptr<XmlElement> XmlElement::takeElement(XmlElement* child) {
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
    if (it->element.get() == child) {
      std::unique_ptr<XmlElement> taken = std::move(it->element);
      nodes_.erase(it);
      rebuildElementIndex();
      taken->parent_ = nullptr;
      return taken;
    }
  }
  return nullptr;
}

void XmlElement::moveElement(XmlElement* child, int index) {
  if (indexOf(child) < 0) return;
  std::unique_ptr<XmlElement> taken = takeElement(child);
  insertElement(index, std::move(taken));
}

void XmlElement::appendOther(Other other) {
  nodes_.push_back(Node{nullptr, std::move(other)});
}

void XmlElement::rebuildElementIndex() {
  elements_.clear();
  for (const Node& n : nodes_)
    if (n.element) elements_.push_back(n.element.get());
}

namespace {

bool isBlank(QStringView text) {
  for (QChar c : text)
    if (!c.isSpace()) return false;
  return true;
}

// Content outside elements that a save should write back; blank text is layout only.
bool readOther(const QXmlStreamReader& reader, XmlElement::Other* other) {
  switch (reader.tokenType()) {
    case QXmlStreamReader::Characters:
      if (reader.isWhitespace() || (!reader.isCDATA() && isBlank(reader.text()))) return false;
      *other = {reader.isCDATA() ? XmlElement::Other::CData : XmlElement::Other::Text,
                reader.text().toString(),
                {}};
      return true;
    case QXmlStreamReader::Comment:
      *other = {XmlElement::Other::Comment, reader.text().toString(), {}};
      return true;
    case QXmlStreamReader::ProcessingInstruction:
      *other = {XmlElement::Other::ProcessingInstruction,
                reader.processingInstructionData().toString(),
                reader.processingInstructionTarget().toString()};
      return true;
    case QXmlStreamReader::DTD:
      *other = {XmlElement::Other::Dtd, reader.text().toString(), {}};
      return true;
    default:
      return false;
  }
}

void writeOther(QXmlStreamWriter& writer, const XmlElement::Other& other) {
  switch (other.kind) {
    case XmlElement::Other::Text:
      writer.writeCharacters(other.text);
      break;
    case XmlElement::Other::CData:
      writer.writeCDATA(other.text);
      break;
    case XmlElement::Other::Comment:
      writer.writeComment(other.text);
      break;
    case XmlElement::Other::ProcessingInstruction:
      writer.writeProcessingInstruction(other.target, other.text);
      break;
    case XmlElement::Other::Dtd:
      writer.writeDTD(other.text);
      break;
  }
}

void writeElement(QXmlStreamWriter& writer, const XmlElement& element) {
  if (element.nodes().empty())
    writer.writeEmptyElement(element.tag());
  else
    writer.writeStartElement(element.tag());
  for (const XmlElement::Attribute& a : element.attributes())
    writer.writeAttribute(a.name, a.value);
  if (element.nodes().empty()) return;
  for (const XmlElement::Node& node : element.nodes()) {
    if (node.element)
      writeElement(writer, *node.element);
    else
      writeOther(writer, node.other);
  }
  writer.writeEndElement();
}

}  // namespace

XmlDocument parseXml(const QByteArray& bytes) {
  constexpr size_t kMaxDepth = 256;
  XmlDocument document;
  QXmlStreamReader reader(bytes);
  // Names are kept as written; the format has no namespaces.
  reader.setNamespaceProcessing(false);
  std::vector<XmlElement*> open;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.hasError()) break;
    switch (reader.tokenType()) {
      case QXmlStreamReader::StartDocument:
        if (!reader.documentVersion().isEmpty())
          document.version = reader.documentVersion().toString();
        if (!reader.documentEncoding().isEmpty())
          document.encoding = reader.documentEncoding().toString();
        document.standalone = reader.isStandaloneDocument();
        break;
      case QXmlStreamReader::StartElement: {
        // Saving, copying and naming walk the tree recursively: a tree no template needs is
        // refused.
        if (open.size() >= kMaxDepth)
          throw Error(QStringLiteral("elements nested deeper than %1 (line %2)")
                          .arg(kMaxDepth)
                          .arg(reader.lineNumber()));
        auto element = std::make_unique<XmlElement>(reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& a : reader.attributes())
          element->setAttribute(a.qualifiedName().toString(), a.value().toString());
        XmlElement* raw = element.get();
        if (open.empty())
          document.root = std::move(element);
        else
          open.back()->appendElement(std::move(element));
        open.push_back(raw);
        break;
      }
      case QXmlStreamReader::EndElement:
        open.pop_back();
        break;
      default: {
        XmlElement::Other other;
        if (!readOther(reader, &other)) break;
        if (!open.empty())
          open.back()->appendOther(std::move(other));
        else if (document.root)
          document.epilog.push_back(std::move(other));
        else
          document.prolog.push_back(std::move(other));
      }
    }
  }
  if (reader.hasError())
    throw Error(QStringLiteral("%1 (line %2)").arg(reader.errorString()).arg(reader.lineNumber()));
  if (!document.root) throw Error(QStringLiteral("no root element"));
  return document;
}

QByteArray writeXml(const XmlDocument& document) {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(2);
  if (document.standalone)
    writer.writeStartDocument(document.version, true);
  else
    writer.writeStartDocument(document.version);
  for (const auto& other : document.prolog) writeOther(writer, other);
  if (document.root) writeElement(writer, *document.root);
  for (const auto& other : document.epilog) writeOther(writer, other);
  writer.writeEndDocument();
  return bytes;
}

}  // namespace tw::reports
