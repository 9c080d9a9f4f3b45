#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

#include "reports/layout/compiled.h"
#include "reports/layout/prepared.h"
#include "reports/layout/textmetrics.h"

namespace tw::reports {

// Lays a compiled report out into pages: page headers and footers, titles and summaries, data
// bands over their datasets with their headers, groups and footers, aggregates, stretched memos
// and page breaks. Evaluation errors are thrown as tw::Error naming the object.
class Preparer : public EvalContext {
 public:
  // Called after each finished page with the count so far; false stops the layout.
  using PageHook = std::function<bool(int pages)>;

  Preparer(compiled::Report& report, PreparedReport& out, PageHook hook = {});
  ~Preparer() override;

  // Returns false when the hook stopped it.
  bool run();

  // EvalContext
  Value field(int dataset, int field) override;
  Value builtin(Builtin which) override;
  Value variable(int id) override;
  Value aggregate(int id) override;

 private:
  struct Laid;
  struct Active;
  struct Keep;
  struct Deferred;

  bool pass();
  void startPage(bool firstOfRun);
  void finishPage(bool last);
  void newPage();
  void reprintHeaders(const Keep* moved);

  void runBlock(compiled::Block& block);
  void openGroup(Active& active, int g);
  void closeGroup(Active& active, int g);
  void showDataRow(compiled::Block& block);
  // Shows a flow band where it fits, breaking the page when it does not.
  void showBand(compiled::Band& band);
  // Places a band at the cursor without asking whether it fits.
  void placeBand(compiled::Band& band);
  void layoutBand(const compiled::Band& band, Laid& laid);
  void place(const compiled::Band& band, Laid& laid, double top);
  void resetShown(const compiled::Band& band);
  void accumulate(const compiled::Band& data);
  void setPrevious(int dataset, bool on);
  void snapshot(int dataset);

  QString memoText(const compiled::Object& o, Value* typed);
  Value evaluate(const compiled::Object& o, const compiled::Part& part);
  void fillDeferred();

  compiled::Report& report_;
  PreparedReport& out_;
  PageHook hook_;
  MetricsCache metrics_;

  // Page state
  compiled::Page* cpage_ = nullptr;
  PreparedPage* page_ = nullptr;
  int pageNumber_ = 0;
  int pageInRun_ = 0;
  int totalPages_ = 0;
  double cursor_ = 0;
  double contentTop_ = 0;
  double bottomLimit_ = 0;
  double left_ = 0;
  bool stopped_ = false;

  std::vector<Active> active_;
  std::unique_ptr<Keep> keep_;
  std::vector<Deferred> deferred_;
  std::unique_ptr<Laid> scratch_;
  qint64 line_ = 0, lineN_ = 0;
  double today_ = 0, now_ = 0;
};

}  // namespace tw::reports
