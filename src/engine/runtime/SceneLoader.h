// Builds a scene from its JSON text. The format:
//   {"objects": [{"name": "House", "id": "house", "tag": "", "active": true,
//                 "position": [x, y, z], "scale": [x, y, z], "rotation": degrees,
//                 "components": [{"type": "SpriteRenderer", "sprite": "house"}],
//                 "children": [ ...objects... ]}]}
// References name an object by its "id" (or by its name when that is unique in
// the file). Any fault raises one SceneError naming file, object and field.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;
class GameObject;
class Component;
struct ReadContext;

class SceneLoader {
 public:
  SceneLoader(Engine& engine, Scene& scene, std::string file);
  void Load(const std::string& text);

 private:
  struct Pending {
    GameObject* object;
    std::string path;
    const nlohmann::json* spec;
  };
  GameObject* Create(const nlohmann::json& spec, GameObject* parent, const std::string& parentPath,
                     std::vector<Pending>& pending);
  void ReadComponents(const Pending& p, ReadContext& ctx);
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const;

  Engine& engine_;
  Scene& scene_;
  std::string file_;
};

}  // namespace engine
