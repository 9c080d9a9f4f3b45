#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>
#include <vector>

#include "reports/data/reportdataset.h"
#include "reports/engine/reportengine.h"

namespace tw::test {

// Texts as one readable string, for comparisons that print well when they fail.
inline std::string joined(const QStringList& texts) {
  return texts.join(QStringLiteral(" | ")).toStdString();
}

// Rows in memory as a report dataset.
class ListDataset : public reports::ReportDataset {
 public:
  ListDataset(const QString& name, const QStringList& fields, std::vector<QVariantList> rows)
      : name_(name), fields_(fields), rows_(std::move(rows)) {}
  QString name() const override { return name_; }
  void first() override { row_ = 0; }
  void next() override {
    if (row_ < int(rows_.size())) ++row_;
  }
  bool eof() const override { return row_ >= int(rows_.size()); }
  QStringList fieldNames() const override { return fields_; }
  int fieldIndex(const QString& field) const override;
  QVariant value(int field) const override;
  int row() const { return row_; }

 private:
  QString name_;
  QStringList fields_;
  std::vector<QVariantList> rows_;
  int row_ = 0;
};

// A dataset "ds" with one field "n" holding 1 to count.
ListDataset numberRows(int count);

// A report of one A4 page (10 mm margins) holding the given bands.
QByteArray reportXml(const QString& bands, const QString& pageAttributes = QString(),
                     const QString& reportContent = QString());
// A memo: position and size in pixels, its text (escaped here), and more attributes as written.
QString memo(const QString& name, double left, double top, double width, double height,
             const QString& text, const QString& more = QString());
// A band of a class with its attributes and objects.
QString band(const QString& className, const QString& name, double top, double height,
             const QString& objects, const QString& more = QString());

// Loads the XML into an engine with the datasets and prepares it; fails the test on errors.
std::shared_ptr<const reports::PreparedReport> prepare(
    const QByteArray& xml, const std::vector<reports::ReportDataset*>& datasets,
    QStringList* messages = nullptr);
// The errors of a preparation that must fail.
QStringList prepareErrors(const QByteArray& xml,
                          const std::vector<reports::ReportDataset*>& datasets);

// The texts of a page's items in the order they were placed (empty texts left out).
QStringList pageTexts(const reports::PreparedReport& report, int page);
// All texts, page after page.
QStringList allTexts(const reports::PreparedReport& report);
// The first text item whose text is exactly this.
const reports::PreparedItem* findText(const reports::PreparedReport& report, int page,
                                      const QString& text);

}  // namespace tw::test
