#pragma once

#include <QString>
#include <QStringView>

namespace tw::reports {

// The bands the engine lays out, by their class names in a template ("TfrxMasterData").
enum class BandKind {
  ReportTitle,
  ReportSummary,
  PageHeader,
  PageFooter,
  ColumnHeader,
  ColumnFooter,
  Header,
  Footer,
  MasterData,
  DetailData,
  SubdetailData,
  GroupHeader,
  GroupFooter,
  Child,
  Unknown
};

// The objects the engine draws.
enum class ObjectKind { Memo, SysMemo, Line, Shape, Picture, Unknown };

// Kinds from class names; Unknown for what the engine does not know.
BandKind bandKindOf(QStringView className);
ObjectKind objectKindOf(QStringView className);
QString bandClassName(BandKind kind);
QString objectClassName(ObjectKind kind);
// Whether a class name stands for a band of any kind, known or not (children of a page that are
// bands hold objects; other children are kept but not laid out).
bool isBandClass(QStringView className);
bool isDataBand(BandKind kind);

}  // namespace tw::reports
