/*
 * Exercises the object model through JSON scenes: lifecycle hooks, hierarchy, transforms, loading,
 * copying and scene changes. A test loads a scene, changes objects through the engine, and
 * advances frames with Step, since destruction and scene switches are checked only after the frame
 * ends. Probe components carry fields of several kinds and report their hooks to a file-wide
 * journal pointer, which the fixture aims at its own vector for the length of one test. Most
 * expectations compare that vector, or objects looked up by name, with literal values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "support/HeadlessFixture.h"

namespace {

// Null except while an ObjectModelTest exists; it borrows that fixture's vector and owns nothing.
std::vector<std::string>* journal = nullptr;

// Writes every hook it receives to the journal, prefixed with its object's name.
class Probe : public engine::Component {
  GF_COMPONENT(Probe)
 public:
  int count = 0;
  float speed = 1;
  std::string label;
  engine::Vector2 margin;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> peer;
  std::vector<engine::Ref<Probe>> peers;

  // The strings are the keys a scene's JSON uses; a key not listed here is rejected as an unknown
  // field, as the 'cuont' case expects.
  template <class V>
  void Fields(V& v) {
    v("count", count);
    v("speed", speed);
    v("label", label);
    v("margin", margin);
    v("target", target);
    v("peer", peer);
    v("peers", peers);
  }
  // The null check lets a Probe outlive the fixture's vector: a hook arriving after the journal is
  // cleared is dropped.
  void Note(const char* hook) {
    if (journal) journal->push_back(name() + "." + hook);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};
GF_COMPONENT_FIELDS(Probe)

class ObjectModelTest : public gapfill::test::HeadlessFixture {
 protected:
  ObjectModelTest() {
    // Must come before any scene text naming "Probe" is loaded, or the type is unknown. It runs
    // again for each test, because gtest builds a new fixture every time.
    engine::ComponentRegistry::Get().Register<Probe>();
    journal = &hooks;
  }
  // Runs before the base fixture is torn down, when hooks is already gone, so components destroyed
  // there cannot write to a dead vector.
  ~ObjectModelTest() override { journal = nullptr; }
  std::vector<std::string> hooks;
};

TEST_F(ObjectModelTest, LifecycleHooksRunInOrder) {
  LoadSceneText(R"({"objects":[{"name":"A","components":[{"type":"Probe"}]},
                               {"name":"B","active":false,"components":[{"type":"Probe"}]}]})");
  // Loading alone wakes and enables A, before any Step. B is inactive and gets nothing, not even
  // Awake.
  EXPECT_EQ(hooks, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  hooks.clear();
  Step();
  EXPECT_EQ(hooks, (std::vector<std::string>{"A.Start", "A.Update"}));
  hooks.clear();
  Find("A")->SetActive(false);
  // B is reached by index because Find passes over inactive objects.
  engine().activeScene()->objects()[1]->SetActive(true);
  Step();
  // B's first activation brings the Awake it missed at load; Start and Update then follow within
  // the same Step.
  EXPECT_EQ(hooks, (std::vector<std::string>{"A.OnDisable", "B.Awake", "B.OnEnable", "B.Start", "B.Update"}));
  hooks.clear();
  engine().Destroy(Find("B"));
  EXPECT_NE(Find("B"), nullptr);  // still there until the end of the frame
  Step();
  // Destroy is deferred, so B still gets a last Update before it is disabled and destroyed. A
  // stays silent because it is inactive.
  EXPECT_EQ(hooks, (std::vector<std::string>{"B.Update", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_EQ(Find("B"), nullptr);
}

TEST_F(ObjectModelTest, ActiveInHierarchyFollowsParentsAndRefsExpire) {
  LoadSceneText(
      R"({"objects":[{"name":"Root","children":[{"name":"Child","components":[{"type":"Probe"}]}]}]})");
  engine::GameObject* root = Find("Root");
  engine::GameObject* child = Find("Child");
  engine::Ref<engine::GameObject> ref(child);
  root->SetActive(false);
  // Switching off the parent leaves the child's own flag alone; only the combined state changes,
  // which is why the child returns without being touched.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(engine().FindObjectOfType<Probe>(), nullptr);
  // Passing true includes inactive objects in the search, which the default skips.
  EXPECT_NE(engine().FindObjectOfType<Probe>(true), nullptr);
  root->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  engine().Destroy(root);
  // The child goes with its root, but only at the end of the frame, so the reference holds until
  // Step.
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(ObjectModelTest, WorldPositionComposesParentTransforms) {
  LoadSceneText(R"({"objects":[{"name":"P","position":[10,0,0],"scale":[2,2,1],"rotation":90,
                                "children":[{"name":"C","position":[1,0,0]}]}]})");
  // Scale, then turn, then move: (1,0) doubles to (2,0), turns 90 degrees to (0,2), and shifts by
  // 10 to (10,2).
  auto w = Find("C")->transform()->position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  // Setting a world position has to undo the parent's transform: the local position becomes (0,5),
  // which scales to (0,10), turns to (-10,0) and shifts to the origin.
  Find("C")->transform()->SetPosition({0, 0, 0});
  EXPECT_NEAR(Find("C")->transform()->position().x, 0, 1e-5);
  // The direction follows the parent's turn but not its scale; otherwise y would be 2.
  auto r = Find("C")->transform()->right();
  EXPECT_NEAR(r.y, 1, 1e-5);
}

// A transform can never become its own ancestor: the world position and every walk up the
// parents would loop for ever. The hierarchy stays as it was.
TEST_F(ObjectModelTest, AParentThatWouldMakeACycleIsRefused) {
  LoadSceneText(R"({"objects":[{"name":"A","children":[{"name":"B","children":[{"name":"C"}]}]}]})");
  auto* a = Find("A")->transform();
  auto* b = Find("B")->transform();
  auto* c = Find("C")->transform();
  // Covers both a distant ancestor and the direct parent of C.
  for (auto* child : {a, b}) {
    child->SetParent(c);
    EXPECT_EQ(c->parent(), b);
  }
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
  // The child counts catch a refusal that comes too late, after one side of the link has changed.
  EXPECT_EQ(a->childCount(), 1);
  EXPECT_EQ(c->childCount(), 0);
}

TEST_F(ObjectModelTest, FieldsLoadAndReferencesResolve) {
  // A names B before B is declared, so references can only be resolved once all objects exist.
  // They may use an id ("b") or a name ("A").
  LoadSceneText(R"({"objects":[
    {"name":"A","components":[{"type":"Probe","count":3,"speed":2.5,"label":"hi","margin":[1,2],
                                "target":"b","peer":"b","peers":["b","A"]}]},
    {"name":"B","id":"b","components":[{"type":"Probe"}]}]})");
  auto* a = Find("A")->GetComponent<Probe>();
  EXPECT_EQ(a->count, 3);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->label, "hi");
  EXPECT_EQ(a->margin, (engine::Vector2{1, 2}));
  EXPECT_EQ(a->target.get(), Find("B"));
  // The same "b" yields the object for target and its Probe for peer: the field's type decides.
  EXPECT_EQ(a->peer.get(), Find("B")->GetComponent<Probe>());
  ASSERT_EQ(a->peers.size(), 2u);
  EXPECT_EQ(a->peers[1].get(), a);
}

struct BadScene {
  const char* what;
  std::string text;
  // Every one of these must occur somewhere in the error message.
  std::vector<std::string> mentions;
};

// An object with `depth` generations of children below it.
std::string DeepScene(int depth) {
  // Depth 1 gives {"objects":[{"name":"C","children":[]}]}; each further level nests one more
  // object in the innermost list.
  std::string text = R"({"objects":[)";
  for (int i = 0; i < depth; ++i) text += R"({"name":"C","children":[)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST_F(ObjectModelTest, BadScenesFailWithFileObjectAndField) {
  // The numeric cases fail at different stages: 1e400 does not fit a double, while 1e300 does but
  // overflows the float field, and 18446744073709551615 fits 64 unsigned bits but not an int.
  const BadScene cases[] = {
      {"malformed", R"({"objects":[)", {"Bad.json", "malformed JSON"}},
      {"unknown type",
       R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})",
       {"Bad.json", "'X'", "unknown component type 'Nope'"}},
      {"unknown field",
       R"({"objects":[{"name":"X","components":[{"type":"Probe","cuont":1}]}]})",
       {"Bad.json", "'X'", "unknown field 'cuont'"}},
      {"wrong type",
       R"({"objects":[{"name":"X","components":[{"type":"Probe","count":"three"}]}]})",
       {"Bad.json", "'X'", "field 'count'", "integer"}},
      {"missing ref",
       R"({"objects":[{"name":"X","components":[{"type":"Probe","target":"ghost"}]}]})",
       {"Bad.json", "'X'", "field 'target'", "ghost"}},
      {"ref without component",
       R"({"objects":[{"name":"X","components":[{"type":"Probe","peer":"Y"}]},{"name":"Y"}]})",
       {"'X'", "field 'peer'", "has no Probe"}},
      {"bad object key",
       R"({"objects":[{"name":"P","children":[{"name":"X","positon":[0,0]}]}]})",
       {"'P/X'", "unknown field 'positon'"}},
      {"number too large for a double",
       R"({"objects":[{"name":"X","components":[{"type":"Probe","speed":1e400}]}]})",
       {"Bad.json", "objects[0].components[0].speed", "1e400", "too large"}},
      {"integer beyond the field",
       R"({"objects":[{"name":"X","components":[{"type":"Probe","count":18446744073709551615}]}]})",
       {"Bad.json", "'X'", "field 'count'", "18446744073709551615 is out of range"}},
      {"float beyond the field",
       R"({"objects":[{"name":"X","components":[{"type":"Probe","speed":1e300}]}]})",
       {"Bad.json", "'X'", "field 'speed'", "out of range"}},
      {"children 20,000 deep", DeepScene(20'000), {"Bad.json", "nested deeper than 64 levels"}},
  };
  for (const auto& c : cases) {
    try {
      engine().LoadSceneFromText("Bad", c.text);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const engine::SceneError& e) {
      for (auto& m : c.mentions)
        EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(ObjectModelTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  // T's Probe points both into its own subtree (Inner) and out of it (Outside), the two cases a
  // copy must treat differently.
  LoadSceneText(R"({"objects":[
    {"name":"Outside","components":[{"type":"Probe"}]},
    {"name":"T","active":false,"components":[{"type":"Probe","count":5,"peer":"Inner","target":"Outside"}],
     "children":[{"name":"Inner","components":[{"type":"Probe"}]}]}]})");
  engine::GameObject* tmpl = engine().activeScene()->objects()[1].get();
  engine::GameObject* copy = engine().Instantiate(tmpl);
  copy->SetActive(true);
  auto* p = copy->GetComponent<Probe>();
  EXPECT_EQ(copy->name, "T(Clone)");
  EXPECT_EQ(p->count, 5);
  EXPECT_EQ(p->target.get(), Find("Outside"));  // outside the copy: kept
  ASSERT_TRUE(p->peer);
  EXPECT_EQ(p->peer->gameObject()->transform()->parent(), copy->transform());  // inside: the copy's child
  EXPECT_NE(p->peer.get(), tmpl->transform()->GetChild(0)->gameObject()->GetComponent<Probe>());
}

TEST_F(ObjectModelTest, AScenePathLoadsThatFileUnderItsOwnName) {
  const auto path = dataDir() / "Draft.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(path) << R"({"objects":[{"name":"Only"}]})";
  engine().LoadSceneNow(path.string());
  EXPECT_EQ(engine().activeScene()->name(), "Draft");
  EXPECT_NE(Find("Only"), nullptr);
  EXPECT_THROW(engine().LoadSceneNow((dataDir() / "Missing.json").string()), engine::SceneError);
}

TEST_F(ObjectModelTest, SurvivorsStayAcrossSceneLoads) {
  LoadSceneText(R"({"objects":[{"name":"Keep"},{"name":"Go"}]})", "First");
  engine::GameObject::DontDestroyOnLoad(Find("Keep"));
  engine().RegisterSceneText("Second", R"({"objects":[{"name":"New"}]})");
  // buildIndex is the position in this list, so "Second" is 1.
  engine().SetBuildList({"Initial", "Second"});
  engine().LoadScene("Second");
  Step();
  EXPECT_NE(Find("Keep"), nullptr);
  EXPECT_EQ(Find("Go"), nullptr);
  EXPECT_NE(Find("New"), nullptr);
  EXPECT_EQ(engine().activeScene()->buildIndex(), 1);
}

// Painters walk a kept list of the drawables; whatever changed, it holds
// what a walk of every component finds now, in the same order.
TEST_F(ObjectModelTest, TheDrawablesFollowComponentsThatComeGoAndMove) {
  using engine::Component;
  auto drawables = [&] {
    std::vector<Component*> v;
    engine().ForEachDrawable([&](Component* c) { v.push_back(c); });
    return v;
  };
  // The reference answer, found afresh from all components; the Probe on A has no draw kind and is
  // filtered out.
  auto walked = [&] {
    std::vector<Component*> v;
    engine().ForEachComponent([&](Component* c) {
      if (c->drawKind() != engine::DrawKind::None) v.push_back(c);
    });
    return v;
  };
  LoadSceneText(R"({"objects":[
    {"name":"A","components":[{"type":"Probe"},{"type":"SpriteRenderer","sprite":"a"}]},
    {"name":"B","components":[{"type":"SpriteRenderer","sprite":"b"}]},
    {"name":"C"}]})", "First");
  ASSERT_EQ(drawables().size(), 2u);
  EXPECT_EQ(drawables(), walked());
  engine().RegisterSceneText("Second", R"({"objects":[{"name":"D","components":[{"type":"SpriteRenderer"}]}]})");
  engine().SetBuildList({"Initial", "Second"});
  // Changes build on one another, so the counts run on from the initial 2. Each lambda looks its
  // objects up when called and sees what earlier rows did.
  struct Change {
    const char* what;
    std::function<void()> make;
    size_t drawables;
  };
  const Change changes[] = {
      {"a sprite added to an object", [&] { Find("C")->AddComponent<engine::SpriteRenderer>(); }, 3},
      {"a copy", [&] { engine().Instantiate(Find("B")); }, 4},
      {"a sprite destroyed", [&] { engine().Destroy(Find("B")->GetComponent<engine::SpriteRenderer>()); }, 3},
      {"an object destroyed", [&] { engine().Destroy(Find("C")); }, 2},
      // A now walks after the scene's objects.
      {"an object kept across loads", [&] { engine::GameObject::DontDestroyOnLoad(Find("A")); }, 2},
      {"another scene", [&] { engine().LoadScene("Second"); }, 2},
  };
  for (const Change& change : changes) {
    change.make();
    // Destruction and the scene load take effect within the frame, so the lists are compared after
    // it.
    Step();
    const auto now = drawables();
    EXPECT_EQ(now, walked()) << change.what;
    EXPECT_EQ(now.size(), change.drawables) << change.what;
  }
  // Only D's sprite and A's remain. The assertion also keeps back() from being called on an empty
  // vector.
  ASSERT_EQ(drawables().size(), 2u);
  EXPECT_EQ(drawables().back(), Find("A")->GetComponent<engine::SpriteRenderer>());
}

}  // namespace
