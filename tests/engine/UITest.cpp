/*
 * Drives the UI with simulated pointer and text input in a headless engine and checks clicks,
 * toggles, typed text, scene wiring, layout and hit tests. Most tests use the kHud scene, whose
 * buttons call a UIProbe on the object Game; the probe counts those calls and records what game
 * code sees in Update. The fixture registers the probe before a scene is loaded, since scene
 * wiring is looked up by name at load. Input takes effect only when the engine steps, so a press
 * and its release are each followed by a Step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/ui/InputField.h"
#include "engine/core/MethodRegistry.h"
#include "engine/core/SceneError.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILayout.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Vector2;

// Stands in for game code: counts wired calls and notes, in Update, whether
// the pointer was over the UI on a press.
class UIProbe : public engine::Component {
  GF_COMPONENT(UIProbe)
 public:
  template <class V>
  void Fields(V&) {}
  void OnPlay() { ++plays; }
  void OnSound(bool on) { sound.push_back(on); }
  // Records at the press whether the pointer is over the UI, and at the release how many clicks
  // have been counted already. The second shows whether a click arrives before Update or after it.
  void Update() override {
    if (engine::Input::GetMouseButtonDown())
      pressesOverUI.push_back(engine::UIEventSystem::IsPointerOverUI());
    if (engine::Input::GetMouseButtonUp()) playsSeenAtRelease.push_back(plays);
  }
  int plays = 0;
  std::vector<bool> sound;
  std::vector<bool> pressesOverUI;
  std::vector<int> playsSeenAtRelease;
};
GF_COMPONENT_FIELDS(UIProbe)

// Canvas space is design pixels from the screen centre; with no camera the
// fixture's points are screen pixels, and the screen is the 1080 x 1920 design.
const char* kHud = R"({"objects":[
  {"name":"Game","components":[{"type":"UIProbe"}]},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Play","position":[0,-300,0],"components":[{"type":"RectTransform","size":[400,120]},
      {"type":"Image"},{"type":"Button","onClick":[{"target":"Game","method":"UIProbe.OnPlay"}]}]},
    {"name":"Sound","position":[0,600,0],"components":[{"type":"RectTransform","size":[100,100]},{"type":"Image"},
      {"type":"Toggle","isOn":true,"graphic":"Check","onValueChanged":[{"target":"Game","method":"UIProbe.OnSound"}]}],
      "children":[{"name":"Check","components":[{"type":"RectTransform","size":[80,80]},{"type":"Image","raycastTarget":false}]}]},
    {"name":"Level","position":[0,400,0],"components":[{"type":"RectTransform","size":[500,100]},{"type":"Image"},
      {"type":"InputField","contentType":"IntegerNumber","textComponent":"LevelText","placeholder":"Hint"}],
      "children":[{"name":"LevelText","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},{"type":"Text"}]},
                  {"name":"Hint","components":[{"type":"Text","text":"level"}]}]},
    {"name":"Popup","active":false,"components":[{"type":"FadeGroup"}],"children":[
      {"name":"Dimmer","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},{"type":"Image"}]},
      {"name":"Ok","position":[0,-300,0],"components":[{"type":"RectTransform","size":[200,100]},{"type":"Image"},{"type":"Button"}]}]}
  ]}]})";

class UITest : public gapfill::test::HeadlessFixture {
 protected:
  // Runs before SetUp loads kHud, which names UIProbe and both methods; loading fails on a method
  // that is not registered. The scene writes them with the class name in front, as in
  // "UIProbe.OnPlay".
  UITest() {
    engine::ComponentRegistry::Get().Register<UIProbe>();
    engine::MethodRegistry::Get().Register(&UIProbe::OnPlay, "OnPlay");
    engine::MethodRegistry::Get().Register(&UIProbe::OnSound, "OnSound");
  }
  void SetUp() override { LoadSceneText(kHud); }

  // Moves the origin from the screen centre to the corner by adding half of 1080 x 1920: canvas
  // (0, -300) becomes screen (540, 660). It holds only at the design size.
  static Vector2 Screen(Vector2 canvas) { return {canvas.x + 540, canvas.y + 960}; }
  // Press and release fall in separate frames and may be at different points, which lets a case
  // drag off a button or onto one.
  void Tap(Vector2 down, Vector2 up) {
    Press(Screen(down));
    Step();
    Release(Screen(up));
    Step();
  }
  void Tap(Vector2 at) { Tap(at, at); }

 public:  // for the case tables
  template <class T>
  T* Get(const std::string& name) {
    // Goes through the scene's object list, so hidden objects such as Popup and Ok are found too.
    // The first object with the name is taken, and null is returned when there is none.
    for (auto& o : engine().activeScene()->objects())
      if (o->name == name) return o->GetComponent<T>();
    return nullptr;
  }
  engine::GameObject* Object(const std::string& name) {
    for (auto& o : engine().activeScene()->objects())
      if (o->name == name) return o.get();
    return nullptr;
  }
  // Looked up on each call and not kept, because loading the scene again makes a new probe with
  // its counts at zero.
  UIProbe* probe() { return Get<UIProbe>("Game"); }
};

// One row of the click table: setup changes the freshly loaded scene, then the pointer goes down
// at one point and up at the other.
struct ClickCase {
  const char* what;
  std::function<void(UITest&)> setup;
  Vector2 down, up;
  int plays;  // clicks of Play
  int oks;    // clicks of Ok
};

TEST_F(UITest, PressAndReleaseOverTheSameButtonClicksIt) {
  // Play is 400 x 120 around (0, -300), so it covers x -200 to 200 and y -360 to -240: playEdge is
  // just inside it and away is well below it.
  const Vector2 play{0, -300}, playEdge{190, -250}, away{0, -700};
  const ClickCase cases[] = {
      {"press and release over it", [](UITest&) {}, play, playEdge, 1, 0},
      {"released elsewhere", [](UITest&) {}, play, away, 0, 0},
      {"pressed elsewhere", [](UITest&) {}, away, play, 0, 0},
      {"inactive", [](UITest& t) { t.Object("Play")->SetActive(false); }, play, play, 0, 0},
      {"not interactable", [](UITest& t) { t.Get<engine::Button>("Play")->interactable = false; }, play, play,
       0, 0},
      {"disabled", [](UITest& t) { t.Get<engine::Button>("Play")->SetEnabled(false); }, play, play, 0, 0},
      {"under a shown popup: its button on top takes it",
       [](UITest& t) { t.Object("Popup")->SetActive(true); }, play, play, 0, 1},
      {"popup not interactable: it still shields what is under it",
       [](UITest& t) {
         // With Popup shown, Dimmer covers the whole canvas and Ok lies over Play. Neither button
         // may be clicked: Ok is not interactable through its group, and the popup's images still
         // catch the pointer before Play.
         t.Object("Popup")->SetActive(true);
         t.Get<engine::FadeGroup>("Popup")->interactable = false;
       },
       play, play, 0, 0},
      {"popup not blocking raycasts: the pointer passes through",
       [](UITest& t) {
         // Here the popup's images no longer catch the pointer, so the tap reaches Play although
         // the popup is drawn over it.
         t.Object("Popup")->SetActive(true);
         t.Get<engine::FadeGroup>("Popup")->blocksRaycasts = false;
       },
       play, play, 1, 0},
  };
  for (const ClickCase& c : cases) {
    // Every case starts from an unchanged scene, so what one setup switches off does not carry
    // over to the next.
    LoadSceneText(kHud);
    int oks = 0;
    // kHud wires nothing to Ok, so its clicks are counted by a listener. It has to be added after
    // the load, which replaces the button.
    Get<engine::Button>("Ok")->onClick.AddListener([&] { ++oks; });
    c.setup(*this);
    Tap(c.down, c.up);
    EXPECT_EQ(probe()->plays, c.plays) << c.what;
    EXPECT_EQ(oks, c.oks) << c.what;
  }
}

TEST_F(UITest, GameCodeSeesThePressIsOnTheUIAfterTheClickStep) {
  Tap({0, -300});  // on Play
  Tap({0, -800});  // on nothing
  EXPECT_EQ(probe()->pressesOverUI, (std::vector<bool>{true, false}));
  // The click comes with the release, in the UI step, before game code's Update.
  EXPECT_EQ(probe()->playsSeenAtRelease, (std::vector<int>{1, 1}));
  // Pressed on the Level field and released over nothing: the answer depends on where the press
  // began, not on where the pointer is now.
  Press(Screen({0, 400}));
  Step();
  EXPECT_TRUE(engine().ui().pointerDownOnUI());
  Release(Screen({0, -800}));
  Step();
  EXPECT_TRUE(engine().ui().pointerDownOnUI());  // still, in the release frame
  Step();
  EXPECT_FALSE(engine().ui().pointerDownOnUI());
}

TEST_F(UITest, PressedLookWhileHeldOverIt) {
  auto* play = Get<engine::Button>("Play");
  Press(Screen({0, -300}));
  Step();
  EXPECT_EQ(play->state(), engine::SelectionState::Pressed);
  EXPECT_EQ(play->StateColor(), play->pressedColor);
  // The button is still held down, but the pressed look lasts only while the pointer is over it.
  Move(Screen({0, -700}));
  Step();
  EXPECT_EQ(play->state(), engine::SelectionState::Normal);
  Release(Screen({0, -700}));
  Step();
  // There is no step before the check: state() follows the flag at once.
  play->interactable = false;
  EXPECT_EQ(play->state(), engine::SelectionState::Disabled);
}

TEST_F(UITest, ToggleFlipsAndReportsItsValue) {
  auto* sound = Get<engine::Toggle>("Sound");
  std::vector<bool> heard;
  sound->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  // The toggle's graphic is active only while it is on, so Check follows the value in both
  // directions.
  EXPECT_TRUE(Object("Check")->activeSelf());
  Tap({0, 600});
  EXPECT_FALSE(sound->isOn());
  EXPECT_FALSE(Object("Check")->activeSelf());
  // Still inside the 100 x 100 box around (0, 600). Check lies on top there but is not a raycast
  // target, so Sound takes the tap.
  Tap({30, 620});
  sound->SetIsOn(true);  // unchanged: no report
  // Does change the value, from true to false, but tells no listener, so only the two taps are
  // heard.
  sound->SetIsOnWithoutNotify(false);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(probe()->sound, (std::vector<bool>{false, true}));  // the scene's wired call, with the value
}

TEST_F(UITest, InputFieldTakesTypedTextWhileFocused) {
  auto* field = Get<engine::InputField>("Level");
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  engine().ui().QueueText("9");  // nothing focused: dropped
  Step();
  Tap({0, 400});
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(engine().ui().wantsTextInput());
  // Queued input is applied in order at the next step: "2x4" loses its x and gives 24, "67" makes
  // it 2467, and Backspace leaves 246. Each queued item reports one change, however many
  // characters it holds.
  engine().ui().QueueText("2x4");  // only digits for a whole number
  engine().ui().QueueText("67");
  engine().ui().QueueKey(engine::UIKey::Backspace);
  Step();
  EXPECT_EQ(field->text(), "246");
  EXPECT_EQ(Get<engine::Text>("LevelText")->text, "246");
  // The placeholder is hidden while the field has text.
  EXPECT_FALSE(Object("Hint")->activeSelf());
  engine().ui().QueueKey(engine::UIKey::Return);
  Step();
  EXPECT_FALSE(field->isFocused());
  // Focusing the field again keeps its text, so the "1" typed next is added to it and gives 2461.
  Tap({0, 400});
  engine().ui().QueueText("1");
  Step();
  Tap({0, -800});  // a press elsewhere ends the edit
  EXPECT_FALSE(field->isFocused());
  // The "9" typed without focus does not appear. An edit is reported as ended once for Return and
  // once for the press elsewhere.
  EXPECT_EQ(changes, (std::vector<std::string>{"24", "2467", "246", "2461"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"246", "2461"}));
}

TEST_F(UITest, SceneWiringIsCheckedWhenTheSceneLoads) {
  struct Case {
    const char* onClick;
    const char* error;
  };
  const Case cases[] = {
      {R"([{"target":"Game","method":"UIProbe.Nope"}])", "no method 'UIProbe.Nope' is registered"},
      {R"([{"target":"Canvas","method":"UIProbe.OnPlay"}])", "object 'Canvas' has no UIProbe"},
      {R"([{"target":"Game","method":"UIProbe.OnSound"}])",
       "'UIProbe.OnSound' takes a bool but the event passes nothing"},
      {R"([{"target":"Nobody","method":"UIProbe.OnPlay"}])", "no object 'Nobody' in the file"},
  };
  for (const Case& c : cases) {
    // Only the onClick list differs between cases. Canvas has no UIProbe, which is what the second
    // case relies on.
    const std::string scene = std::string(R"({"objects":[{"name":"Game","components":[{"type":"UIProbe"}]},
      {"name":"Canvas","components":[{"type":"Canvas"},{"type":"Button","onClick":)") +
                              c.onClick + "}]}]}";
    try {
      LoadSceneText(scene, "Wiring");
      // Reached only if the scene loaded without an error, which is a failure for every case.
      ADD_FAILURE() << "loaded: " << c.onClick;
    } catch (const engine::SceneError& e) {
      const std::string what = e.what();
      // The message has to lead to the mistake: object, component, field and the index of the
      // call, counted from 0, come before the reason.
      EXPECT_NE(
          what.find("object 'Canvas': component 'Button': field 'onClick': call 0: " + std::string(c.error)),
          std::string::npos)
          << what;
    }
  }
}

TEST_F(UITest, FixtureTapsUIObjectsByName) {
  EXPECT_TRUE(TapUI("Play"));
  EXPECT_FALSE(TapUI("Ok"));  // its popup is hidden
  EXPECT_EQ(probe()->plays, 1);
}

TEST_F(UITest, CopiedButtonsKeepTheirWiring) {
  // Only the button is copied, and its call must still reach the probe on Game, which lies outside
  // the copy.
  engine::GameObject* copy = engine().Instantiate(Object("Play"), Object("Canvas")->transform());
  // Moved well below the original, which ends at y -360, so the tap at -600 can only hit the copy.
  copy->transform()->SetLocalPosition({0, -600, 0});
  Tap({0, -600});
  EXPECT_EQ(probe()->plays, 1);
}

TEST_F(UITest, LayoutFollowsAnchorsPivotsAndTheScreen) {
  LoadSceneText(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"TopLeft","position":[20,-20,0],"components":[{"type":"RectTransform","size":[200,100],
      "anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1]},{"type":"Image"}]},
    {"name":"Bar","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,0],"size":[-40,80],
      "pivot":[0.5,0]},{"type":"Image"}]},
    {"name":"Big","position":[0,300,0],"scale":[2,2,1],"components":[{"type":"RectTransform","size":[100,100]},
      {"type":"Image"}]}]}]})");
  // The top-left widget spans x 20..220 from the left edge and 20..120 down from the top.
  EXPECT_EQ(engine().ui().Raycast(Screen({-540 + 25, 960 - 25})), Object("TopLeft"));
  // 215 and 95 are just inside the far edges at 220 and 120; the next two points each step over
  // one of them.
  EXPECT_EQ(engine().ui().Raycast(Screen({-540 + 215, 960 - 95})), Object("TopLeft"));
  EXPECT_EQ(engine().ui().Raycast(Screen({-540 + 225, 960 - 95})), nullptr);
  EXPECT_EQ(engine().ui().Raycast(Screen({-540 + 215, 960 - 125})), nullptr);
  // The bar stretches along the bottom with 20 pixels each side.
  EXPECT_EQ(engine().ui().Raycast(Screen({-515, -950})), Object("Bar"));
  // A size of -40 on a stretched axis means 40 less than the parent: 1080 - 40 = 1040, so the bar
  // covers x -520 to 520, and -535 lies in the gap.
  EXPECT_EQ(engine().ui().Raycast(Screen({-535, -950})), nullptr);
  // Scale grows the rectangle about its pivot.
  EXPECT_EQ(engine().ui().Raycast(Screen({90, 390})), Object("Big"));

  // A half-size window: the same design points, at half the pixels.
  engine::Screen::SetSize(540, 960);
  // The centre is now (270, 480), and 45 and 195 pixels stand for 90 and 390 design units, the
  // point in Big tested above.
  EXPECT_EQ(engine().ui().Raycast({270 + 45, 480 + 195}), Object("Big"));
  EXPECT_EQ(engine().ui().Raycast({12, 960 - 12}), Object("TopLeft"));  // the next test's run has the design size
}

TEST_F(UITest, CanvasesStackBySortingOrder) {
  LoadSceneText(R"({"objects":[
    {"name":"Front","components":[{"type":"Canvas","sortingOrder":5}],"children":[
      {"name":"A","components":[{"type":"RectTransform"},{"type":"Image"}]}]},
    {"name":"Back","components":[{"type":"Canvas","sortingOrder":1}],"children":[
      {"name":"B","components":[{"type":"RectTransform","size":[300,300]},{"type":"Image"}]}]}]})");
  EXPECT_EQ(engine().ui().Raycast(Screen({0, 0})), Object("A"));
  // B reaches 150 to each side and A does not reach 120, so the back canvas takes a point that the
  // front one leaves free.
  EXPECT_EQ(engine().ui().Raycast(Screen({120, 0})), Object("B"));
  // Takes effect at the next raycast, without loading the scene again.
  Get<engine::Canvas>("Back")->sortingOrder = 9;
  EXPECT_EQ(engine().ui().Raycast(Screen({0, 0})), Object("B"));
  std::vector<engine::Canvas*> order;
  engine().ui().CanvasesInDrawOrder(order);
  // The lowest sorting order is drawn first: Front has 5 and Back now has 9, so Back ends up on
  // top, in line with the raycast.
  EXPECT_EQ(order, (std::vector<engine::Canvas*>{Get<engine::Canvas>("Front"), Get<engine::Canvas>("Back")}));
}

TEST_F(UITest, LayoutGivesTheFadeOfEachObject) {
  Object("Popup")->SetActive(true);
  Get<engine::FadeGroup>("Popup")->alpha = 0.5f;
  // Starts at a value that no fade gives, so the check fails if Ok is never visited.
  float okAlpha = -1;
  int visited = 0;
  engine::UILayout::Visit(*Get<engine::Canvas>("Canvas"), [&](const engine::UINode& n) {
    ++visited;
    if (n.object->name == "Ok") okAlpha = n.alpha;
  });
  // Ok has no FadeGroup of its own; the 0.5 comes down from Popup.
  EXPECT_FLOAT_EQ(okAlpha, 0.5f);
  // Canvas itself and the nine objects below it. Game is outside the canvas and is not visited.
  EXPECT_EQ(visited, 10);
}

}  // namespace
