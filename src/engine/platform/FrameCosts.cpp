/*
 * Gathers frame costs for one scene at a time and condenses them into a log line, flushing the old
 * samples before the new scene's name is stored, because the summary reads that name.
 */
#include "engine/platform/FrameCosts.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

void FrameCosts::Add(const std::string& scene, double ms) {
  if (scene != scene_) {
    Report();
    scene_ = scene;
  }
  ms_.push_back(ms);
}

std::string FrameCosts::Summary() const {
  if (ms_.empty()) return {};
  std::vector<double> sorted = ms_;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  // Integer division picks the index: 812 frames give 812 * 99 / 100 = 803, counted from 0.
  const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  char text[200];
  std::snprintf(text, sizeof text, ": %zu, median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms", sorted.size(),
                median, p99, sorted.back());
  return "Frames of " + scene_ + text;
}

void FrameCosts::Report() {
  if (ms_.empty()) return;
  Log::Info(Summary());
  ms_.clear();
}

}  // namespace engine
