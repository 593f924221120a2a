#include "app/AutoPlayer.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/UILocator.h"
#include "engine/ui/FadeGroup.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "sdk/AdNetwork.h"

namespace {

// A block grows to full size over 0.5 s once picked up; the drop is aimed
// after that, so the cells lie where the player sees them.
constexpr float kGrowSeconds = 0.55f;
constexpr int kDragFrames = 12;
// Longer than any level, walk-ins, ads and popups included: the game is stuck.
constexpr float kStuckSeconds = 300;
// Past the ad manager's wait for a rewarded ad (up to 5 s).
constexpr float kRetapSeconds = 7;
constexpr float kOfflineSeconds = 10;
constexpr int kMaxAttempts = 3;
constexpr int kUndoAfterRefused = 6;
constexpr int kUndosPerAttempt = 12;
constexpr int kSolvedRetries = 3;
constexpr const char* kHudRestart = "RestartButton";
constexpr const char* kHudSkip = "SkipButton";
constexpr const char* kPopupSkip = "FailSkipButton";

bool Showing(const engine::Ref<engine::FadeGroup>& popup) {
  return popup && popup->gameObject()->activeInHierarchy() && popup->alpha >= 0.999f;
}

}  // namespace

AutoPlayer::AutoPlayer(AutoplayOptions options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err), rng_(options.seed) {}

float AutoPlayer::Now() const { return engine::Time::unscaledTime(); }

void AutoPlayer::Begin(engine::Engine& engine) {
  engine_ = &engine;
  PlayerDataService::Instance()->SetLevel(options_.first);
}

void AutoPlayer::Finish(bool ok, const std::string& why) {
  if (!why.empty()) err_ << "autoplay: " << why << "\n";
  std::ostringstream summary;
  summary << "autoplay: levels " << options_.first << "-" << options_.last << ", " << attempts_
          << (attempts_ == 1 ? " attempt, " : " attempts, ") << won_ << " won, " << lost_ << " lost, "
          << skipped_ << " skipped";
  char played[64];
  std::snprintf(played, sizeof played, "; %lld frames (%.0f s of game time)",
                static_cast<long long>(engine_ ? engine_->frameCount() : 0), static_cast<double>(Now()));
  summary << played;
  if (gaveUp_)
    summary << "; gave up at level " << level_ << " after " << lostInRow_ << " attempts lost in a row";
  if (!notWon_.empty()) {
    summary << "; not won: level" << (notWon_.size() == 1 ? "" : "s");
    for (size_t i = 0; i < notWon_.size(); ++i) summary << (i == 0 ? " " : ", ") << notWon_[i];
  }
  out_ << summary.str() << "\n";
  const bool allWon = notWon_.empty() && skipped_ == 0;
  exitCode_ = ok && (options_.policy == AutoplayOptions::Policy::Random || allWon) ? 0 : 1;
  phase_ = Phase::Done;
}

void AutoPlayer::PointerTo(engine::Vector3 world, bool press, bool release) {
  pointerWorld_ = world;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Vector3 s = cam->WorldToScreenPoint(world);
  const engine::Vector2 screen{s.x, s.y};
  engine::Input& input = engine_->input();
  input.QueueMove(screen);
  if (press) input.QueuePress(screen);
  if (release) input.QueueRelease(screen);
}

bool AutoPlayer::TapNow(const std::string& button) {
  const auto at = engine::UILocator::ScreenCentreOf(*engine_, button);
  if (!at) return false;
  engine_->input().QueuePress(*at);
  engine_->input().QueueRelease(*at);
  return true;
}

void AutoPlayer::Tap(const std::string& button) {
  if (!TapNow(button)) return;
  tapped_ = button;
  phase_ = Phase::Tapped;
  phaseSince_ = Now();
}

void AutoPlayer::StartAttempt(GameManager& gm) {
  gm_.Reset(&gm);
  UIManager* ui = UIManager::Instance();
  const int level = ui ? ui->LevelInPlay() : PlayerDataService::Instance()->currentLevel;
  if (level != level_) attemptOfLevel_ = 0;
  level_ = level;
  ++attemptOfLevel_;
  ++attempts_;
  nextDrop_ = 0;
  refusedInRow_ = 0;
  undos_ = 0;
  tapped_.clear();
  plan_ = {};
  if (options_.policy == AutoplayOptions::Policy::Solve) {
    plan_ = LevelSolver::Solve(gm);  // one plan is all it needs: the first winning set
    if (!plan_.winnable())
      err_ << "autoplay: level " << level_ << " has no winning sequence"
           << (plan_.problem.empty() ? "" : ": " + plan_.problem) << "\n";
  }
  phase_ = Phase::Think;
}

bool AutoPlayer::PlanSolved(Move& move) {
  if (nextDrop_ >= plan_.drops.size()) return false;
  const LevelDrop& drop = plan_.drops[nextDrop_++];
  HoldManager* hold = gm_->hold.get();
  if (!hold || drop.tile >= static_cast<int>(hold->tiles.size()) || !hold->tiles[drop.tile]) return false;
  move.block.Reset(drop.block);
  move.cell = drop.anchorCell;
  move.target = hold->tiles[drop.tile]->transform()->position();
  return true;
}

bool AutoPlayer::PlanRandom(GameManager& gm, Move& move) {
  // Half the drops go to a place the game takes, so attempts come to an end.
  if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0) {
    const std::vector<LevelDrop> valid = LevelSolver::ValidDrops(gm);
    if (valid.empty()) {
      refusedInRow_ = kUndoAfterRefused;  // a dead end: undo
      return false;
    }
    const LevelDrop& d = valid[std::uniform_int_distribution<size_t>(0, valid.size() - 1)(rng_)];
    move.block.Reset(d.block);
    move.cell = d.anchorCell;
    move.target = gm.hold->tiles[d.tile]->transform()->position();
    return true;
  }
  std::vector<Block*> free;
  for (const auto& b : gm.blocks)
    if (b && !b->Mapped) free.push_back(b.get());
  HoldManager* hold = gm.hold.get();
  if (free.empty() || !hold || hold->tiles.empty()) return false;
  Block* b = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(rng_)];
  const int cells = b->transform()->childCount();
  if (cells == 0) return false;
  move.block.Reset(b);
  move.cell = std::uniform_int_distribution<int>(0, cells - 1)(rng_);
  // Over a free hold cell most of the time, now and then a cell or two beside it.
  std::vector<HoldTile*> open;
  for (const auto& t : hold->tiles)
    if (t && !t->ConntectedBlock) open.push_back(t.get());
  if (open.empty()) return false;
  HoldTile* tile = open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(rng_)];
  move.target = tile->transform()->position();
  if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0) {
    move.target.x += static_cast<float>(std::uniform_int_distribution<int>(-2, 2)(rng_)) * hold->margin.x;
    move.target.y += static_cast<float>(std::uniform_int_distribution<int>(-2, 2)(rng_)) * hold->margin.y;
  }
  return true;
}

void AutoPlayer::Think(GameManager& gm) {
  UIManager* hud = UIManager::Instance();
  if (gm.completeState || gm.isEndGame) {
    phase_ = Phase::Outcome;
    return;
  }
  if (!gm.GameStart() || (hud && hud->Pause.IsHeld())) return;
  if (options_.policy == AutoplayOptions::Policy::Random && !gm.addedBlocks.empty()) {
    // Undo now and then, and always after a run of refused drops; give the
    // attempt up (restart, or skip after the last) when undoing gets nowhere.
    const bool stuck = refusedInRow_ >= kUndoAfterRefused;
    if (stuck && undos_ >= kUndosPerAttempt) {
      Report(false);
      if (!GivesUp()) Retry(kHudRestart, kHudSkip);
      return;
    }
    if (stuck || std::uniform_int_distribution<int>(0, 9)(rng_) == 0) {
      refusedInRow_ = 0;
      if (TapNow("UndoButton")) ++undos_;
      return;
    }
  }
  Move move;
  const bool planned =
      options_.policy == AutoplayOptions::Policy::Solve ? PlanSolved(move) : PlanRandom(gm, move);
  if (!planned || !move.block) return;
  engine::Transform* root = move.block->transform();
  if (move.cell >= root->childCount()) return;
  move_ = move;
  PointerTo(root->GetChild(move.cell)->position(), true, false);
  phase_ = Phase::Press;
  phaseSince_ = Now();
}

bool AutoPlayer::AfterFrame(engine::Engine& engine) {
  engine_ = &engine;
  if (phase_ == Phase::Done) return false;
  UIManager* hud = UIManager::Instance();
  GameManager* gm = gm_.get();
  if (gm && (phase_ != Phase::Outcome && phase_ != Phase::Tapped)) {
    playTime_ = gm->playTime;
    boosters_ = gm->boosterCount;
  }
  // Offline with the remote switch internet_connection on, the game waits
  // behind the no-internet popup for as long as the network is away.
  if (hud && hud->noInternetPopup && hud->noInternetPopup->gameObject()->activeInHierarchy()) {
    if (offlineSince_ < 0) offlineSince_ = Now();
    if (Now() - offlineSince_ > kOfflineSeconds) {
      Finish(false, "the game waits behind the no-internet popup at level " + std::to_string(level_) +
                        " (the network is off and the remote switch internet_connection is on)");
      return false;
    }
  } else {
    offlineSince_ = -1;
  }
  // Taps and drops that change nothing are not progress: only a drop the
  // game takes, an attempt's end and the next attempt's start are.
  if (Now() - progressSince_ > kStuckSeconds) {
    Finish(false, "stuck at level " + std::to_string(level_) + " (no progress for " +
                      std::to_string(static_cast<int>(kStuckSeconds)) + " s)");
    return false;
  }

  switch (phase_) {
    case Phase::WaitLevel: {
      GameManager* found = engine.FindObjectOfType<GameManager>();
      if (!found || found == gm || !found->GameStart()) break;
      if (PlayerDataService::Instance()->currentLevel > options_.last) {
        Finish(true, "");
        return false;
      }
      StartAttempt(*found);
      phaseSince_ = progressSince_ = Now();
      break;
    }
    case Phase::Think:
      if (!gm) {
        phase_ = Phase::WaitLevel;
        break;
      }
      Think(*gm);
      break;
    case Phase::Press:
      dragFrames_ = 0;
      phase_ = Phase::Drag;
      [[fallthrough]];
    case Phase::Drag: {
      Block* b = move_.block.get();
      if (gm && gm->isEndGame) {
        // Time ran out while the block was held: the game takes no more input.
        PointerTo(pointerWorld_, false, true);
        phase_ = Phase::Outcome;
        break;
      }
      if (!gm || !b || gm->block.get() != b) {
        // The press picked nothing up (paused, or the level ended): let go.
        PointerTo(pointerWorld_, false, true);
        phase_ = Phase::Judge;
        break;
      }
      engine::Transform* root = b->transform();
      engine::Transform* cell = root->GetChild(move_.cell);
      ++dragFrames_;
      if (options_.drop == AutoplayOptions::Drop::Quick) {
        // Straight to the place the cell takes at full size, and let go next frame.
        const engine::Vector3 fullSize = root->position() + cell->localPosition();
        PointerTo(pointerWorld_ + (move_.target - fullSize), false, false);
        phase_ = Phase::Release;
        break;
      }
      // Where the pointer must be for the held cell to lie over the target.
      const engine::Vector3 aim = pointerWorld_ + (move_.target - cell->position());
      if (dragFrames_ < kDragFrames) {
        const float k = static_cast<float>(dragFrames_) / kDragFrames;
        PointerTo(pointerWorld_ + (aim - pointerWorld_) * k, false, false);
      } else if (options_.policy == AutoplayOptions::Policy::Solve && Now() - phaseSince_ < kGrowSeconds) {
        // Random drops need no aim; solved ones wait for the block's full size.
        PointerTo(aim, false, false);
      } else {
        PointerTo(aim, false, false);
        phase_ = Phase::Release;
      }
      break;
    }
    case Phase::Release:
      PointerTo(pointerWorld_, false, true);
      phase_ = Phase::Judge;
      break;
    case Phase::Judge:
      if (gm && gm->isEndGame) {
        phase_ = Phase::Outcome;
        break;
      }
      if (gm && gm->block) break;  // the release has not reached the game yet
      if (move_.block && move_.block->Mapped) {
        refusedInRow_ = 0;
        progressSince_ = Now();
      } else {
        ++refusedInRow_;
      }
      if (options_.policy == AutoplayOptions::Policy::Solve && move_.block && !move_.block->Mapped) {
        // A press that missed a moving block (the tutorial glides it) is made
        // again; a refused aim is reported.
        err_ << "autoplay: level " << level_ << ": the drop of " << move_.block->name() << " was refused\n";
        if (refusedInRow_ <= kSolvedRetries) --nextDrop_;
      }
      phase_ = Phase::Think;
      phaseSince_ = Now();
      break;
    case Phase::Outcome:
      Outcome(gm);
      break;
    case Phase::Tapped:
      // The tap did its work once the level is gone; tap again if nothing
      // happened (a rewarded ad that was not ready) and no ad has the screen.
      if (!gm) {
        phase_ = Phase::WaitLevel;
        phaseSince_ = Now();
      } else if (tapped_ == kHudRestart && hud && (Showing(hud->winPopup) || Showing(hud->failPopup))) {
        // The level ended as the attempt was given up: the HUD's button lies
        // under the popup now, so the popup is answered instead.
        phase_ = Phase::Outcome;
      } else if (Now() - phaseSince_ > kRetapSeconds && !sdk::AdNetwork::Showing() &&
                 !(hud && hud->Pause.IsHeld())) {
        Tap(tapped_);
      }
      break;
    case Phase::Done:
      return false;
  }
  return phase_ != Phase::Done;
}

void AutoPlayer::Report(bool win) {
  progressSince_ = Now();
  char line[96];
  std::snprintf(line, sizeof line, "level %d: %s (play %.1f s, boosters %d)", level_, win ? "won" : "lost",
                static_cast<double>(playTime_), boosters_);
  out_ << line << std::endl;  // a long run shows its progress
  if (win) {
    ++won_;
    lostInRow_ = 0;
    return;
  }
  ++lost_;
  ++lostInRow_;
  if (options_.policy == AutoplayOptions::Policy::Solve || attemptOfLevel_ >= kMaxAttempts)
    notWon_.push_back(level_);
}

// The attempt is over without a win (lost, or given up): try again, or skip
// the level after the last attempt. A level is counted skipped once, though
// its fail popup may come up after the HUD's skip was tapped.
void AutoPlayer::Retry(const char* retryButton, const char* skipButton) {
  if (attemptOfLevel_ < kMaxAttempts) {
    Tap(retryButton);
    return;
  }
  if (tapped_ != kHudSkip && tapped_ != kPopupSkip) ++skipped_;
  Tap(skipButton);
}

void AutoPlayer::Outcome(GameManager* gm) {
  UIManager* hud = UIManager::Instance();
  if (!hud || !gm) return;
  const bool win = Showing(hud->winPopup), lose = Showing(hud->failPopup);
  if (!win && !lose) return;
  if (tapped_.empty()) Report(win);
  if (win)
    Tap("NextButton");
  else if (options_.policy == AutoplayOptions::Policy::Solve)
    Finish(false, "level " + std::to_string(level_) + " was lost with the solver's sequence");
  else if (!GivesUp())
    Retry("TryAgainButton", kPopupSkip);
}

bool AutoPlayer::GivesUp() {
  if (options_.giveUp <= 0 || lostInRow_ < options_.giveUp) return false;
  gaveUp_ = true;
  Finish(true, "");
  return true;
}
