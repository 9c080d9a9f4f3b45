#pragma once

#include <QByteArray>
#include <QString>

namespace tw::test {

// Empty when two XML texts hold the same elements, attributes and text (attribute order and
// layout whitespace aside); otherwise where they first differ.
QString xmlDifference(const QByteArray& a, const QByteArray& b);

}  // namespace tw::test
