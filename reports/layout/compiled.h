#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "reports/data/reportdataset.h"
#include "reports/expr/displayformat.h"
#include "reports/expr/expression.h"
#include "reports/layout/prepared.h"
#include "reports/template/kinds.h"

// A template turned into what the layout runs on: bands in layout order with their objects,
// expressions compiled, styles made, data bands tied to their datasets, headers, groups and
// footers.
namespace tw::reports::compiled {

struct Part {
  QString literal;      // the text, or the expression's source
  int expression = -1;  // into Report::expressions; -1 for literal text
  DisplayFormat format;
};

struct Object {
  QString name;
  ObjectKind kind = ObjectKind::Unknown;
  QRectF rect;  // in its band
  int style = 0;
  // Text
  std::vector<Part> parts;
  bool hideZeros = false;
  bool autoWidth = false;
  enum class Stretch { None, ActualHeight, MaxHeight } stretch = Stretch::None;
  int dataset = -1, field = -1;  // a memo bound to a field (DataSet/DataField)
  DisplayFormat fieldFormat;
  QString hint;
  unsigned uses = 0;
  bool deferred = false;  // waits for the page count
  int numberFormat = -1;  // spreadsheet format of a typed value
  int dateFormat = -1;
  DisplayFormat sheetFormat;  // the format those were made from
  // Line, shape, picture
  bool diagonal = false;
  PreparedItem::Shape shape = PreparedItem::Shape::Rectangle;
  int picture = -1;
  bool stretchPicture = true, keepAspect = true, centerPicture = false;
};

struct Band {
  QString name;
  BandKind kind = BandKind::Unknown;
  double top = 0, left = 0, height = 0;
  bool stretched = false;
  bool reprintOnNewPage = false;
  bool printOnFirstPage = true, printOnLastPage = true;
  bool keepTogether = false;
  bool startNewPage = false;
  int dataset = -1;    // a data band's dataset
  int rowCount = 0;    // a data band without a dataset prints this many rows
  int condition = -1;  // a group header's expression
  QString childName;
  Band* child = nullptr;
  std::vector<Object> objects;
  std::vector<int> aggregates;  // data band: aggregates it feeds
  std::vector<int> shown;       // aggregates its objects show, reset after it prints
  unsigned uses = 0;
};

struct Block {
  Band* data = nullptr;
  Band* header = nullptr;
  Band* footer = nullptr;
  struct Group {
    Band* header = nullptr;
    Band* footer = nullptr;
  };
  std::vector<Group> groups;  // outer to inner
  std::vector<Block*> details;
  Block* parent = nullptr;
};

struct Page {
  QString name;
  QSizeF sizeMm;
  QMarginsF marginsMm;
  int paperSize = 9;
  bool landscape = false;
  bool titleBeforeHeader = true;
  std::vector<std::unique_ptr<Band>> bands;  // by Top
  Band* title = nullptr;
  Band* summary = nullptr;
  Band* pageHeader = nullptr;
  Band* pageFooter = nullptr;
  Band* columnHeader = nullptr;
  Band* columnFooter = nullptr;
  std::vector<std::unique_ptr<Block>> blocks;
  std::vector<Block*> topBlocks;  // master data in layout order
};

struct Aggregate {
  AggregateKind kind = AggregateKind::Sum;
  ExprPtr argument;
  QString bandName;
  int flags = 0;
  Band* shownIn = nullptr;
  Band* dataBand = nullptr;
  // Running state
  double sum = 0;
  bool whole = true;  // only whole numbers so far
  qint64 count = 0;
  Value min, max;
};

struct Variable {
  QString name;
  QString text;
  std::optional<Expression> expression;
  bool compiling = false;
};

struct Dataset {
  ReportDataset* source = nullptr;
  std::vector<int> fields;         // fields expressions read
  std::vector<QVariant> previous;  // their values in the row before the current one
  bool usePrevious = false;
};

struct Report {
  std::vector<std::unique_ptr<Page>> pages;
  std::vector<Expression> expressions;
  std::vector<Aggregate> aggregates;
  std::vector<Variable> variables;
  std::vector<Dataset> datasets;
  bool usesTotalPages = false;   // some text shows the page count
  bool needsSecondPass = false;  // ... in a way that only a second layout can give
};

}  // namespace tw::reports::compiled
