// The built-in player: plays a range of levels of the whole game, from the
// start-up scene on, through pointer input only, as a person would: it presses
// on a block, drags it and lets go over its place, taps the popups' buttons and
// waits while ads have the screen. One line an attempt, a summary at the end.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

#include "app/FrameDriver.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/LevelSolver.h"

class Block;
class GameManager;

struct AutoplayOptions {
  enum class Policy { Solve, Random };
  // Settled: each block is carried to its place and let go once it has grown
  // to full size. Quick: it is let go the frame after it reaches its place,
  // while it still grows, as a flick on a phone does.
  enum class Drop { Settled, Quick };
  int first = 1, last = 50;
  Policy policy = Policy::Solve;
  Drop drop = Drop::Settled;
  uint64_t seed = 1;  // the random policy's own draws
  // Quits the game after this many attempts lost in a row, as a player who
  // gives up does (0: never).
  int giveUp = 0;
};

class AutoPlayer : public FrameDriver {
 public:
  AutoPlayer(AutoplayOptions options, std::ostream& out, std::ostream& err);

  void Begin(engine::Engine& engine) override;
  bool AfterFrame(engine::Engine& engine) override;
  int ExitCode() const override { return exitCode_; }

 private:
  enum class Phase { WaitLevel, Think, Press, Drag, Release, Judge, Outcome, Tapped, Done };
  // A drop being made: the block, the cell held and where that cell must land.
  struct Move {
    engine::Ref<Block> block;
    int cell = 0;
    engine::Vector3 target;
  };

  void StartAttempt(GameManager& gm);
  void Think(GameManager& gm);
  bool PlanSolved(Move& move);
  bool PlanRandom(GameManager& gm, Move& move);
  void Outcome(GameManager* gm);
  void Report(bool win);
  // After a lost attempt: true when the player gives up here (the run ends).
  bool GivesUp();
  void Retry(const char* retryButton, const char* skipButton);
  // Taps a button of the HUD or a popup; false when it is not on the screen.
  bool TapNow(const std::string& button);
  // Taps a popup's button and waits for it to take effect.
  void Tap(const std::string& button);
  void Finish(bool ok, const std::string& why);
  void PointerTo(engine::Vector3 world, bool press, bool release);
  float Now() const;

  AutoplayOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  engine::Engine* engine_ = nullptr;
  std::mt19937_64 rng_;
  Phase phase_ = Phase::WaitLevel;
  float phaseSince_ = 0;
  float progressSince_ = 0;
  float offlineSince_ = -1;
  int exitCode_ = 1;

  engine::Ref<GameManager> gm_;
  int level_ = 0;
  int attemptOfLevel_ = 0;
  float playTime_ = 0;
  int boosters_ = 0;
  LevelSolution plan_;
  size_t nextDrop_ = 0;
  Move move_;
  engine::Vector3 pointerWorld_;
  int dragFrames_ = 0;
  int refusedInRow_ = 0;
  int undos_ = 0;
  std::string tapped_;

  int attempts_ = 0, won_ = 0, lost_ = 0, skipped_ = 0;
  int lostInRow_ = 0;
  bool gaveUp_ = false;
  std::vector<int> notWon_;
};
