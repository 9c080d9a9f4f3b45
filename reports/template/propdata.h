#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Older templates keep some properties as one hex attribute ("PropData"): the binary stream of
// Delphi's component writer. This reads the parts the engine needs from it.
namespace tw::reports::propdata {

struct Property {
  QString name;
  QStringList strings;  // every text value, lists flattened
  QByteArray binary;    // a binary value
  int begin = 0;        // byte range of the whole property in the stream
  int end = 0;
};

// Hex text to bytes; empty when the text is not hex.
QByteArray fromHex(QStringView hex);
// The properties of a stream; throws tw::Error when the stream is damaged.
std::vector<Property> read(const QByteArray& stream);
// The stream without the named property.
QByteArray without(const QByteArray& stream, const QString& name);

// The dataset names of a report's "Datasets" property: each entry names a dataset by
// DataSetName="..." (or DataSet="..."), or is the bare name.
QStringList datasetNames(const std::vector<Property>& properties);
// Name/value pairs of a report's "Variables" property.
std::vector<std::pair<QString, QString>> variables(const std::vector<Property>& properties);

}  // namespace tw::reports::propdata
