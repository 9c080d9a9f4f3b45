#pragma once

#include <QtGlobal>
#include <unordered_map>
#include <vector>

namespace tw::store {

// Values made from a column's distinct values (codes 1 and up) as they are first asked for:
// most of a long result's distinct values are never shown. A few are kept by code; once many
// are asked for (a report reading every row), every code has a place.
template <typename T>
class MadeCache {
 public:
  template <typename Make>
  const T& get(quint32 code, size_t codes, Make make) {
    if (all_.empty()) {
      if (auto it = few_.find(code); it != few_.end()) return it->second;
      // An entry of the map costs about what three places in the table do.
      if (few_.size() < kFew || few_.size() * 3 < codes)
        return few_.emplace(code, make()).first->second;
      grow(codes);
      for (auto& [c, value] : few_) {
        all_[c - 1] = std::move(value);
        made_[c - 1] = true;
      }
      std::unordered_map<quint32, T>().swap(few_);
    }
    if (all_.size() < codes) grow(codes);
    if (!made_[code - 1]) {
      all_[code - 1] = make();
      made_[code - 1] = true;
    }
    return all_[code - 1];
  }

  void clear() {
    std::unordered_map<quint32, T>().swap(few_);
    std::vector<T>().swap(all_);
    std::vector<bool>().swap(made_);
  }

 private:
  static constexpr size_t kFew = 64;

  void grow(size_t codes) {
    all_.resize(codes);
    made_.resize(codes, false);
  }

  std::unordered_map<quint32, T> few_;
  std::vector<T> all_;
  std::vector<bool> made_;
};

}  // namespace tw::store
