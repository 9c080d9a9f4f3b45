#pragma once

#include <QtGlobal>
#include <unordered_map>
#include <vector>

namespace tw::store {

// Values made from a column's distinct values (codes 1 and up) as they are first asked for:
// most of a long result's distinct values are never shown. A few are kept by code; once many
// are asked for (a report reading every row), every code has a place. Make is called as
// make(code).
template <typename T>
class MadeCache {
 public:
  template <typename Make>
  const T& get(quint32 code, size_t codes, Make make) {
    // A column of a few distinct values (a register, a tax letter) goes to the table at once: it
    // costs no more than the map would, and is read faster.
    if (all_.empty() && codes > kFew) {
      if (auto it = few_.find(code); it != few_.end()) return it->second;
      // An entry of the map costs about what three places in the table do.
      if (few_.size() < kFew || few_.size() * 3 < codes)
        return few_.emplace(code, make(code)).first->second;
    }
    toTable(codes);
    if (!made_[code - 1]) {
      all_[code - 1] = make(code);
      made_[code - 1] = true;
    }
    return all_[code - 1];
  }

  // Every code up to codes made now, for a result a report is likely to read in full. Codes made
  // by an earlier call are not looked at again.
  template <typename Make>
  void makeAll(size_t codes, Make make) {
    toTable(codes);
    for (; madeUpTo_ < codes; ++madeUpTo_) {
      if (made_[madeUpTo_]) continue;
      all_[madeUpTo_] = make(quint32(madeUpTo_ + 1));
      made_[madeUpTo_] = true;
    }
  }

  void clear() {
    std::unordered_map<quint32, T>().swap(few_);
    std::vector<T>().swap(all_);
    std::vector<bool>().swap(made_);
    madeUpTo_ = 0;
  }

 private:
  static constexpr size_t kFew = 64;

  void toTable(size_t codes) {
    if (all_.size() < codes) {
      all_.resize(codes);
      made_.resize(codes, false);
    }
    if (few_.empty()) return;
    for (auto& [c, value] : few_) {
      all_[c - 1] = std::move(value);
      made_[c - 1] = true;
    }
    std::unordered_map<quint32, T>().swap(few_);
  }

  std::unordered_map<quint32, T> few_;
  std::vector<T> all_;
  std::vector<bool> made_;
  size_t madeUpTo_ = 0;
};

}  // namespace tw::store
