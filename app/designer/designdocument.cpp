#include "app/designer/designdocument.h"

#include <QUndoCommand>

namespace tw::designer {

namespace {

// Steps are whole copies, so the stack is bounded; neighbouring steps share their copies.
constexpr int kUndoLimit = 100;
constexpr int kMergeId = 1;

class SnapshotStep : public QUndoCommand {
 public:
  SnapshotStep(DesignDocument* document, const QString& text, DesignDocument::State before,
               DesignDocument::State after, const QString& mergeKey)
      : QUndoCommand(text),
        document_(document),
        before_(std::move(before)),
        after_(std::move(after)),
        mergeKey_(mergeKey) {}

  int id() const override { return mergeKey_.isEmpty() ? -1 : kMergeId; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const SnapshotStep*>(other);
    if (next->mergeKey_ != mergeKey_) return false;
    after_ = next->after_;
    setObsolete(before_->toXml() == after_->toXml());
    return true;
  }
  void redo() override {
    // The change is in place already when the step is pushed.
    if (pushed_) document_->restore(after_);
    pushed_ = true;
  }
  void undo() override { document_->restore(before_); }

 private:
  DesignDocument* document_;
  DesignDocument::State before_;
  DesignDocument::State after_;
  QString mergeKey_;
  bool pushed_ = false;
};

}  // namespace

DesignDocument::DesignDocument(const reports::ReportTemplate& report, QObject* parent)
    : QObject(parent), working_(report) {
  current_ = std::make_shared<const reports::ReportTemplate>(working_);
  currentXml_ = current_->toXml();
  stack_.setUndoLimit(kUndoLimit);
}

bool DesignDocument::edit(const QString& text,
                          const std::function<void(reports::ReportTemplate&)>& change,
                          const QString& mergeKey) {
  try {
    change(working_);
  } catch (...) {
    // A change that failed half way leaves nothing behind.
    restore(current_);
    throw;
  }
  QByteArray xml = working_.toXml();
  if (xml == currentXml_) return false;
  State before = current_;
  auto after = std::make_shared<const reports::ReportTemplate>(working_);
  current_ = after;
  currentXml_ = std::move(xml);
  stack_.push(new SnapshotStep(this, text, std::move(before), std::move(after), mergeKey));
  emit changed();
  return true;
}

void DesignDocument::restore(const State& state) {
  // The file name belongs to the saves, not to the steps.
  const QString fileName = working_.fileName();
  working_ = *state;
  working_.setFileName(fileName);
  current_ = state;
  currentXml_ = state->toXml();
  emit changed();
}

void DesignDocument::saveTo(const QString& fileName) {
  working_.save(fileName);
  stack_.setClean();
}

}  // namespace tw::designer
