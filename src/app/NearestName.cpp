/*
 * Tries the typed text as a beginning first, then compares edit counts under a limit that grows
 * with its length.
 */
#include "app/NearestName.h"

#include <algorithm>

namespace {

// Edits from `a` to `b`, a swap of neighbours counting as one (the optimal
// string alignment distance).
size_t Edits(std::string_view a, std::string_view b) {
  // d[i][j] holds the edits from the first i letters of a to the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string NearestName(std::string_view typed, const std::vector<std::string>& names) {
  if (typed.size() >= 3) {
    for (const std::string& name : names)
      if (name.size() > typed.size() && name.compare(0, typed.size(), typed) == 0) return name;
  }
  std::string best;
  // Starts one above the limit because the test below is strict: six typed letters give 3, so two
  // edits pass and three do not; on a tie the earlier name stays.
  size_t bestEdits = std::max<size_t>(1, typed.size() / 3) + 1;
  for (const std::string& name : names) {
    const size_t edits = Edits(typed, name);
    if (edits < bestEdits) {
      best = name;
      bestEdits = edits;
    }
  }
  return best;
}
