/*
 * Builds the skeletons of the three characters and the bee in code: bones, the sprites hung on
 * them, and animation clips. Character lays out the bones in the order of the Bone enum, and
 * CharacterClips addresses them by those numbers, so the three characters share one set of clips.
 * Swing and Line make the timelines, the first as a sampled sine, the second from given keys. The
 * bee has its own bones and clips, numbered separately.
 */
#include "content/GameSkeletons.h"

#include <cmath>
#include <string>

namespace content {
using namespace engine;
namespace {

using P = BoneProperty;

// The values are indices into the bones list that Character fills, so both must keep the same
// order. kExtra and kExtra2 exist only on the dog, as its tail and ear.
enum Bone { kRoot, kHip, kBody, kHead, kArmBack, kArmFront, kLegBack, kLegFront, kExtra, kExtra2 };

SkeletonTimeline Line(int bone, P property, std::vector<SkeletonKey> keys) {
  return {bone, property, std::move(keys)};
}

// A smooth swing between -amp and +amp (plus `mid`), `cycles` times over the
// clip, as enough keys that linear steps between them look round.
SkeletonTimeline Swing(int bone, P property, float duration, float amp, float cycles = 1, float phase = 0,
                       float mid = 0) {
  std::vector<SkeletonKey> keys;
  // Twelve steps a cycle, plus the closing key: one cycle gives 13 keys, two give 25. The product
  // must reach at least 1, as the key times are divided by it.
  const int steps = static_cast<int>(12 * cycles);
  for (int i = 0; i <= steps; ++i) {
    const float t = duration * static_cast<float>(i) / static_cast<float>(steps);
    // Phase counts in whole turns, so 0.5 starts in the opposite half of the swing. With whole
    // cycles the last key equals the first, and the clip can repeat without a jump.
    keys.push_back({t, mid + amp * std::sin(6.2831853f * (cycles * t / duration + phase))});
  }
  return {bone, property, std::move(keys)};
}

std::vector<SkeletonClip> CharacterClips() {
  std::vector<SkeletonClip> c;
  // ScaleY swings around a mid of 1, from 0.975 to 1.025, a slight breathing; a mid of 0 would
  // flatten the body.
  c.push_back({"idle",
               1.6f,
               {Swing(kBody, P::ScaleY, 1.6f, 0.025f, 1, 0, 1), Swing(kHead, P::Rotation, 1.6f, 3),
                Swing(kArmBack, P::Rotation, 1.6f, 4), Swing(kArmFront, P::Rotation, 1.6f, -4)}});
  // The head holds 12 from 0.5 to 1.1 s and -10 from 1.4 to 2.0 s, then returns to its starting 0.
  c.push_back(
      {"idle2",
       2.4f,
       {Line(kHead, P::Rotation, {{0, 0}, {0.5f, 12}, {1.1f, 12}, {1.4f, -10}, {2.0f, -10}, {2.4f, 0}}),
        Swing(kBody, P::ScaleY, 2.4f, 0.02f, 1, 0, 1)}});
  c.push_back({"idle3",
               1.0f,
               {Swing(kArmFront, P::Rotation, 1.0f, 25, 2, 0, 40),
                Swing(kArmBack, P::Rotation, 1.0f, 20, 2, 0.5f, 30), Swing(kHead, P::Rotation, 1.0f, 4, 1)}});
  // Mid equals amplitude for the hip, so it moves between 0 and 0.08 and does not dip below its
  // rest height.
  c.push_back({"idle_rush",
               0.4f,
               {Swing(kHip, P::Y, 0.4f, 0.04f, 1, 0, 0.04f), Swing(kArmBack, P::Rotation, 0.4f, 12),
                Swing(kArmFront, P::Rotation, 0.4f, -12), Line(kBody, P::Rotation, {{0, -6}})}});
  // Each arm swings against the leg of its own side. The hip bobs twice per stride, and its phase
  // of 0.25 puts the top, 0.06, at time 0 as the legs pass each other; at 0.15 s the legs are
  // widest apart and the hip is back at 0.
  c.push_back({"move",
               0.6f,
               {Swing(kLegBack, P::Rotation, 0.6f, 25), Swing(kLegFront, P::Rotation, 0.6f, -25),
                Swing(kArmBack, P::Rotation, 0.6f, -20), Swing(kArmFront, P::Rotation, 0.6f, 20),
                Swing(kHip, P::Y, 0.6f, 0.03f, 2, 0.25f, 0.03f)}});
  c.push_back({"move_rush",
               0.4f,
               {Swing(kLegBack, P::Rotation, 0.4f, 40), Swing(kLegFront, P::Rotation, 0.4f, -40),
                Swing(kArmBack, P::Rotation, 0.4f, -45), Swing(kArmFront, P::Rotation, 0.4f, 45),
                Swing(kHip, P::Y, 0.4f, 0.05f, 2, 0.25f, 0.05f), Line(kBody, P::Rotation, {{0, -10}})}});
  // Lines with a single key set a fixed pose, here a bent body and lowered arms, while the head
  // alone shakes between -25 and -5.
  c.push_back({"lose",
               1.0f,
               {Line(kBody, P::Rotation, {{0, 10}}), Swing(kHead, P::Rotation, 1.0f, 10, 2, 0, -15),
                Line(kArmBack, P::Rotation, {{0, 15}}), Line(kArmFront, P::Rotation, {{0, -15}})}});
  c.push_back({"lose2",
               0.5f,
               {Swing(kHead, P::Rotation, 0.5f, 6, 2, 0, -20), Swing(kHip, P::Y, 0.5f, 0.02f, 2),
                Line(kArmFront, P::Rotation, {{0, 150}}), Line(kArmBack, P::Rotation, {{0, -150}})}});
  // Turning the root tips the whole figure over, since the other bones descend from it; the Y
  // value lifts it along with the turn.
  c.push_back({"lose_loop",
               1.2f,
               {Line(kRoot, P::Rotation, {{0, 80}}), Line(kRoot, P::Y, {{0, 0.25f}}),
                Swing(kHead, P::Rotation, 1.2f, 12), Swing(kLegFront, P::Rotation, 1.2f, 8, 2)}});
  // One hop: the hip peaks at 0.4 after 0.35 s, lands at 0.55 s and rests until the end at 0.7 s.
  c.push_back({"win",
               0.7f,
               {Line(kHip, P::Y, {{0, 0}, {0.2f, 0.35f}, {0.35f, 0.4f}, {0.55f, 0}, {0.7f, 0}}),
                Line(kArmBack, P::Rotation, {{0, 150}}), Line(kArmFront, P::Rotation, {{0, -150}}),
                Line(kLegFront, P::Rotation, {{0, 0}, {0.3f, 20}, {0.55f, 0}})}});
  // Opposite mids and a phase of 0.5 make the arms mirror images: when the back one is at 170, the
  // front one is at -170.
  c.push_back({"win2",
               0.8f,
               {Swing(kBody, P::Rotation, 0.8f, 10), Swing(kArmBack, P::Rotation, 0.8f, 30, 1, 0, 140),
                Swing(kArmFront, P::Rotation, 0.8f, 30, 1, 0.5f, -140),
                Swing(kHip, P::Y, 0.8f, 0.05f, 2, 0, 0.05f)}});
  return c;
}

SkeletonData Character(const std::string& theme) {
  SkeletonData s;
  s.name = theme;
  s.bones = {{"root", -1, {0, 0}},
             // The root is where the feet touch the ground: the legs (0.56 long,
             // hung 0.22 below their bones) end exactly at it.
             {"hip", kRoot, {0, 0.45f}},
             {"body", kHip, {0, 0}},
             {"head", kBody, {0, 0.82f}},
             {"armBack", kBody, {0.16f, 0.7f}},
             {"armFront", kBody, {-0.16f, 0.7f}},
             {"legBack", kHip, {0.12f, 0.05f}},
             {"legFront", kHip, {-0.12f, 0.05f}}};
  const Sprite arm{theme + "_arm"}, leg{theme + "_leg"};
  // Places the sprite's centre 0.22 below its bone. For a leg that is 0.45 + 0.05 - 0.22 = 0.28
  // above the root, half the leg's length, so the foot reaches 0.
  const Vector2 hang{0, -0.22f};
  auto part = [&](int bone, const std::string& sprite, Vector2 offset, float rotation = 0) {
    s.parts.push_back({bone, Sprite{sprite}, offset, rotation, {}, {}});
  };
  // Parts are listed from the back limbs to the front arm, with body and head between them; keep
  // that order when adding one.
  part(kArmBack, arm.name, hang);
  part(kLegBack, leg.name, hang);
  if (theme == "dog") {
    // Becomes index 8, kExtra, because exactly eight bones precede it. The ear added further down
    // then gets index 9, kExtra2.
    s.bones.push_back({"tail", kBody, {-0.3f, 0.25f}});
    part(kExtra, "dog_tail", {-0.18f, 0.06f}, 20);
    s.animations = CharacterClips();
    // Each clip gets a tail swing over its own duration, two wags each time: 0.2 s a wag in
    // move_rush, 1.2 s in idle2.
    for (SkeletonClip& clip : s.animations)
      clip.timelines.push_back(Swing(kExtra, P::Rotation, clip.duration, 18, 2));
  } else {
    s.animations = CharacterClips();
  }
  part(kBody, theme + "_body", {0, 0.36f});
  part(kLegFront, leg.name, hang);
  part(kHead, theme + "_head", {0, 0.3f});
  if (theme == "dog") {
    s.bones.push_back({"ear", kHead, {-0.12f, 0.5f}});
    part(kExtra2, "dog_ear", {0, -0.15f}, -15);
  } else if (theme == "grandma") {
    part(kHead, "grandma_bun", {0, 0.72f});
  } else {
    part(kHead, "mario_cap", {0.05f, 0.68f});
  }
  part(kArmFront, arm.name, hang);
  return s;
}

SkeletonData Bee() {
  SkeletonData s;
  s.name = "bee";
  // Plain numbers, not the Bone enum: 1 is the body and 2 and 3 are the wings. The wings are
  // children of the body and follow its bobbing and lunging.
  s.bones = {{"root", -1, {0, 0}},
             {"body", 0, {0, 0}},
             {"wingBack", 1, {0.05f, 0.3f}},
             {"wingFront", 1, {-0.1f, 0.3f}}};
  s.parts = {{2, Sprite{"bee_wing"}, {0, 0.1f}, 15, {}, {}},
             {1, Sprite{"bee_body"}, {0, 0}, 0, {}, {}},
             {3, Sprite{"bee_wing"}, {0, 0.1f}, -15, {}, {}}};
  auto flap = [](float duration, float cycles) {
    // Wing height runs from 0.1 to 1.1, so it does not reach 0 or turn over. The half-turn phase
    // raises one wing while the other falls.
    return std::vector<SkeletonTimeline>{Swing(2, P::ScaleY, duration, 0.5f, cycles, 0, 0.6f),
                                         Swing(3, P::ScaleY, duration, 0.5f, cycles, 0.5f, 0.6f)};
  };
  SkeletonClip idle{"BeeIdle", 1.0f, flap(1.0f, 12)};
  idle.timelines.push_back(Swing(1, P::Y, 1.0f, 0.08f));
  // Ten flaps in 0.5 s make 20 a second, against 12 in BeeIdle.
  SkeletonClip attack{"BeeAttack", 0.5f, flap(0.5f, 10)};
  attack.timelines.push_back(Swing(1, P::X, 0.5f, 0.3f));
  attack.timelines.push_back(Swing(1, P::Rotation, 0.5f, 20, 2));
  s.animations = {idle, attack};
  return s;
}

}  // namespace

std::vector<SkeletonData> GameSkeletons() {
  return {Character("dog"), Character("grandma"), Character("mario"), Bee()};
}

}  // namespace content
