#include "app/designer/newobjects.h"

#include "app/designer/styleedit.h"

namespace tw::designer {

using reports::objectClassName;
using reports::ObjectKind;
using reports::TemplateObject;

QSizeF defaultSize(NewObject kind) {
  switch (kind) {
    case NewObject::Line:
      return QSizeF(kNewObjectWidth, 0);
    case NewObject::Rectangle:
      return QSizeF(kNewObjectWidth, 2 * kNewObjectHeight);
    case NewObject::Picture:
      return QSizeF(4 * kNewObjectHeight, 4 * kNewObjectHeight);  // 20 mm
    case NewObject::Memo:
      break;
  }
  return QSizeF(kNewObjectWidth, kNewObjectHeight);
}

namespace {

void setDefaultFont(TemplateObject& o) {
  o.setProperty(QStringLiteral("Font.Charset"), QStringLiteral("1"));
  o.setProperty(QStringLiteral("Font.Color"), QStringLiteral("0"));
  style::setFont(o, style::defaultFont());
}

}  // namespace

TemplateObject addNewObject(reports::TemplateBand& band, NewObject kind, const QRectF& bounds) {
  const ObjectKind classes[] = {ObjectKind::Memo, ObjectKind::Line, ObjectKind::Shape,
                                ObjectKind::Picture};
  TemplateObject o = band.addObject(objectClassName(classes[int(kind)]));
  o.setBounds(bounds);
  switch (kind) {
    case NewObject::Memo:
      setDefaultFont(o);
      o.setText(QString());
      break;
    case NewObject::Line:
      o.setProperty(QStringLiteral("Color"), QStringLiteral("0"));
      o.setNumber(QStringLiteral("Frame.Width"), 1);
      break;
    case NewObject::Rectangle:
      o.setProperty(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
      o.setNumber(QStringLiteral("Frame.Width"), 1);
      break;
    case NewObject::Picture:
      o.setFlag(QStringLiteral("Center"), true);
      o.setFlag(QStringLiteral("KeepAspectRatio"), true);
      o.setFlag(QStringLiteral("Stretched"), true);
      break;
  }
  return o;
}

QString fieldExpression(const QString& dataset, const QString& field) {
  return QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
}

void useDataset(reports::ReportTemplate& report, const QString& dataset) {
  QStringList names = report.datasetNames();
  if (dataset.isEmpty() || names.contains(dataset)) return;
  names << dataset;
  report.setDatasetNames(names);
}

TemplateObject addFieldMemo(reports::TemplateBand& band, const QRectF& bounds,
                            const QString& dataset, const QString& field) {
  TemplateObject o = addNewObject(band, NewObject::Memo, bounds);
  o.setProperty(QStringLiteral("DataField"), field);
  o.setProperty(QStringLiteral("DataSet"), dataset);
  o.setProperty(QStringLiteral("DataSetName"), dataset);
  o.setText(fieldExpression(dataset, field));
  return o;
}

}  // namespace tw::designer
