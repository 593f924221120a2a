/*
 * Owns the scenes and the systems around them and drives both one frame at a time. Objects belong
 * to a Scene's list and come to life through MakeLive once they are in place; their components are
 * then woken, enabled, started and updated, each step guarded by flags on the component. Destroy
 * and LoadScene only leave a request, which Frame carries out near its end, when no update is
 * running. Hooks may create, disable or destroy things at nearly any point, so the queues hold
 * Refs that are checked again before use, and lists are swapped out or walked by index.
 */
#include "engine/runtime/Engine.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <cassert>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneError.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform()->children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

Engine::Engine() : Engine(std::make_unique<RunState>()) {}

// Works on a run state the caller owns, so ownRun_ stays null. The caller must have made that
// state the current one beforehand, which debug builds assert.
Engine::Engine([[maybe_unused]] RunState& run) : Engine(std::unique_ptr<RunState>{}) {
  assert(&RunState::Current() == &run);
}

Engine::Engine(std::unique_ptr<RunState> ownRun) : ownRun_(std::move(ownRun)) {
  current_ = this;
  SetCurrent(this);
  Time::SetCurrent(&time_);
  physics_ = std::make_unique<PhysicsWorld>();
  tweens_ = std::make_unique<TweenManager>();
  ui_ = std::make_unique<UIEventSystem>();
  dispatcher_ = std::make_unique<MainThreadDispatcher>();
  MainThreadDispatcher::SetCurrent(dispatcher_.get());
  // Frame calls the renderer without a null check, so a back end that draws nothing stands in
  // until a real one is set.
  renderer_ = std::make_unique<NullRenderBackend>();
  // Both scenes exist from here on, so the loops over them need no null check. The index -1 is
  // what BuildIndexOf gives for a scene outside the build list.
  active_ = std::make_unique<Scene>("Untitled", -1);
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  scenesDir_ = (Resources::AssetsRoot() / "scenes").string();
}

Engine::~Engine() {
  // Objects go first, while the systems their hooks use still exist.
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    for (GameObject* root : scene->GetRootGameObjects()) DestroyNow(root);
  }
  active_.reset();
  persistent_.reset();
  tweens_.reset();
  ui_.reset();
  physics_.reset();
  renderer_.reset();
  // Cleared only when it is this engine's, so a back end someone else made current stays in place.
  if (AudioBackend::Current() == audio_.get()) AudioBackend::SetCurrent(nullptr);
  audio_.reset();
  dispatcher_.reset();
  if (current_ == this) current_ = nullptr;
  if (World::Current() == this) SetCurrent(nullptr);
  Time::SetCurrent(nullptr);
}

void Engine::SetRenderBackend(std::unique_ptr<RenderBackend> backend) {
  renderer_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void Engine::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  // When Frame passes in a finished back end, get() has already emptied the future, so this
  // concerns only a back end set directly while another is still being made.
  if (pendingAudio_.valid()) pendingAudio_ = {};  // waits for it, and drops it
  audio_ = std::move(backend);
  AudioBackend::SetCurrent(audio_.get());
  if (audio_)
    ForEachComponent([](Component* c) {
      if (auto* source = dynamic_cast<AudioSource*>(c)) source->StartOnNewBackend();
    });
}

// Only stores the future. Frame polls it with a zero wait, so a back end still in the making never
// holds up a frame.
void Engine::SetAudioBackendWhenReady(std::future<std::unique_ptr<AudioBackend>> backend) {
  pendingAudio_ = std::move(backend);
}

void Engine::Frame(float unscaledDt) {
  // A back end made on the asking thread (deferred) is made now.
  if (pendingAudio_.valid() && pendingAudio_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout)
    SetAudioBackend(pendingAudio_.get());
  // The clock moves first because everything below reads its delta. Starts come before updates,
  // and updates, coroutines, delayed calls and tweens all come before the render, so the picture
  // shows this frame's results.
  time_.Advance(unscaledDt);
  input_.BeginFrame();
  ui_->Process(input_);
  physics_->Step(Time::deltaTime());
  RunStarts();
  RunUpdates();
  routines_.ResumeFrameWaits();
  routines_.RunDelayedCalls();
  tweens_->Update();
  renderer_->Render(*this);
  routines_.ResumeEndOfFrame();
  RunDeferredDestroys();
  dispatcher_->Drain();
  if (!pendingScene_.empty()) {
    // The request is taken out before the load, so a hook of the new scene may ask for yet another
    // one, which then waits for the next frame. A scene that fails to build throws before the old
    // one is touched, and the game goes on in it.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    try {
      LoadSceneNow(name);
    } catch (const SceneError& e) {
      lastSceneError_ = e.what();
      Log::Error(e.what());
    }
  }
}

// ---- lifecycle ----

void Engine::ComponentGone(Component* c) {
  routines_.StopAll(c);
  routines_.CancelInvokes(c);
}

// Awake runs once in a component's life, even when the component is disabled. The enabled flag is
// read after it, because Awake may change it.
void Engine::WakeComponent(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && c->gameObject_->activeInHierarchy()) EnableComponent(c);
}

// enabledCalled_ pairs each OnEnable with one OnDisable and makes a second call harmless. The hook
// comes last, when the lists are already in order, as it may disable the component again at once.
void Engine::EnableComponent(Component* c) {
  if (c->enabledCalled_) return;
  c->enabledCalled_ = true;
  if (c->Updates()) {
    c->updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(c);
  }
  if (!c->started_) pendingStart_.emplace_back(c);
  c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  if (c->updateSlot_ >= 0) {
    // The slot is emptied, not erased, since RunUpdates may be walking the list right now. With A,
    // B, C and B disabled, the list reads A, null, C until the walk is over; then C moves from
    // slot 2 to slot 1.
    updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
    c->updateSlot_ = -1;
    updateListDirty_ = true;
  }
  c->OnDisable();
}

void Engine::Activate(GameObject* go) {
  // Hooks may add components: index, don't iterate.
  for (size_t i = 0; i < go->components_.size() && go->activeInHierarchy(); ++i)
    WakeComponent(go->components_[i].get());
}

// DisableComponent leaves coroutines and delayed calls running and returns early for a component
// already disabled, so they are stopped here for every component.
void Engine::Deactivate(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    DisableComponent(c);
    routines_.StopAll(c);
    routines_.CancelInvokes(c);
  }
}

void Engine::RunStarts() {
  std::vector<Ref<Component>> pending;
  // Swapped out, so that what a Start enables is queued for the next frame instead of growing the
  // list being walked. A component enabled twice before its Start is in the list twice; started_
  // skips the second entry.
  pending.swap(pendingStart_);
  for (auto& ref : pending) {
    Component* c = ref.get();
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued when enabled again
    c->started_ = true;
    c->Start();
  }
}

void Engine::RunUpdates() {
  // The length is fixed before the walk: if the first of three components enables a fourth, that
  // one waits for the next frame, where its Start comes before its first Update. The index
  // survives the list growing.
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c && c->started_) c->Update();
  }
  if (updateListDirty_) {
    updateList_.erase(std::remove(updateList_.begin(), updateList_.end(), nullptr), updateList_.end());
    for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = static_cast<int>(i);
    updateListDirty_ = false;
  }
}

// ---- objects ----

Scene& Engine::SceneFor(Transform* parent) {
  // A child made under a persistent parent therefore joins the persistent scene and outlives a
  // scene change with it.
  if (parent && parent->gameObject()->scene()) return *parent->gameObject()->scene();
  return *active_;
}

void Engine::Adopt(Scene& scene, std::unique_ptr<GameObject> go) {
  go->scene_ = &scene;
  scene.objects_.push_back(std::move(go));
  ComponentsChanged();
}

// The whole subtree is marked live before any activity is worked out. A root without a parent
// counts as standing under an active one.
void Engine::MakeLive(GameObject* root) {
  std::vector<GameObject*> all;
  CollectSubtree(root, all);
  for (GameObject* go : all) go->live_ = true;
  Transform* parent = root->transform()->parent();
  root->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
}

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
  auto go = std::make_unique<GameObject>(name);
  GameObject* raw = go.get();
  Adopt(SceneFor(parent), std::move(go));
  // The parent is set before MakeLive, so activity is worked out in the object's final place and
  // nothing wakes under an inactive parent.
  if (parent) raw->transform()->SetParent(parent);
  MakeLive(raw);
  return raw;
}

// Copies in two passes: first the tree of objects and components, noting for each original its
// copy, then the fields. By the second pass the map is complete, so a field that refers to a part
// of the tree copied later can still be matched to its copy. MakeLive comes last, so hooks see the
// fields filled in.
GameObject* Engine::Instantiate(GameObject* original, Transform* parent) {
  if (!original) {
    Log::Error("Instantiate: the object to copy is none");
    return nullptr;
  }
  Scene& scene = SceneFor(parent);
  CopyContext ctx;
  std::vector<std::pair<Component*, Component*>> pairs;
  std::function<GameObject*(GameObject*, Transform*)> clone = [&](GameObject* src, Transform* dstParent) {
    auto go = std::make_unique<GameObject>(src->name);
    GameObject* raw = go.get();
    raw->tag = src->tag;
    raw->activeSelf_ = src->activeSelf_;
    raw->transform_.SetLocalPosition(src->transform_.localPosition());
    raw->transform_.SetLocalScale(src->transform_.localScale());
    raw->transform_.SetLocalRotation(src->transform_.localRotation());
    Adopt(scene, std::move(go));
    if (dstParent) raw->transform_.SetParent(dstParent);
    ctx.map[src] = raw;
    ctx.map[&src->transform_] = &raw->transform_;
    for (auto& comp : src->components_) {
      auto copy = ComponentRegistry::Get().Create(std::string(comp->TypeName()));
      if (!copy) {
        Log::Error("Instantiate: component type '" + std::string(comp->TypeName()) + "' is not registered");
        continue;
      }
      // Set directly, not through EnableComponent: no hook may run on a half-copied tree.
      copy->enabled_ = comp->enabled_;
      copy->gameObject_ = raw;
      ctx.map[comp.get()] = copy.get();
      pairs.emplace_back(comp.get(), copy.get());
      raw->components_.push_back(std::move(copy));
      ComponentsChanged();
    }
    for (Transform* child : src->transform_.children()) clone(child->gameObject(), &raw->transform_);
    return raw;
  };
  GameObject* root = clone(original, parent);
  // Only the root's name changes, as from Enemy to Enemy(Clone); its children keep theirs.
  root->name = original->name + "(Clone)";
  for (auto& [src, dst] : pairs) {
    FieldCollector collector;
    src->CollectFields(collector);
    FieldCopier copier(collector.addresses, ctx);
    dst->CopyFields(copier);
  }
  MakeLive(root);
  return root;
}

// Marks the whole subtree at once but frees it only in RunDeferredDestroys, so pointers to it hold
// for the rest of the frame's updates. As the children are marked too, a later Destroy on one of
// them does nothing.
void Engine::Destroy(GameObject* go) {
  if (!go || go->destroying_) return;
  std::vector<GameObject*> all;
  CollectSubtree(go, all);
  for (GameObject* o : all) {
    o->destroying_ = true;
    o->transform_.destroying_ = true;
  }
  destroyQueue_.emplace_back(go);
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  destroyComponentQueue_.emplace_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
  if (go) DestroyNow(go);
}

// The erase at the end frees the component, so the object is read from it first and all its hooks
// run before. A component that never had its Awake gets no OnDestroy.
void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  DisableComponent(c);
  routines_.StopAll(c);
  routines_.CancelInvokes(c);
  if (c->awoken_) c->OnDestroy();
  auto& list = go->components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
}

void Engine::DestroyNow(GameObject* go) {
  std::vector<GameObject*> all;
  CollectSubtree(go, all);
  // CollectSubtree lists parents before their children, so walking it backwards tears down
  // children first. Within an object every component is disabled before the first OnDestroy runs.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* o = *it;
    o->destroying_ = true;
    o->transform_.destroying_ = true;
    for (auto& c : o->components_) {
      DisableComponent(c.get());
      routines_.StopAll(c.get());
      routines_.CancelInvokes(c.get());
    }
    for (auto& c : o->components_)
      if (c->awoken_) c->OnDestroy();
  }
  // The links are cut before the erase below, which frees the objects in the order of the scene's
  // list and not children first.
  go->transform_.DetachFromParent();
  for (Transform* child : std::vector<Transform*>(go->transform_.children())) child->parent_ = nullptr;
  std::unordered_set<GameObject*> doomed(all.begin(), all.end());
  for (GameObject* o : all) o->transform_.children_.clear();
  Scene* scene = go->scene_;
  if (scene) {
    auto& objs = scene->objects_;
    objs.erase(std::remove_if(objs.begin(), objs.end(), [&](auto& p) { return doomed.count(p.get()) > 0; }),
               objs.end());
  }
}

void Engine::RunDeferredDestroys() {
  // An OnDestroy may destroy more, so the loop goes on until both queues stay empty. An object
  // already freed along with its parent comes back from its Ref as null and is passed over.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponentQueue_);
    for (auto& ref : comps)
      if (Component* c = ref.get()) DestroyComponentNow(c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (auto& ref : objs)
      if (GameObject* go = ref.get()) DestroyNow(go);
  }
}

void Engine::MoveToPersistent(GameObject* root) {
  if (root->scene_ == persistent_.get()) return;
  std::vector<GameObject*> all;
  CollectSubtree(root, all);
  std::unordered_set<GameObject*> moving(all.begin(), all.end());
  Scene* from = root->scene_;
  if (!from) return;
  auto& objs = from->objects_;
  for (auto& p : objs) {
    if (moving.count(p.get())) {
      p->scene_ = persistent_.get();
      // Ownership moves but the objects stay at their addresses, so pointers to them remain valid
      // and no hook runs. The null entries left behind are erased after the loop.
      persistent_->objects_.push_back(std::move(p));
    }
  }
  objs.erase(std::remove(objs.begin(), objs.end(), nullptr), objs.end());
  ComponentsChanged();
}

// Inactive objects are passed over, and the active scene is searched before the persistent one.
// Every call compares names one by one, so a result needed each frame is better kept.
GameObject* Engine::Find(const std::string& name) const {
  for (Scene* scene : {active_.get(), persistent_.get()})
    for (auto& o : scene->objects_)
      if (o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// Objects are walked by index, so fn may create new ones. It must not add or remove components on
// the object being visited, whose list is iterated directly.
void Engine::ForEachComponent(const std::function<void(Component*)>& fn) const {
  for (Scene* scene : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < scene->objects_.size(); ++i)
      for (auto& c : scene->objects_[i]->components_) fn(c.get());
}

void Engine::SendApplicationFocus(bool focused) {
  // Gathered first, because a focus hook may create or destroy objects. Those destroyed meanwhile
  // are skipped, while one merely disabled by an earlier hook is still told.
  std::vector<Ref<Component>> targets;
  ForEachComponent([&](Component* c) {
    if (c->isActiveAndEnabled()) targets.emplace_back(c);
  });
  for (auto& ref : targets)
    if (Component* c = ref.get()) c->OnApplicationFocus(focused);
}

// ---- scenes ----

void Engine::LoadBuildList() {
  const std::string path = scenesDir_ + "/build.json";
  std::ifstream in(path);
  if (!in) throw SceneError(path + ": cannot read the build list");
  try {
    auto j = nlohmann::json::parse(in);
    buildList_ = j.get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    throw SceneError(path + ": the build list must be a JSON list of scene names (" + e.what() + ")");
  }
}

// The position in the build list, from 0, or -1 for a name that is not in it.
int Engine::BuildIndexOf(const std::string& name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

void Engine::RegisterSceneText(const std::string& name, std::string jsonText) {
  sceneTexts_[name] = std::move(jsonText);
}

void Engine::LoadSceneNow(const std::string& name) {
  // Registered text wins over a scene file of the same name.
  auto it = sceneTexts_.find(name);
  if (it != sceneTexts_.end()) {
    ReplaceActiveScene(BuildScene(name, it->second, name + ".json"));
    return;
  }
  // A name with a folder or the .json ending is a scene file of its own
  // (levels being authored, tests); any other name is one of the game's.
  const bool isFile = name.find('/') != std::string::npos ||
                      (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0);
  const std::string path = isFile ? name : scenesDir_ + "/" + name + ".json";
  std::error_code missing;
  // With the error code passed in, exists does not throw: a path that cannot be examined counts as
  // missing.
  if (!std::filesystem::exists(path, missing)) throw SceneError(path + ": no such scene file");
  std::string why;
  auto text = InputFile::Read(path, why);
  if (!text) throw SceneError(path + ": cannot read the scene file (" + why + ")");
  std::string sceneName = name;
  if (isFile) {
    // levels/test.json gives the scene name test. Without a slash find_last_of returns npos, and
    // adding one wraps it to 0, so the whole name is kept.
    sceneName = path.substr(path.find_last_of('/') + 1);
    if (sceneName.size() > 5 && sceneName.compare(sceneName.size() - 5, 5, ".json") == 0)
      sceneName.resize(sceneName.size() - 5);
  }
  ReplaceActiveScene(BuildScene(sceneName, *text, path));
}

// Replaces the scene during the call, unlike LoadScene, so the old scene's objects are gone when
// it returns.
void Engine::LoadSceneFromText(const std::string& name, const std::string& text) {
  ReplaceActiveScene(BuildScene(name, text, name + ".json"));
}

// Of several requests in one frame the last one counts. An empty name is the same as no request.
void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

// An index out of range is logged and leaves an earlier request standing.
void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  pendingScene_ = buildList_[static_cast<size_t>(buildIndex)];
}

std::unique_ptr<Scene> Engine::BuildScene(const std::string& name, const std::string& text,
                                          const std::string& file) {
  // The new scene is built apart while the old one is still active; if the loader throws, the
  // unfinished scene is dropped with this pointer.
  auto scene = std::make_unique<Scene>(name, BuildIndexOf(name));
  SceneLoader loader(*this, *scene, file);
  loader.Load(text);
  return scene;
}

void Engine::ReplaceActiveScene(std::unique_ptr<Scene> scene) {
  // The old objects get their hooks while their scene is still the active one; persistent objects
  // are not touched. The new roots are made live only once active_ points to their scene, so
  // whatever their hooks create without a parent lands there.
  for (GameObject* root : active_->GetRootGameObjects()) DestroyNow(root);
  active_ = std::move(scene);
  ComponentsChanged();
  for (GameObject* root : active_->GetRootGameObjects()) MakeLive(root);
#ifdef __GLIBC__
  // What the old scene and the start-up's threads (the art, the sounds) freed
  // since is handed back to the system: malloc keeps freed pages otherwise,
  // in its arenas above all (about 1.2 MB while level 1 plays).
  malloc_trim(0);
#endif
}

}  // namespace engine
