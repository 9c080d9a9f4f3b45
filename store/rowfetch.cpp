#include "rowfetch.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tw::store {

namespace {

// Rows kept on the calling thread before helpers start: most results never need them.
constexpr quint32 kRowsBeforeHelpers = 8192;
constexpr quint32 kBatchRows = 4096;
// Batches waiting for the helpers; the stepping waits beyond this, so memory stays bounded.
constexpr size_t kBatchesInFlight = 8;
constexpr unsigned kMostHelpers = 4;

}  // namespace

// Rows taken from the statement, column by column, for the helpers to keep.
struct RowFetch::Batch {
  quint32 firstRow = 0;
  quint32 rows = 0;
  // Column after column, kBatchRows each: per value its storage class and its bits (a text's
  // place in text: offset above, length below). Small, as the stepping writes every value once.
  std::vector<quint8> storage;
  std::vector<qint64> bits;
  std::string text;

  StoredValue value(size_t column, quint32 i) const {
    const size_t at = column * kBatchRows + i;
    const qint64 b = bits[at];
    StoredValue v;
    v.taken = storage[at];
    v.takenInteger = b;
    v.takenReal = std::bit_cast<double>(b);
    if (v.taken == SQLITE_TEXT)
      v.takenText = std::string_view(text.data() + (quint64(b) >> 32), quint32(b));
    return v;
  }
};

struct RowFetch::Helpers {
  std::mutex mutex;
  std::condition_variable ready;  // a batch came, or the rows ended
  std::condition_variable room;   // a batch was kept by every helper
  bool stepperWaits = false;
  std::deque<std::shared_ptr<Batch>> batches;
  // Batches every helper has kept, for the stepping to fill again: no allocation, no page
  // faults and no clearing per batch.
  std::vector<std::shared_ptr<Batch>> spent;
  size_t firstIndex = 0;     // the index of batches.front()
  std::vector<size_t> next;  // per helper: the next batch it keeps
  bool done = false;
  bool finished = false;  // the rows ended, rather than the read was dropped
  std::vector<std::thread> threads;

  // A helper's work: every helpers-th column of each batch, and settling them when the rows end.
  void keep(CompactColumn* columns, size_t fields, unsigned h, unsigned helpers);

  void stop(bool rowsEnded = false) {
    {
      std::lock_guard lock(mutex);
      done = true;
      finished = rowsEnded;
    }
    ready.notify_all();
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
    threads.clear();
  }
};

void RowFetch::Helpers::keep(CompactColumn* columns, size_t fields, unsigned h, unsigned helpers) {
  for (;;) {
    std::shared_ptr<const Batch> batch;
    bool settle = false;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return next[h] < firstIndex + batches.size() || done; });
      if (next[h] < firstIndex + batches.size())
        batch = batches[next[h] - firstIndex];
      else
        settle = finished;
    }
    if (!batch) {
      // Settling copies each column once more: side by side, not one after another.
      if (settle)
        for (size_t f = h; f < fields; f += helpers) columns[f].settle();
      return;
    }
    // Each helper keeps every helpers-th column, so no column is touched by two threads.
    for (size_t f = h; f < fields; f += helpers) {
      CompactColumn& column = columns[f];
      column.reserveRows(size_t(batch->firstRow) + batch->rows);
      for (quint32 i = 0; i < batch->rows; ++i)
        column.setStored(batch->firstRow + i, batch->value(f, i));
      column.makeDateTimes();
    }
    bool freed = false;
    {
      std::lock_guard lock(mutex);
      ++next[h];
      const size_t slowest = *std::min_element(next.begin(), next.end());
      while (firstIndex < slowest) {
        spent.push_back(std::move(batches.front()));
        batches.pop_front();
        ++firstIndex;
        freed = stepperWaits;
      }
    }
    // Waking threads costs more than keeping a column of a batch: only the stepping, and only
    // when it waits.
    if (freed) room.notify_one();
  }
}

RowFetch::RowFetch(std::vector<ColumnPlan> plan) : plan_(std::move(plan)) {
  makeColumns();
}

RowFetch::~RowFetch() {
  if (helpers_) helpers_->stop();
}

void RowFetch::makeColumns() {
  columns_.clear();
  columns_.reserve(plan_.size());
  for (const ColumnPlan& p : plan_) columns_.emplace_back(p.type);
}

void RowFetch::decideTypes(sqlite3_stmt* st) {
  bool decided = false;
  for (ColumnPlan& p : plan_) {
    if (!p.untyped) continue;
    const int storage = sqlite3_column_type(st, p.column);
    p.type = storage == SQLITE_INTEGER ? FieldType::Integer
             : storage == SQLITE_TEXT  ? FieldType::Text
                                       : FieldType::Float;
    decided = true;
  }
  if (decided) makeColumns();
}

void RowFetch::keepRow(sqlite3_stmt* st, quint32 row) {
  for (size_t f = 0; f < plan_.size(); ++f) {
    const ColumnPlan& p = plan_[f];
    const StoredValue stored{st, p.column};
    if (p.decode)
      columns_[f].set(row, p.decode(stored, p.type));
    else
      columns_[f].setStored(row, stored);
  }
}

void RowFetch::take(sqlite3_stmt* st) {
  if (rows_ == 0) decideTypes(st);
  if (batch_) {
    takeIntoBatch(st);
    return;
  }
  keepRow(st, rows_++);
  // Decided once: asking for the cores reads system files.
  if (rows_ != kRowsBeforeHelpers || plan_.size() < 2) return;
  for (const ColumnPlan& p : plan_)
    if (p.decode) return;
  // One core: the stepping would only wait for its helpers.
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2) return;
  const unsigned helpers = std::min({kMostHelpers, cores - 1, unsigned(plan_.size())});
  helpers_ = std::make_unique<Helpers>();
  helpers_->next.assign(helpers, 0);
  for (unsigned h = 0; h < helpers; ++h) {
    // A helper touches nothing of this object once it runs: the stepping thread writes here at
    // every row, and a line of memory read by the helpers would travel between cores each time.
    helpers_->threads.emplace_back([&shared = *helpers_, columns = columns_.data(),
                                    fields = plan_.size(), h,
                                    helpers] { shared.keep(columns, fields, h, helpers); });
  }
  batch_ = std::make_shared<Batch>();
}

void RowFetch::takeIntoBatch(sqlite3_stmt* st) {
  Batch& b = *batch_;
  if (b.rows == 0) {
    b.firstRow = rows_;
    if (b.bits.empty()) {
      b.storage.resize(plan_.size() * kBatchRows);
      b.bits.resize(plan_.size() * kBatchRows);
    }
    b.text.clear();
  }
  for (size_t f = 0; f < plan_.size(); ++f) {
    const ColumnPlan& p = plan_[f];
    const size_t at = f * kBatchRows + b.rows;
    // One lookup of the column: the statement's own sqlite3_column_* would look it up again for
    // the type, the value and the length, which is most of the stepping thread's work. Nothing
    // read here allocates but a text made from a number, read the checked way.
    sqlite3_value* value = sqlite3_column_value(st, p.column);
    // The storage class first: reading the value may convert it.
    const int storage = sqlite3_value_type(value);
    qint64 bits = 0;
    if (storage != SQLITE_NULL) {
      switch (p.type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
          bits = sqlite3_value_int64(value);
          break;
        case FieldType::Float:
          bits = std::bit_cast<qint64>(sqlite3_value_double(value));
          break;
        case FieldType::DateTime:
          if (storage != SQLITE_TEXT) break;
          [[fallthrough]];
        case FieldType::Text: {
          const bool stored = storage == SQLITE_TEXT;
          const auto* t = reinterpret_cast<const char*>(stored ? sqlite3_value_text(value)
                                                               : sqlite3_column_text(st, p.column));
          const int bytes =
              stored ? sqlite3_value_bytes(value) : sqlite3_column_bytes(st, p.column);
          bits = qint64((quint64(b.text.size()) << 32) | quint32(bytes));
          if (t) b.text.append(t, size_t(bytes));
          break;
        }
      }
    }
    // A text made from a number reads as text.
    b.storage[at] =
        quint8(p.type == FieldType::Text && storage != SQLITE_NULL ? SQLITE_TEXT : storage);
    b.bits[at] = bits;
  }
  ++b.rows;
  ++rows_;
  if (b.rows == kBatchRows) handOn();
}

void RowFetch::handOn() {
  Helpers& shared = *helpers_;
  {
    std::unique_lock lock(shared.mutex);
    shared.stepperWaits = true;
    shared.room.wait(lock, [&] { return shared.batches.size() < kBatchesInFlight; });
    shared.stepperWaits = false;
    shared.batches.push_back(std::move(batch_));
    if (!shared.spent.empty()) {
      batch_ = std::move(shared.spent.back());
      shared.spent.pop_back();
    }
  }
  shared.ready.notify_all();
  if (!batch_) batch_ = std::make_shared<Batch>();
  batch_->rows = 0;
}

void RowFetch::finish() {
  if (helpers_) {
    if (batch_ && batch_->rows > 0) handOn();
    batch_.reset();
    helpers_->stop(true);
    helpers_.reset();
    return;
  }
  for (CompactColumn& column : columns_) column.settle();
}

}  // namespace tw::store
