#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace tw::test {

int ListDataset::fieldIndex(const QString& field) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant ListDataset::value(int field) const {
  if (row_ < 0 || row_ >= int(rows_.size())) return QVariant();
  return rows_[size_t(row_)].value(field);
}

ListDataset numberRows(int count) {
  std::vector<QVariantList> rows;
  for (int i = 1; i <= count; ++i) rows.push_back({i});
  return ListDataset(QStringLiteral("ds"), {QStringLiteral("n")}, rows);
}

namespace {

QString escaped(const QString& text) {
  QString out = text.toHtmlEscaped();
  out.replace(QLatin1String("\r"), QLatin1String("&#13;"));
  out.replace(QLatin1String("\n"), QLatin1String("&#10;"));
  return out;
}

QString num(double v) {
  return QString::number(v, 'g', 10);
}

}  // namespace

QByteArray reportXml(const QString& bands, const QString& pageAttributes,
                     const QString& reportContent) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"5.0\">%3"
             "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
             "PaperSize=\"9\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
             "BottomMargin=\"10\" %1>%2</TfrxReportPage></TfrxReport>")
      .arg(pageAttributes, bands, reportContent)
      .toUtf8();
}

QString memo(const QString& name, double left, double top, double width, double height,
             const QString& text, const QString& more) {
  return QStringLiteral(
             "<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" "
             "Text=\"%6\" %7/>")
      .arg(name, num(left), num(top), num(width), num(height), escaped(text), more);
}

QString band(const QString& className, const QString& name, double top, double height,
             const QString& objects, const QString& more) {
  return QStringLiteral(
             "<%1 Name=\"%2\" Left=\"0\" Top=\"%3\" Width=\"718\" Height=\"%4\" %5>%6</%1>")
      .arg(className, name, num(top), num(height), more, objects);
}

std::shared_ptr<const reports::PreparedReport> prepare(
    const QByteArray& xml, const std::vector<reports::ReportDataset*>& datasets,
    QStringList* messages) {
  reports::ReportEngine engine;
  for (auto* d : datasets) engine.addDataset(d);
  engine.setDefinition(reports::ReportTemplate::fromXml(xml, QStringLiteral("test.fr3")));
  const reports::PrepareResult r = engine.prepareReport();
  EXPECT_TRUE(r.ok) << r.errors.join(QLatin1Char('\n')).toStdString();
  if (messages) *messages = r.messages;
  return engine.preparedReport();
}

QStringList prepareErrors(const QByteArray& xml,
                          const std::vector<reports::ReportDataset*>& datasets) {
  reports::ReportEngine engine;
  for (auto* d : datasets) engine.addDataset(d);
  engine.setDefinition(reports::ReportTemplate::fromXml(xml, QStringLiteral("test.fr3")));
  const reports::PrepareResult r = engine.prepareReport();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(engine.preparedReport(), nullptr);
  return r.errors;
}

QStringList pageTexts(const reports::PreparedReport& report, int page) {
  QStringList out;
  for (const reports::PreparedItem& item : report.pages[size_t(page)].items)
    if (item.kind == reports::PreparedItem::Kind::Text && !item.text.isEmpty()) out << item.text;
  return out;
}

QStringList allTexts(const reports::PreparedReport& report) {
  QStringList out;
  for (int p = 0; p < int(report.pages.size()); ++p) out << pageTexts(report, p);
  return out;
}

const reports::PreparedItem* findText(const reports::PreparedReport& report, int page,
                                      const QString& text) {
  for (const reports::PreparedItem& item : report.pages[size_t(page)].items)
    if (item.kind == reports::PreparedItem::Kind::Text && item.text == text) return &item;
  return nullptr;
}

}  // namespace tw::test
