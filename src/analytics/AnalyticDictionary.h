// The parameter dictionary of a dictionary event: text keys to values, walked
// in the order the entries were added. Keys are unique.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/AnalyticValue.h"

class AnalyticDictionary {
 public:
  using Entry = std::pair<std::string, AnalyticValue>;

  AnalyticDictionary() = default;
  AnalyticDictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Add(e.first, e.second);
  }
  // A shared dictionary, as events hold their caller's dictionary by reference.
  static std::shared_ptr<AnalyticDictionary> Make(std::initializer_list<Entry> entries = {}) {
    return std::make_shared<AnalyticDictionary>(entries);
  }

  // Throws std::invalid_argument when the key is already there.
  void Add(std::string key, AnalyticValue value);
  bool ContainsKey(const std::string& key) const;
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

using AnalyticDictionaryPtr = std::shared_ptr<AnalyticDictionary>;
