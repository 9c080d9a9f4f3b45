#include "tests/reports/xml_equal.h"

#include <QXmlStreamReader>
#include <map>
#include <memory>
#include <vector>

namespace tw::test {

namespace {

// A tree read independently of the engine's own XML model.
struct Node {
  QString tag;
  std::map<QString, QString> attributes;
  QString text;
  std::vector<std::unique_ptr<Node>> children;
};

std::unique_ptr<Node> read(const QByteArray& bytes, QString* error) {
  QXmlStreamReader r(bytes);
  std::unique_ptr<Node> root;
  std::vector<Node*> open;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      auto n = std::make_unique<Node>();
      n->tag = r.name().toString();
      for (const auto& a : r.attributes())
        n->attributes[a.name().toString()] = a.value().toString();
      Node* raw = n.get();
      if (open.empty())
        root = std::move(n);
      else
        open.back()->children.push_back(std::move(n));
      open.push_back(raw);
    } else if (r.isEndElement()) {
      open.pop_back();
    } else if (r.isCharacters() && !r.isWhitespace() && !open.empty()) {
      open.back()->text += r.text().toString().trimmed();
    }
  }
  if (r.hasError()) *error = r.errorString();
  return root;
}

QString compare(const Node& a, const Node& b, const QString& path) {
  const QString here = path + QLatin1Char('/') + a.tag;
  if (a.tag != b.tag) return here + QStringLiteral(": tag %1 vs %2").arg(a.tag, b.tag);
  if (a.attributes != b.attributes) {
    for (const auto& [k, v] : a.attributes) {
      auto it = b.attributes.find(k);
      if (it == b.attributes.end()) return here + QStringLiteral(": %1 missing").arg(k);
      if (it->second != v)
        return here + QStringLiteral(": %1 = \"%2\" vs \"%3\"").arg(k, v, it->second);
    }
    return here + QStringLiteral(": extra attributes");
  }
  if (a.text != b.text) return here + QStringLiteral(": text differs");
  if (a.children.size() != b.children.size())
    return here +
           QStringLiteral(": %1 vs %2 children").arg(a.children.size()).arg(b.children.size());
  for (size_t i = 0; i < a.children.size(); ++i) {
    const QString d = compare(*a.children[i], *b.children[i], here);
    if (!d.isEmpty()) return d;
  }
  return QString();
}

}  // namespace

QString xmlDifference(const QByteArray& a, const QByteArray& b) {
  QString error;
  auto x = read(a, &error);
  if (!error.isEmpty() || !x) return QStringLiteral("first: ") + error;
  auto y = read(b, &error);
  if (!error.isEmpty() || !y) return QStringLiteral("second: ") + error;
  return compare(*x, *y, QString());
}

}  // namespace tw::test
