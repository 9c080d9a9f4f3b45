#pragma once

#include <QWidget>
#include <functional>

#include "reports/template/reporttemplate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tw::designer {

class ColorBox;
class DesignDocument;
class MemoTextEditor;
class Selection;

// The properties of the selected objects: the leading object's values are shown, a change applies
// to every selected object that has the property, as one undo step.
class ObjectProperties : public QWidget {
  Q_OBJECT
 public:
  ObjectProperties(DesignDocument* document, Selection* selection, QWidget* parent = nullptr);
  void refresh();
  MemoTextEditor* textEditor() const { return text_; }
  // Asks for a PNG, JPEG or BMP file and puts it into the selected pictures.
  void loadPicture();

 private:
  using Change = std::function<void(reports::TemplateObject&)>;
  using ReportChange = std::function<void(reports::ReportTemplate&)>;
  // Changes each selected object, then the report as a whole, in one step.
  void apply(const QString& what, const Change& change, const QString& mergeKey = QString(),
             const ReportChange& then = {});
  void applyBounds();
  void applyFont();
  void applyFrameSides();
  void applyFormat();
  void build();

  DesignDocument* document_;
  Selection* selection_;

  QLabel* name_;
  QDoubleSpinBox *left_, *top_, *width_, *height_;
  QGroupBox *textGroup_, *fontGroup_, *alignGroup_, *frameGroup_, *fillGroup_, *formatGroup_,
      *pictureGroup_, *shapeGroup_;
  MemoTextEditor* text_;
  QComboBox* fontName_;
  QSpinBox* fontSize_;
  QCheckBox *bold_, *italic_, *underline_;
  ColorBox* fontColor_;
  QComboBox *hAlign_, *vAlign_;
  QCheckBox* wordWrap_;
  QCheckBox *frameLeft_, *frameRight_, *frameTop_, *frameBottom_;
  QDoubleSpinBox* frameWidth_;
  ColorBox* frameColor_;
  ColorBox* fill_;
  QComboBox *formatKind_, *formatString_;
  QCheckBox* stretch_;
  QLineEdit* hint_;
  QComboBox* shape_;
  QPushButton* picture_;
};

}  // namespace tw::designer
