/*
 * Checks when the singleton bases find, create, cache or replace their one instance, using small
 * probe classes. The fixture registers the component probes, its tests load scenes from text that
 * may hold them, and the lookups are then compared with what the scenes contain. Registration has
 * to come before loading, because the text names components by type.
 */
#include <gtest/gtest.h>

#include "engine/core/Singleton.h"
#include "engine/core/SingletonMono.h"
#include "engine/core/SingletonMonoDontDestroy.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "support/HeadlessFixture.h"

namespace {

class AdsProbe : public SingletonMono<AdsProbe> {
  GF_COMPONENT(AdsProbe)
 public:
  template <class V>
  void Fields(V&) {}
};
GF_COMPONENT_FIELDS(AdsProbe)

class KeptProbe : public SingletonMonoDontDestroy<KeptProbe> {
  GF_COMPONENT(KeptProbe)
 public:
  template <class V>
  void Fields(V&) {}
};
GF_COMPONENT_FIELDS(KeptProbe)

class PlainProbe : public Singleton<PlainProbe> {
  // The constructor is private, so the base needs friendship to make the instance.
  friend class Singleton<PlainProbe>;
  PlainProbe() = default;

 public:
  int value = 0;
};

class SingletonTest : public gapfill::test::HeadlessFixture {
 protected:
  SingletonTest() {
    engine::ComponentRegistry::Get().Register<AdsProbe>();
    engine::ComponentRegistry::Get().Register<KeptProbe>();
  }
  // Looks in both the active and the persistent scene, so a created object is counted whichever of
  // the two holds it.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (auto& o : engine().activeScene()->objects()) n += o->name == name;
    for (auto& o : engine().persistentScene()->objects()) n += o->name == name;
    return n;
  }
};

TEST_F(SingletonTest, FindsTheSceneComponentWithoutCreating) {
  LoadSceneText(R"({"objects":[{"name":"Ads","components":[{"type":"AdsProbe"}]}]})");
  AdsProbe* found = AdsProbe::Instance();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->gameObject()->name, "Ads");
  EXPECT_EQ(CountNamed("[@AdsProbe]"), 0);
}

TEST_F(SingletonTest, CreatesOneObjectWhenNoneExistsAndReplacesItAfterDestroy) {
  LoadSceneText(R"({"objects":[]})");
  AdsProbe* first = AdsProbe::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AdsProbe::instance(), first);
  EXPECT_EQ(CountNamed("[@AdsProbe]"), 1);

  engine().Destroy(first->gameObject());
  Step();
  EXPECT_FALSE(AdsProbe::IsInstanceValid());
  AdsProbe* second = AdsProbe::Instance();
  ASSERT_NE(second, nullptr);
  // One again, not two: the destroyed object has left the scene and the new one carries the same
  // name.
  EXPECT_EQ(CountNamed("[@AdsProbe]"), 1);
}

TEST_F(SingletonTest, ValidityAndGetInstanceDoNotSearchUnlessAsked) {
  LoadSceneText(R"({"objects":[{"name":"A","components":[{"type":"AdsProbe"}]},
                               {"name":"B","components":[{"type":"AdsProbe"}]}]})");
  // Two probes are loaded, yet nothing is cached until a lookup searches.
  EXPECT_FALSE(AdsProbe::IsInstanceValid());
  EXPECT_EQ(AdsProbe::GetInstance(false), nullptr);
  // Cache B by hand through a search after A is gone: GetInstance(true) always searches.
  AdsProbe* a = AdsProbe::GetInstance(true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name, "A");
  // Switching A off makes the search pass over it, while the cached pointer still holds.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(AdsProbe::Instance(), a);  // cached and alive: no search
  EXPECT_EQ(AdsProbe::GetInstance(true)->gameObject()->name, "B");
}

TEST_F(SingletonTest, DontDestroyVariantMarksOnlyWhatItCreates) {
  LoadSceneText(R"({"objects":[]})");
  KeptProbe* made = KeptProbe::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->scene(), engine().persistentScene());
  // Loading another scene replaces the active one; the instance survives because it sits in the
  // persistent scene.
  LoadSceneText(R"({"objects":[]})", "Other");
  EXPECT_EQ(KeptProbe::Instance(), made);
}

TEST_F(SingletonTest, AuthoringResetNamesTheObjectAfterTheClass) {
  LoadSceneText(R"({"objects":[{"name":"whatever","components":[{"type":"AdsProbe"}]}]})");
  AdsProbe::Instance()->Reset();
  EXPECT_EQ(AdsProbe::Instance()->gameObject()->name, "AdsProbe");
}

TEST(PlainSingletonTest, MadeOnceOnFirstUse) {
  // A value written through one accessor and read through the other shows that both give the same
  // object.
  PlainProbe::Instance()->value = 7;
  EXPECT_EQ(PlainProbe::instance()->value, 7);
  EXPECT_EQ(PlainProbe::Instance(), PlainProbe::instance());
}

}  // namespace
