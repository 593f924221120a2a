// The running game world: scenes and their objects, the clocks, routines,
// physics, tweens, input and the platform back ends, stepped one frame at a
// time in a fixed order (see Frame).
#pragma once
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RunState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/sched/RoutineScheduler.h"

namespace engine {

class Component;
class PhysicsWorld;
class TweenManager;
class RenderBackend;
class AudioBackend;
class MainThreadDispatcher;
class UIEventSystem;

class Engine : public World {
 public:
  // An engine with a run of its own.
  Engine();
  // An engine that plays in `run`, the current run, made before it by a host
  // that set the run's values first; the run outlives the engine.
  explicit Engine(RunState& run);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // The engine that is running; game code reaches the world through it.
  static Engine* Current() { return current_; }

  // One frame of `unscaledDt` seconds:
  // input → UI events → physics step and trigger contacts → Start of new components →
  // Update → routines after a frame or a timed wait → delayed calls → tweens →
  // rendering → routines waiting for the end of the frame → deferred destroys
  // → main-thread dispatch queue → a requested scene load.
  void Frame(float unscaledDt);
  int64_t frameCount() const { return Time::frameCount(); }

  // Scenes. The build list gives each scene's index; scene files are
  // <scenesDir>/<name>.json unless a text was registered for the name.
  void SetScenesDir(std::string dir) { scenesDir_ = std::move(dir); }
  const std::string& scenesDir() const { return scenesDir_; }
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  void LoadBuildList();  // <scenesDir>/build.json, a list of scene names
  const std::vector<std::string>& buildList() const { return buildList_; }
  int BuildIndexOf(const std::string& name) const;
  void RegisterSceneText(const std::string& name, std::string jsonText);
  // Loads at once, replacing the active scene (survivors stay). Throws
  // SceneError when the scene does not load; the old scene stays then.
  void LoadSceneNow(const std::string& name);
  // Loads a scene from a JSON text under the given name (tests, tools).
  void LoadSceneFromText(const std::string& name, const std::string& text);
  // Requests a load at the end of the current frame, as game code does.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }
  const std::string& lastSceneError() const { return lastSceneError_; }

  // Objects.
  GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr) override;
  GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  void MoveToPersistent(GameObject* root) override;
  GameObject* Find(const std::string& name) const override;  // first active object of that name
  void ForEachComponent(const std::function<void(Component*)>& fn) const override;

  // Focus changes reach every active component.
  void SendApplicationFocus(bool focused) override;
  void Quit() override { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  Input& input() override { return input_; }
  RoutineScheduler& routines() { return routines_; }
  PhysicsWorld& physics() { return *physics_; }
  TweenManager& tweens() { return *tweens_; }
  UIEventSystem& ui() { return *ui_; }
  MainThreadDispatcher& dispatcher() { return *dispatcher_; }
  void SetRenderBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& renderer() { return *renderer_; }
  void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
  // The back end once it is made (opening a device, making the sounds): the
  // frames go on meanwhile, and sources playing when it arrives start on it.
  void SetAudioBackendWhenReady(std::future<std::unique_ptr<AudioBackend>> backend);
  AudioBackend* audio() { return audio_.get(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneLoader;

  // Lifecycle plumbing used by GameObject and Component.
  void Activate(GameObject* go) override;
  void Deactivate(GameObject* go) override;
  void EnableComponent(Component* c);
  void DisableComponent(Component* c) override;
  void WakeComponent(Component* c) override;
  void ComponentGone(Component* c) override;
  Scene& SceneFor(Transform* parent);
  void Adopt(Scene& scene, std::unique_ptr<GameObject> go);
  void MakeLive(GameObject* root);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void RunStarts();
  void RunUpdates();
  void RunDeferredDestroys();
  void ReplaceActiveScene(std::unique_ptr<Scene> scene);
  std::unique_ptr<Scene> BuildScene(const std::string& name, const std::string& text,
                                    const std::string& file);

  explicit Engine(std::unique_ptr<RunState> ownRun);

  static Engine* current_;
  // First made and last to go: the objects' hooks read the run's values to the
  // end. None when the engine plays in a run made before it.
  std::unique_ptr<RunState> ownRun_;
  Time time_;
  Time* previousTime_ = nullptr;
  RoutineScheduler routines_;
  Input input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<UIEventSystem> ui_;
  std::unique_ptr<MainThreadDispatcher> dispatcher_;
  std::unique_ptr<RenderBackend> renderer_;
  std::unique_ptr<AudioBackend> audio_;
  std::future<std::unique_ptr<AudioBackend>> pendingAudio_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Component*> updateList_;
  bool updateListDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::string pendingScene_;
  std::string lastSceneError_;
  std::string scenesDir_;
  std::vector<std::string> buildList_;
  std::map<std::string, std::string> sceneTexts_;
  bool quitRequested_ = false;
};

}  // namespace engine
