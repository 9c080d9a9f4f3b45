#pragma once

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <memory>

#include "reports/template/reporttemplate.h"

namespace tw::designer {

// The report being designed: a working copy of the caller's template, changed only through
// edit() so every change is one step of the undo stack. Steps keep whole copies of the template,
// so an undo gives back exactly the XML there was, parts the engine does not understand included.
class DesignDocument : public QObject {
  Q_OBJECT
 public:
  using State = std::shared_ptr<const reports::ReportTemplate>;

  explicit DesignDocument(const reports::ReportTemplate& report, QObject* parent = nullptr);
  // The stack tells nobody of its end: its watchers may be going away as well.
  ~DesignDocument() override { stack_.blockSignals(true); }

  // Read it freely; handles on it die with the next change, undo or redo.
  const reports::ReportTemplate& report() const { return working_; }
  QUndoStack* undoStack() { return &stack_; }

  // Applies change as one undoable step named text; false when it changed nothing. Steps that
  // follow one another with the same non-empty mergeKey become one step (typing, nudging).
  bool edit(const QString& text, const std::function<void(reports::ReportTemplate&)>& change,
            const QString& mergeKey = QString());

  bool isModified() const { return !stack_.isClean(); }
  // Writes the working copy to its file; throws tw::Error. The copy becomes the saved state.
  void saveTo(const QString& fileName);

  // Called by the undo steps.
  void restore(const State& state);

 signals:
  // After every edit, undo and redo.
  void changed();

 private:
  reports::ReportTemplate working_;
  State current_;
  QByteArray currentXml_;  // what an edit compares with to see whether it changed anything
  QUndoStack stack_;
};

}  // namespace tw::designer
