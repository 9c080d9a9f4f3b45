#include "link/plu_parse.h"

#include <QCoreApplication>
#include <algorithm>

#include "codetable/codegridmodel.h"
#include "link/bom.h"
#include "link/plu_json.h"

namespace tw::link {

void ParsePluJson(const QString& astr, const std::function<void(PluHandOver&&)>& handOver,
                  const std::atomic_bool& stopped) {
  PluAnswer answer = parsePluAnswer(withoutByteOrderMark(astr));
  if (!answer.isArray) return;
  const int placed = int(answer.records.size());
  int next = 0;
  bool last = false;
  while (!last && !stopped) {
    PluHandOver step;
    step.first = next == 0;
    step.firstRow = next + 1;
    const int count = std::min(kPluHandOverBatch, placed - next);
    step.rows.reserve(count);
    for (int i = next; i < next + count; ++i) step.rows.append(std::move(answer.records[i]));
    next += count;
    last = next >= placed;
    if (!last) {
      step.label = next - 1;  // the last element of the step
    } else if (answer.badElement >= 0) {
      step.label = answer.badElement;
    } else {
      step.label = answer.elements;
      step.complete = true;
    }
    if (last) step.leftOut = step.label - placed;
    handOver(std::move(step));
  }
}

void placePluRows(CodeGridModel& grid, const PluHandOver& step) {
  if (step.first) grid.setGridRowCount(kPluGridRows);
  if (!step.rows.isEmpty()) grid.setCells(step.firstRow, 0, step.rows);
}

std::shared_ptr<std::atomic_bool> PluParseStop::renew() {
  stop();
  stopped_ = std::make_shared<std::atomic_bool>(false);
  return stopped_;
}

void PluParseStop::stop() {
  if (stopped_) *stopped_ = true;
}

std::shared_ptr<Task> startPluParseTask(QString astr, std::shared_ptr<std::atomic_bool> stopped,
                                        std::function<void(const PluHandOver& step)> place) {
  auto placeShared =
      std::make_shared<const std::function<void(const PluHandOver&)>>(std::move(place));
  // The task's own cancel request is left alone: a report launch asks for it, and the parse goes
  // on to its end regardless.
  return Task::start([astr = std::move(astr), stopped, placeShared](const std::atomic_bool&) {
    ParsePluJson(
        astr,
        [&](PluHandOver&& step) {
          // Queued to the application object, which outlives the window: a step that arrives
          // after the window has gone finds the switch thrown and touches nothing.
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [stopped, placeShared, step = std::move(step)] {
                if (!*stopped) (*placeShared)(step);
              },
              Qt::QueuedConnection);
        },
        *stopped);
  });
}

}  // namespace tw::link
