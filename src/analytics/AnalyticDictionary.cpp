/*
 * Appends entries after a linear search for the key, which keeps insertion order; a duplicate
 * throws before the dictionary is changed.
 */
#include "analytics/AnalyticDictionary.h"

#include <algorithm>
#include <stdexcept>

void AnalyticDictionary::Add(std::string key, AnalyticValue value) {
  if (ContainsKey(key))
    throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  entries_.emplace_back(std::move(key), std::move(value));
}

bool AnalyticDictionary::ContainsKey(const std::string& key) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
}
