// What the window's frames cost, scene by scene: the time from the start of
// a frame to its picture presented, without the wait for the next one. Told
// in the log when the scene changes and when the run ends, as
// "Frames of Level3: 812, median 0.62 ms, 99th percentile 1.10 ms, slowest 9.80 ms".
#pragma once
#include <string>
#include <vector>

namespace engine {

class FrameCosts {
 public:
  // One frame of `scene` that cost `ms`; a new scene reports the last one's frames first.
  void Add(const std::string& scene, double ms);
  // Reports the frames not reported yet.
  void Report();
  // The line Report would log; empty without frames.
  std::string Summary() const;

 private:
  std::string scene_;
  std::vector<double> ms_;
};

}  // namespace engine
