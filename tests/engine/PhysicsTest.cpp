// 2D physics as the game uses it: point casts under the pointer and the block
// cells, trigger contacts of the character's sensor whatever the body types,
// the character's body turning dynamic, and block cells breaking apart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::BoxCollider2D;
using engine::ForceMode2D;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Vector2;
using nlohmann::json;

// Records the trigger contacts its object is told about; can hide the touched
// object, as the level controller hides the break-point marker.
class TriggerProbe : public engine::Component {
  GF_COMPONENT(TriggerProbe)
 public:
  // Set from the scene text, since the handler may fire before a test could reach the component.
  bool hideOther = false;
  std::vector<std::string> touched;
  template <class V>
  void Fields(V& v) {
    v("hideOther", hideOther);
  }
  void OnTriggerEnter2D(engine::Collider2D* other) override {
    // Records the name of the touched collider's object, not that of a parent carrying the body.
    touched.push_back(other->name());
    // Deactivates the other object from inside the callback, while contacts are still being
    // reported.
    if (hideOther) other->gameObject()->SetActive(false);
  }
};
GF_COMPONENT_FIELDS(TriggerProbe)

json Box(const std::string& name, float x, float y, json collider = json::object(),
         json extra = json::object()) {
  // Callers pass only the collider fields that differ from the defaults; the type is filled in
  // here. An untouched box is 1 by 1, solid and centred on its object.
  collider["type"] = "BoxCollider2D";
  json o = {{"name", name}, {"position", {x, y, 0}}, {"components", json::array({collider})}};
  // Applied last, so an extra key replaces a default. Front uses this to override its position
  // with one at z = -1.
  for (auto& [k, v] : extra.items()) o[k] = v;
  return o;
}

// A list, even of one object: `{body}` would copy the object under some compilers.
json Scene(std::vector<json> objects) { return {{"objects", json(std::move(objects))}}; }

class PhysicsTest : public gapfill::test::HeadlessFixture {
 protected:
  PhysicsTest() { engine::ComponentRegistry::Get().Register<TriggerProbe>(); }
  // Each load replaces the previous scene, which lets looped cases reuse the same object names.
  void Load(const json& scene) { LoadSceneText(scene.dump()); }
  // With the default zero direction this asks what lies at a point, and distance plays no part. A
  // miss gives an empty string.
  std::string HitName(Vector2 origin, Vector2 dir = {0, 0}, float distance = Physics2D::kInfinity) {
    auto hit = Physics2D::Raycast(origin, dir, distance);
    return hit ? hit.gameObject()->name : "";
  }
  template <class T>
  T* Get(const std::string& object) {
    auto* go = Find(object);
    // Records a failure yet still returns null, so the caller decides how to go on. Find skips
    // inactive objects, so asking for a hidden one fails here.
    EXPECT_NE(go, nullptr) << object;
    return go ? go->GetComponent<T>() : nullptr;
  }
  size_t Touches(const std::string& object) {
    auto* p = Get<TriggerProbe>(object);
    // A missing probe counts as no touches, so the comparison fails instead of crashing.
    return p ? p->touched.size() : 0;
  }
  // There is no null check, so the named object must exist and be active.
  engine::Transform* T(const std::string& object) { return Find(object)->transform(); }
};

json PointScene() {
  // The groups stand 5 apart on the x axis, so a point cast meets only the box or pair its case is
  // about.
  json objects = json::array({
      Box("Ground", 0, 0, {{"size", {4, 1}}}),
      Box("Cell", 5, 0, {{"isTrigger", true}}),
      Box("Off", 10, 0, {{"enabled", false}}),
      Box("Hidden", 15, 0, {}, {{"active", false}}),
      {{"name", "HiddenParent"}, {"active", false}, {"children", {Box("Child", 20, 0)}}},
      Box("Offset", 25, 0, {{"offset", {1, 0}}}),
      Box("Turned", 30, 0, {{"size", {2, 0.2}}}, {{"rotation", 45}}),
      Box("Scaled", 35, 0, {}, {{"scale", {3, 1, 1}}}),
      // Nearer the camera (smaller z) wins, though listed first.
      Box("Front", 40, 0, {{"isTrigger", true}}, {{"position", {40, 0, -1}}}),
      Box("Back", 40, 0, {{"isTrigger", true}}),
      // Same z: the one listed (created) last wins, as a block cell over a hold cell.
      Box("Hold", 45, 0, {{"isTrigger", true}}),
      Box("BlockCell", 45, 0, {{"isTrigger", true}}),
  });
  return Scene(objects);
}

TEST_F(PhysicsTest, RaycastFindsWhatThePlayerWouldPoint) {
  Load(PointScene());
  Step();
  struct Case {
    const char* what;
    Vector2 origin, dir;
    // Limits a ray's reach; the point cases leave it infinite.
    float distance;
    std::string expected;
    float expectedDistance;
  };
  const float inf = Physics2D::kInfinity;
  // The turned box is 2 long and 0.2 thick. A point (0.6, 0.6) from its centre lies on the 45
  // degree axis, 0.85 along a half length of 1, while (0.6, 0) is 0.42 off the axis against a half
  // thickness of 0.1. The trigger ray starts at 4.4 with direction (2, 0) and reaches the edge at
  // 4.5 after 0.1, so distances are in world units whatever the direction's length.
  const Case cases[] = {
      {"solid collider under the point", {0, 0}, {0, 0}, inf, "Ground", 0},
      {"on the solid's edge", {2, 0.5f}, {0, 0}, inf, "Ground", 0},
      {"trigger under the point", {5.3f, -0.4f}, {0, 0}, inf, "Cell", 0},
      {"empty space", {7, 0}, {0, 0}, inf, "", 0},
      {"switched-off collider", {10, 0}, {0, 0}, inf, "", 0},
      {"inactive object", {15, 0}, {0, 0}, inf, "", 0},
      {"object under an inactive parent", {20, 0}, {0, 0}, inf, "", 0},
      {"inside the offset box", {26.2f, 0}, {0, 0}, inf, "Offset", 0},
      {"where the box would be without offset", {25, 0}, {0, 0}, inf, "", 0},
      {"along a turned box", {30.6f, 0.6f}, {0, 0}, inf, "Turned", 0},
      {"beside a turned box", {30.6f, 0}, {0, 0}, inf, "", 0},
      {"inside the scaled box", {36.3f, 0}, {0, 0}, inf, "Scaled", 0},
      {"nearer the camera wins", {40, 0}, {0, 0}, inf, "Front", 0},
      {"created last wins at equal z", {45, 0}, {0, 0}, inf, "BlockCell", 0},
      {"ray meets a solid", {-10, 0}, {1, 0}, inf, "Ground", 8},
      {"ray meets a trigger", {4.4f, 0}, {2, 0}, inf, "Cell", 0.1f},
      {"ray starting inside", {0, 0}, {1, 0}, inf, "Ground", 0},
      {"ray too short", {-10, 0}, {1, 0}, 7.9f, "", 0},
      {"ray passing switched-off and hidden ones", {8, 0}, {1, 0}, 9, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = Physics2D::Raycast(c.origin, c.dir, c.distance);
    EXPECT_EQ(hit ? hit.gameObject()->name : "", c.expected);
    // Misses have no meaningful distance, so it is compared only on a hit.
    if (hit) {
      EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
    }
  }
  auto all = Physics2D::OverlapPointAll({45, 0});
  ASSERT_EQ(all.size(), 2u);
  // The topmost collider comes first, matching the one a single point query returns.
  EXPECT_EQ(all[0]->name(), "BlockCell");
  EXPECT_EQ(all[1]->name(), "Hold");
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0})->name(), "Cell");
}

TEST_F(PhysicsTest, ACopyMadeAtRunTimeLiesOverTheScenery) {
  Load(Scene({Box("Hold", 0, 0, {{"isTrigger", true}}), Box("Cell", 9, 9, {{"isTrigger", true}})}));
  auto* copy = engine().Instantiate(Find("Cell"));
  copy->transform()->SetLocalPosition({0, 0, 0});
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), copy->GetComponent<BoxCollider2D>());
  EXPECT_EQ(HitName({9, 9}), "Cell");
}

TEST_F(PhysicsTest, ABoxWithoutAreaHasNoShapeUntilItGrows) {
  // Blocks scale in from nothing at the level start.
  Load(Scene({Box("Cell", 0, 0, {{"isTrigger", true}}, {{"scale", {0, 0, 1}}})}));
  Step();
  EXPECT_EQ(HitName({0, 0}), "");
  T("Cell")->SetLocalScale({1, 1, 1});
  Step();
  EXPECT_EQ(HitName({0.45f, 0.45f}), "Cell");
}

// The moving side: a root carrying the body (and a probe), with the collider on a child.
json Mover(const std::string& body, bool trigger) {
  json root = {
      {"name", "Mover"}, {"position", {3, 0, 0}}, {"components", json::array({{{"type", "TriggerProbe"}}})}};
  // An empty string means no Rigidbody2D at all, which differs from a static one.
  if (!body.empty()) {
    // Without gravity a dynamic mover stays level with the target, so x alone decides whether they
    // overlap.
    json rb = {{"type", "Rigidbody2D"}, {"gravityScale", 0}};
    // Maps to the numbers a scene file stores: 0 dynamic, 1 kinematic, 2 static.
    rb["bodyType"] = body == "dynamic" ? 0 : body == "kinematic" ? 1 : 2;
    root["components"].push_back(rb);
  }
  json sensor = Box("Sensor", 0, 0, {{"isTrigger", trigger}});
  // Must stay second in the list, because AHandlerMayHideWhatItTouched reaches the probe as
  // component 1.
  sensor["components"].push_back({{"type", "TriggerProbe"}});
  root["children"] = json::array({sensor});
  return root;
}

json Target(bool trigger) {
  // Carries no body in any case, so the variation comes from the mover and the two trigger flags.
  json t = Box("Target", 5, 0, {{"isTrigger", trigger}});
  t["components"].push_back({{"type", "TriggerProbe"}});
  return t;
}

TEST_F(PhysicsTest, ATriggerContactIsReportedOncePerStartWhateverTheBodies) {
  struct Case {
    const char* what;
    std::string body;  // on the mover's root; "" for none
    bool moverTrigger, targetTrigger;
  };
  const Case cases[] = {
      {"kinematic sensor, static trigger", "kinematic", true, true},
      {"kinematic solid, static trigger", "kinematic", false, true},
      {"kinematic sensor, static solid", "kinematic", true, false},
      {"static body sensor, static trigger", "static", true, true},
      {"no body at all (moved scenery)", "", true, true},
      {"dynamic body without gravity, static trigger", "dynamic", false, true},
  };
  // Mover x positions (the target sits at 5, both boxes 1 wide) and the
  // contacts started so far: apart, edges touching, in, deeper, through, out, in again.
  const float xs[] = {3, 4, 4.5f, 4.7f, 5, 6.5f, 5.2f};
  const size_t starts[] = {0, 0, 1, 1, 1, 1, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Scene({Mover(c.body, c.moverTrigger), Target(c.targetTrigger)}));
    for (size_t i = 0; i < std::size(xs); ++i) {
      T("Mover")->SetLocalPosition({xs[i], 0, 0});
      Step();
      SCOPED_TRACE("x = " + std::to_string(xs[i]));
      EXPECT_EQ(Touches("Sensor"), starts[i]);
      EXPECT_EQ(Touches("Target"), starts[i]);
      EXPECT_EQ(Touches("Mover"), c.body.empty() ? 0 : starts[i]);  // the object carrying the body hears too
    }
    EXPECT_EQ(Get<TriggerProbe>("Sensor")->touched.at(0), "Target");
    EXPECT_EQ(Get<TriggerProbe>("Target")->touched.at(0), "Sensor");
    if (!c.body.empty()) {
      EXPECT_EQ(Get<TriggerProbe>("Mover")->touched, Get<TriggerProbe>("Sensor")->touched);
    }
  }
}

TEST_F(PhysicsTest, ASwitchedOffColliderMakesNoContactsAndStartsAgainWhenBack) {
  Load(Scene({Mover("kinematic", true), Target(true)}));
  T("Mover")->SetLocalPosition({4.5f, 0, 0});
  Step(3);
  ASSERT_EQ(Touches("Target"), 1u);

  auto* target = Get<BoxCollider2D>("Target");
  target->SetEnabled(false);
  Step(3);
  EXPECT_EQ(HitName({5.4f, 0}), "");
  EXPECT_FALSE(Get<BoxCollider2D>("Sensor")->IsTouching(target));
  target->SetEnabled(true);
  Step(3);
  EXPECT_EQ(Touches("Target"), 2u);
  EXPECT_EQ(Touches("Sensor"), 2u);

  engine::GameObject* targetObject = Find("Target");
  targetObject->SetActive(false);
  Step(3);
  EXPECT_EQ(HitName({5.4f, 0}), "");
  targetObject->SetActive(true);
  Step(3);
  EXPECT_EQ(Touches("Target"), 3u);
  EXPECT_EQ(Touches("Sensor"), 3u);
}

TEST_F(PhysicsTest, AHandlerMayHideWhatItTouched) {
  // The character stops at the break-point marker and hides it, so it stops it only once.
  json character = Mover("kinematic", true);
  character["children"][0]["components"][1]["hideOther"] = true;
  Load(Scene({character, Box("BreakPoint", 5, 0, {{"isTrigger", true}})}));
  for (float x = 3; x < 7; x += 0.1f) {
    T("Mover")->SetLocalPosition({x, 0, 0});
    Step();
  }
  EXPECT_EQ(Get<TriggerProbe>("Sensor")->touched, std::vector<std::string>{"BreakPoint"});
  EXPECT_EQ(Find("BreakPoint"), nullptr);  // hidden
  EXPECT_EQ(HitName({5, 0}), "");
}

TEST_F(PhysicsTest, TheCharactersBodyTurnedDynamicFallsAndLandsOnSolidGround) {
  json character = Box("Character", 0, 5);
  character["components"].push_back({{"type", "Rigidbody2D"}, {"bodyType", 1}});
  Load(Scene({character, Box("Ground", 0, 0, {{"size", {10, 1}}})}));
  Step(30);
  EXPECT_FLOAT_EQ(T("Character")->position().y, 5);  // kinematic: no fall while it walks

  // A change of type on a live body must take effect without recreating it.
  Get<Rigidbody2D>("Character")->bodyType = RigidbodyType2D::Dynamic;
  StepSeconds(0.5f);
  // Half a second of free fall covers 9.81 * 0.25 / 2, about 1.23, which puts the body near 3.77.
  EXPECT_LT(T("Character")->position().y, 4);
  EXPECT_NEAR(Get<Rigidbody2D>("Character")->velocity().y, -9.81f * 0.5f, 0.2f);
  StepSeconds(2);
  // The character's half height of 0.5 rests on that top, so its centre comes to 1.
  EXPECT_NEAR(T("Character")->position().y, 1.0f, 0.05f);  // resting on the ground's top at 0.5
  EXPECT_NEAR(Get<Rigidbody2D>("Character")->velocity().y, 0, 0.05f);
}

TEST_F(PhysicsTest, ForceAndTorqueChangeTheVelocities) {
  struct Case {
    const char* what;
    bool torque;
    ForceMode2D mode;
    Vector2 amount;              // x is the torque
    float vx, degreesPerSecond;  // after one step of 1/60 s
  };
  // Mass 2, a unit box: inertia 2 * (1 + 1) / 12 = 1/3.
  const float dt = 1.0f / 60, rad = 57.29578f;
  // A force of 10 on mass 2 accelerates at 5, so one step adds 5/60, about 0.083; an impulse of 4
  // adds 2 at once. A torque of 3 over inertia 1/3 gives 9 radians per second squared, about 8.6
  // degrees per second after one step, and an angular impulse of 1 gives 3 radians, about 172
  // degrees, per second.
  const Case cases[] = {
      {"force for one step", false, ForceMode2D::Force, {10, 0}, 10 / 2.0f * dt, 0},
      {"impulse", false, ForceMode2D::Impulse, {4, 0}, 2, 0},
      {"torque for one step", true, ForceMode2D::Force, {3, 0}, 0, 3 * 3 * dt * rad},
      {"angular impulse", true, ForceMode2D::Impulse, {1, 0}, 0, 3 * rad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json body = Box("Body", 0, 0);
    body["components"].push_back({{"type", "Rigidbody2D"}, {"gravityScale", 0}, {"mass", 2}});
    Load(Scene({body}));
    Step();
    auto* rb = Get<Rigidbody2D>("Body");
    if (c.torque)
      rb->AddTorque(c.amount.x, c.mode);
    else
      rb->AddForce(c.amount, c.mode);
    // The amount is applied during this step, so the velocities are read after it.
    Step();
    EXPECT_NEAR(rb->velocity().x, c.vx, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity(), c.degreesPerSecond, 1e-2f);
    StepSeconds(1);
    // The body drives its transform.
    EXPECT_NEAR(T("Body")->position().x, c.vx * (1 + dt), 1e-2f);
    EXPECT_NEAR(T("Body")->rotation(), c.degreesPerSecond * (1 + dt), 0.1f);
  }
}

TEST_F(PhysicsTest, AKinematicBodyWithAVelocityMovesItsTransform) {
  json body = Box("Body", 0, 0);
  body["components"].push_back({{"type", "Rigidbody2D"}, {"bodyType", 1}});
  Load(Scene({body}));
  // Set before the first Step, so the value has to survive until the simulation picks it up.
  Get<Rigidbody2D>("Body")->SetVelocity({2, 0});
  StepSeconds(1);
  // A kinematic body ignores gravity, so it covers 2 units in the second and y stays at 0.
  EXPECT_NEAR(T("Body")->position().x, 2, 1e-3f);
  EXPECT_NEAR(T("Body")->position().y, 0, 1e-6f);
}

TEST_F(PhysicsTest, AColliderFollowsItsParentsMoveScaleAndTurn) {
  for (const char* body : {"", "kinematic"}) {
    SCOPED_TRACE(std::string("parent body: ") + (*body ? body : "none"));
    json parent = {{"name", "Parent"}, {"children", {Box("Cell", 1, 0, {{"isTrigger", true}})}}};
    if (*body) parent["components"] = json::array({{{"type", "Rigidbody2D"}, {"bodyType", 1}}});
    Load(Scene({parent}));
    Step();
    EXPECT_EQ(HitName({1, 0}), "Cell");

    T("Parent")->SetLocalPosition({10, 0, 0});
    Step();
    EXPECT_EQ(HitName({1, 0}), "");
    EXPECT_EQ(HitName({11, 0}), "Cell");

    T("Parent")->SetLocalScale({2, 2, 1});  // the cell now spans 11..13
    Step();
    EXPECT_EQ(HitName({12.9f, 0.9f}), "Cell");
    EXPECT_EQ(HitName({10.9f, 0}), "");

    T("Parent")->SetLocalRotation(90);  // the cell swings up to (10, 2)
    Step();
    EXPECT_EQ(HitName({10, 2.9f}), "Cell");
    EXPECT_EQ(HitName({12, 0}), "");

    // Its own size and offset, with no transform moving.
    auto* box = Get<BoxCollider2D>("Cell");
    box->SetSize({1, 3});  // 2 by 6 after the scale, turned to lie along x: 7..13 by 1..3
    Step();
    EXPECT_EQ(HitName({12.9f, 2.9f}), "Cell");
    box->SetOffset({0, -4});  // 8 along x after the scale and the turn: 15..21
    Step();
    EXPECT_EQ(HitName({12.9f, 2.9f}), "");
    EXPECT_EQ(HitName({18, 2.9f}), "Cell");

    // Switched off while its parent moves, and on again: it is told of moves as before.
    box->SetEnabled(false);
    T("Parent")->SetLocalPosition({20, 0, 0});
    Step();
    box->SetEnabled(true);
    Step();
    EXPECT_EQ(HitName({28, 2.9f}), "Cell");
    T("Parent")->SetLocalPosition({30, 0, 0});
    Step();
    EXPECT_EQ(HitName({28, 2.9f}), "");
    EXPECT_EQ(HitName({38, 2.9f}), "Cell");
  }
}

TEST_F(PhysicsTest, BlockCellsBreakApartAndTumbleOntoTheGround) {
  // Block.FallAnim: each cell becomes solid, gets its own dynamic body, a torque and a push.
  Load(Scene({{{"name", "Block"},
               {"position", {0, 3, 0}},
               {"children", {Box("A", 0, 0, {{"isTrigger", true}}), Box("B", 1, 0, {{"isTrigger", true}})}}},
              Box("Ground", 0, 0, {{"size", {20, 1}}})}));
  Step();
  for (const char* name : {"A", "B"}) {
    Get<BoxCollider2D>(name)->SetTrigger(false);
    auto* rb = Find(name)->AddComponent<Rigidbody2D>();
    rb->AddTorque(20);
    rb->AddForce({5, 2.5f});
  }
  Step(5);
  EXPECT_NE(T("A")->rotation(), 0);
  StepSeconds(3);
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(T(name)->position().y, 0.9f);  // on the ground, not through it
    EXPECT_LT(T(name)->position().y, 1.3f);
    EXPECT_FALSE(Get<Rigidbody2D>(name)->IsAwake() && Get<Rigidbody2D>(name)->velocity().Magnitude() > 0.1f);
  }
}

TEST_F(PhysicsTest, ABodyAddedRemovedOrGainedByReparentingCarriesItsColliders) {
  Load(Scene({{{"name", "Parent"}, {"position", {0, 10, 0}}, {"children", {Box("Cell", 1, 0)}}},
              Box("Loose", 20, 0, {{"isTrigger", true}})}));
  auto* rb = Find("Parent")->AddComponent<Rigidbody2D>();
  StepSeconds(0.5f);
  const float y = T("Cell")->position().y;
  EXPECT_LT(y, 9);  // the child's collider fell with the parent's new body
  EXPECT_EQ(HitName({1, y}), "Cell");

  engine().Destroy(rb);
  Step();  // gone at the end of this frame
  const float restY = T("Cell")->position().y;
  StepSeconds(0.5f);
  EXPECT_EQ(T("Cell")->position().y, restY);  // static again
  EXPECT_EQ(HitName({1, restY}), "Cell");

  auto* carrier = engine().CreateGameObject("Carrier");
  carrier->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  T("Loose")->SetParent(carrier->transform(), true);
  Step();
  carrier->transform()->SetLocalPosition({0, 30, 0});
  Step();
  EXPECT_EQ(HitName({20, 30}), "Loose");
  EXPECT_EQ(Get<BoxCollider2D>("Loose")->attachedRigidbody(), carrier->GetComponent<Rigidbody2D>());

  auto* holder = engine().CreateGameObject("Holder", carrier->transform());
  T("Loose")->SetParent(holder->transform(), true);
  Step();
  EXPECT_EQ(Get<BoxCollider2D>("Loose")->attachedRigidbody(), carrier->GetComponent<Rigidbody2D>());
  holder->transform()->SetParent(nullptr, true);
  Step();
  EXPECT_EQ(Get<BoxCollider2D>("Loose")->attachedRigidbody(), nullptr);
  carrier->transform()->SetLocalPosition({0, 0, 0});
  Step();
  EXPECT_EQ(HitName({20, 30}), "Loose");  // left behind
}

TEST_F(PhysicsTest, GravityIsSettable) {
  json body = Box("Body", 0, 0);
  // No type or gravity scale is given, so the test relies on the defaults: a dynamic body with
  // full gravity.
  body["components"].push_back({{"type", "Rigidbody2D"}});
  Load(Scene({body}));
  EXPECT_NEAR(Physics2D::gravity().y, -9.81f, 1e-6f);
  // Changed after the scene was loaded, so the running simulation has to pick it up.
  Physics2D::SetGravity({0, 5});
  StepSeconds(1);
  EXPECT_NEAR(Get<Rigidbody2D>("Body")->velocity().y, 5, 1e-3f);
  // Upward gravity of 5 for one second from rest gives a rise of about 2.5.
  EXPECT_GT(T("Body")->position().y, 2);
}

}  // namespace

// A window's frame paced at 60 a second lasts a little longer than 1/60 s;
// it is one step like a headless frame, and long frames are cut into steps
// of about 1/60 s.
TEST(PhysicsSubsteps, FollowTheFrameLengthWithSomeSlackForPacing) {
  struct Case {
    float dt;
    int steps;
  };
  for (const Case c : {Case{0, 1},
                       {1.0f / 120, 1},
                       {1.0f / 60, 1},
                       {1.0f / 60 + 0.0002f, 1},
                       {0.018f, 1},
                       {1.0f / 30, 2},
                       {0.05f, 3},
                       {0.1f, 6},
                       {1.0f, 8}})
    EXPECT_EQ(engine::PhysicsWorld::SubstepsFor(c.dt), c.steps) << c.dt;
}
