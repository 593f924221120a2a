/*
 * Drives audio sources through scene loading, direct calls and stepped frames, and compares what
 * reaches the recording back end. The fixture's scene starts the looping music on load, as voice
 * #1, while the two other sources wait to be told. In the recorded texts the number after # tells
 * one voice from the next, so a restart shows as a new number. Tests that clear the record first
 * see only what their own calls cause.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::AudioSource;

class AudioSourceTest : public gapfill::test::HeadlessFixture {
 protected:
  void SetUp() override {
    // Sfx and Loop have no clip here, so a test gives them one before it calls Play.
    LoadSceneText(R"({"objects":[
      {"name":"Music","components":[{"type":"AudioSource","clip":"music","loop":true,"volume":0.5}]},
      {"name":"Sfx","components":[{"type":"AudioSource","playOnAwake":false}]},
      {"name":"Loop","components":[{"type":"AudioSource","playOnAwake":false,"loop":true}]}]})");
    // These pointers are borrowed from the scene's objects; once a test destroys an object, its
    // pointer must not be used.
    music = Find("Music")->GetComponent<AudioSource>();
    sfx = Find("Sfx")->GetComponent<AudioSource>();
    loop = Find("Loop")->GetComponent<AudioSource>();
  }
  AudioSource* music = nullptr;
  AudioSource* sfx = nullptr;
  AudioSource* loop = nullptr;
};

TEST_F(AudioSourceTest, PlayOnAwakeLoopsTheMusic) {
  EXPECT_EQ(sounds().Texts(), std::vector<std::string>{"play music loop 0.5 #1"});
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(sfx->isPlaying());
}

TEST_F(AudioSourceTest, ABackEndThatComesLateStartsWhatIsPlayingAndOnlyThat) {
  // Without a back end the sources still keep their playing and paused states, which the late one
  // is then started from.
  engine().SetAudioBackend(nullptr);
  music->Play();
  loop->clip = {"hum"};
  loop->Play();
  loop->Pause();
  sfx->clip = {"click"};
  sfx->Play();
  sfx->Stop();
  // The promise lets the test choose the frame in which the back end becomes ready.
  std::promise<std::unique_ptr<engine::AudioBackend>> made;
  auto late = std::make_unique<engine::RecordingAudioBackend>();
  // Ownership moves into the promise below, so this raw pointer is kept to inspect the back end
  // afterwards.
  engine::RecordingAudioBackend* heard = late.get();
  engine().SetAudioBackendWhenReady(made.get_future());
  // The value is set only later, on this same thread, so a step that waited for the future would
  // hang here.
  Step();
  EXPECT_EQ(engine().audio(), nullptr) << "frames go on while it is made";
  EXPECT_TRUE(music->isPlaying());
  made.set_value(std::move(late));
  Step();
  ASSERT_EQ(engine().audio(), heard);
  EXPECT_EQ(heard->Started(), std::vector<std::string>({"music", "hum"}))
      << "the music and the paused loop start; the stopped effect does not";
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(loop->isPaused());
}

TEST_F(AudioSourceTest, PauseResumeAndStop) {
  sounds().Clear();
  music->Pause();
  EXPECT_FALSE(music->isPlaying());  // a paused source does not count as playing
  EXPECT_TRUE(music->isPaused());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  music->UnPause();  // nothing to resume
  music->Play();     // from the beginning, on a new voice
  EXPECT_EQ(sounds().Texts(), (std::vector<std::string>{"pause music #1", "resume music #1", "stop music #1",
                                                        "play music loop 0.5 #2"}));
}

TEST_F(AudioSourceTest, OneShotsOverlapAndMuteSilences) {
  sounds().Clear();
  engine::AudioClip click{"click"}, boom{"boom"};
  sfx->PlayOneShot(click);
  sfx->PlayOneShot(boom, 0.5f);
  music->SetMute(true);
  music->PlayOneShot(click);  // dropped: the source is muted
  music->SetMute(false);
  // The source's volume multiplies the one-shot's own: 0.4 * 0.5 gives the 0.2 expected last.
  sfx->SetVolume(0.4f);
  sfx->PlayOneShot(click, 0.5f);
  EXPECT_EQ(sounds().Texts(),
            (std::vector<std::string>{"oneshot click 1", "oneshot boom 0.5", "volume music 0 #1",
                                      "volume music 0.5 #1", "oneshot click 0.2"}));
  EXPECT_TRUE(music->isPlaying());  // muted sources go on silently
}

TEST_F(AudioSourceTest, ClipsEndUnlessLooping) {
  sounds().SetClipLength("lose", 1);
  sounds().SetClipLength("bee", 1);
  sfx->clip = {"lose"};
  sfx->Play();
  loop->clip = {"bee"};
  loop->Play();
  // Both clips last one second: at 0.5 s they still run, at 1.1 s the plain one has ended and the
  // looping one goes on.
  StepSeconds(0.5f);
  EXPECT_TRUE(sfx->isPlaying());
  StepSeconds(0.6f);
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  loop->Stop();
  EXPECT_FALSE(loop->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStops) {
  sounds().Clear();
  music->gameObject()->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  music->gameObject()->SetActive(true);  // plays on awake again
  loop->clip = {"bee"};
  loop->Play();
  // The step after this lets the destruction take effect before the record is read.
  engine().Destroy(Find("Loop"));
  Step();
  EXPECT_EQ(sounds().Texts(), (std::vector<std::string>{"stop music #1", "play music loop 0.5 #2",
                                                        "play bee loop 1 #3", "stop bee #3"}));
}

}  // namespace
