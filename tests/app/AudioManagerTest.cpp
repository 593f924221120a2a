#include <gtest/gtest.h>

#include "app/AudioManager.h"
#include "app/PlayerDataService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "support/AppFixture.h"

namespace {

using Kind = engine::AudioCall::Kind;

// The sound manager as the start-up scene carries it: music, effects and the
// looping source, with the seven effect clips in order.
constexpr const char* kScene = R"({"objects":[
  {"name":"Audio","components":[{"type":"AudioManager","bgM":"Music","sfx":"Sfx","soundLoop":"Loop",
    "clips":["click","teris","lose","win","hit","bee","boom"]}],
   "children":[
    {"name":"Music","components":[{"type":"AudioSource","clip":"music","loop":true,"playOnAwake":false}]},
    {"name":"Sfx","components":[{"type":"AudioSource","playOnAwake":false}]},
    {"name":"Loop","components":[{"type":"AudioSource","loop":true,"playOnAwake":false}]}]}]})";

class AudioManagerTest : public gapfill::test::AppFixture {
 protected:
  // The scene's sources have playOnAwake false, so music that plays after this step was started by
  // the manager and not by the scene.
  void Open() {
    LoadSceneText(kScene);
    Step();
  }
  engine::AudioSource* Source(const char* name) { return Find(name)->GetComponent<engine::AudioSource>(); }
};

TEST_F(AudioManagerTest, MusicStartsWithSoundOnAndEffectsPlayTheirClip) {
  Open();
  EXPECT_TRUE(Source("Music")->isPlaying());
  AudioManager::PlaySFX(SoundFx::boom);
  AudioManager::PlaySFX(SoundFx::button_click);
  EXPECT_EQ(audio().Count(Kind::PlayOneShot, "boom"), 1);
  EXPECT_EQ(audio().Count(Kind::PlayOneShot, "click"), 1);

  AudioManager::PlayLoop(SoundFx::bee);
  EXPECT_TRUE(Source("Loop")->isPlaying());
  // The Loop source has no clip in the scene, so the name bee shows that PlayLoop gave it one.
  EXPECT_EQ(Source("Loop")->clip.name, "bee");
  AudioManager::StopLoop();  // as every level start does
  EXPECT_FALSE(Source("Loop")->isPlaying());
}

TEST_F(AudioManagerTest, NothingStartsWhileSoundIsOff) {
  PlayerDataService::Instance()->enableSound = false;
  Open();
  AudioManager::PlaySFX(SoundFx::win);
  AudioManager::PlayLoop(SoundFx::bee);
  EXPECT_TRUE(audio().Started().empty());
  EXPECT_FALSE(Source("Music")->isPlaying());
}

// Sound off silences every source: the music and the looping effect (the
// bee's buzz after a lost Dog level kept playing); sound on brings both back.
// A level start stops the loop whatever the switch, so a loop paused by it
// does not come back in the next level.
TEST_F(AudioManagerTest, TheSoundSwitchPausesAndStartsTheMusicAndTheLoop) {
  Open();
  AudioManager::PlayLoop(SoundFx::bee);
  PlayerDataService::Instance()->enableSound = false;
  AudioManager::Instance()->SoundSettingChange();
  EXPECT_TRUE(Source("Music")->isPaused());
  EXPECT_TRUE(Source("Loop")->isPaused()) << "the buzz goes quiet";

  PlayerDataService::Instance()->enableSound = true;
  AudioManager::Instance()->SoundSettingChange();
  EXPECT_TRUE(Source("Music")->isPlaying());
  EXPECT_TRUE(Source("Loop")->isPlaying());

  PlayerDataService::Instance()->enableSound = false;
  AudioManager::Instance()->SoundSettingChange();
  AudioManager::StopLoop();
  EXPECT_FALSE(Source("Loop")->isPlaying());
  EXPECT_FALSE(Source("Loop")->isPaused()) << "stopped, not held";
  PlayerDataService::Instance()->enableSound = true;
  AudioManager::Instance()->SoundSettingChange();
  EXPECT_FALSE(Source("Loop")->isPlaying()) << "a stopped loop stays stopped";
}

// Here the music has not been started yet, so the call that resumes a paused source must also
// start a fresh one.
TEST_F(AudioManagerTest, SoundOffAtStartThenOnStartsTheMusic) {
  PlayerDataService::Instance()->enableSound = false;
  Open();
  PlayerDataService::Instance()->enableSound = true;
  AudioManager::Instance()->SoundSettingChange();
  EXPECT_TRUE(Source("Music")->isPlaying());
}

// Without a manager the static calls have to return quietly instead of using a missing instance.
TEST_F(AudioManagerTest, EffectsBeforeTheManagerExistsAreSkipped) {
  LoadSceneText(R"({"objects":[]})");
  AudioManager::PlaySFX(SoundFx::boom);
  AudioManager::PlayLoop(SoundFx::bee);
  AudioManager::StopLoop();
  EXPECT_TRUE(audio().calls().empty());
}

}  // namespace
