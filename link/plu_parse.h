#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "core/task.h"

namespace tw {
class CodeGridModel;
}

namespace tw::link {

// One step of placing a read's records, in the order the UI thread must take them.
struct PluHandOver {
  bool first = false;       // the answer is an array: the grid gets its 15000 rows before anything
  int firstRow = 1;         // the grid row of rows[0]
  QList<QStringList> rows;  // nine cell texts each
  int label = 0;            // what Label2 shows after the step
  bool complete = false;    // the array's end: row 1 current, the view at the top, "JSON stop"
  int leftOut = 0;  // on the last step: the records read that rows 1 to 14999 could not take
};

// Records go to the UI thread this many at a time, so a full table is a few dozen queued calls.
constexpr int kPluHandOverBatch = 500;

// `ParsePluJson`: parses the decoded answer and hands over, in order, what is to be placed: nothing
// for an answer that is no JSON array; the elements before the first bad element and that
// element's number as the label; or every element and their count. Hands over nothing more once
// `stopped` is set.
void ParsePluJson(const QString& astr, const std::function<void(PluHandOver&&)>& handOver,
                  const std::atomic_bool& stopped);

// The grid's part of a step: 15000 rows first, then the step's rows from column 0.
void placePluRows(CodeGridModel& grid, const PluHandOver& step);

// The switch that stops the parse of the last code-table read from placing anything more. A newer
// read and the window's end throw it; a cancel request on the task slot (a report launch) does not.
class PluParseStop {
 public:
  PluParseStop() = default;
  ~PluParseStop() { stop(); }
  PluParseStop(const PluParseStop&) = delete;
  PluParseStop& operator=(const PluParseStop&) = delete;

  // Stops the last parse and gives a fresh switch for the next one.
  std::shared_ptr<std::atomic_bool> renew();
  void stop();

 private:
  std::shared_ptr<std::atomic_bool> stopped_;
};

// `PluParseTask`: runs ParsePluJson over astr on the shared pool and queues each step to the UI
// thread (the application object's thread), where `place` gets it unless `stopped` is set by then.
std::shared_ptr<Task> startPluParseTask(QString astr, std::shared_ptr<std::atomic_bool> stopped,
                                        std::function<void(const PluHandOver& step)> place);

}  // namespace tw::link
