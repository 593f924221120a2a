/*
 * Loads one level scene into an engine of its own and lists the blocks and hold grids found in it.
 * ReadScene turns the argument into a scene name and its text, AuthorCommand loads that text, and
 * the print helpers walk the resulting objects. The listing goes to `out` and problems go to
 * `err`. A scene that cannot be read or loaded, or a picture that cannot be written, ends with 1;
 * complaints about the level controller still end with 0.
 */
#include "game/LevelAuthoring.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneError.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/InputFile.h"
#include "game/Block.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelPicture.h"

namespace {

std::string Pos(engine::Vector3 p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

void PrintBlock(Block& b, std::ostream& out) {
  out << "block " << b.name() << " at " << Pos(b.position()) << ": " << b.transform()->childCount()
      << " cells\n";
  for (engine::Transform* cell : b.transform()->children()) {
    auto* sr = cell->gameObject()->GetComponent<engine::SpriteRenderer>();
    out << "  cell " << (sr ? sr->sprite.name : std::string("?")) << " at " << Pos(cell->position()) << "\n";
  }
}

void PrintHold(HoldManager& h, std::ostream& out) {
  out << "hold " << h.name() << " at " << Pos(h.transform()->position()) << ": " << h.tiles.size()
      << " tiles\n";
  for (size_t i = 0; i < h.tiles.size(); ++i) {
    HoldTile* t = h.tiles[i].get();
    // An empty entry is skipped but keeps its number, so the printed indices match positions in
    // `tiles`.
    if (!t) continue;
    out << "  tile " << i << " at " << Pos(t->transform()->position()) << (t->haveBoom ? " bomb" : "")
        << "\n";
  }
  engine::Transform* root = h.transform();
  for (int i = 0; i < root->childCount(); ++i) {
    engine::GameObject* go = root->GetChild(i)->gameObject();
    // Past the three ground pieces, children with a HoldTile are left to the tile list above; what
    // remains are cells such as those built from "x" in a pattern.
    if (i >= 3 && go->GetComponent<HoldTile>()) continue;
    out << "  " << (i < 3 ? "ground piece " : "ground cell ") << go->name << " at "
        << Pos(go->transform()->position()) << "\n";
  }
}

bool ReadScene(const std::string& sceneOrPath, std::string& name, std::string& text, std::ostream& err) {
  std::filesystem::path path(sceneOrPath);
  const std::filesystem::path scenes = engine::Resources::AssetsRoot() / "scenes";
  std::error_code ec;
  // The argument is tried as a path first, so an existing file wins over a scene of that name.
  // Otherwise "Level7" becomes Level7.json in the scenes folder.
  if (!std::filesystem::exists(path, ec)) path = scenes / (sceneOrPath + ".json");
  if (!std::filesystem::exists(path, ec)) {
    err << "no level scene '" << sceneOrPath << "' (neither a file nor a scene in " << scenes.string() << ")\n";
    return false;
  }
  std::string why;
  auto bytes = engine::InputFile::Read(path, why);
  if (!bytes) {
    err << path.string() << ": cannot read the scene file (" << why << ")\n";
    return false;
  }
  name = path.stem().string();
  text = std::move(*bytes);
  return true;
}

}  // namespace

int AuthorCommand(const std::string& sceneOrPath, const std::string& pngPath, std::ostream& out,
                  std::ostream& err) {
  std::string name, text;
  if (!ReadScene(sceneOrPath, name, text, err)) return 1;
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  // Created before the engine and the load, so that messages logged while the scene builds, such
  // as a missing cell template, can be passed on to `err` below.
  engine::LogCapture logs;
  engine::Engine engine;
  try {
    engine.LoadSceneFromText(name, text);
  } catch (const engine::SceneError& e) {
    err << e.what() << "\n";
    return 1;
  }
  for (const auto& line : logs.Lines())
    if (line.level != engine::LogLevel::Info) err << line.text << "\n";

  out << "scene " << name << "\n";
  const std::vector<Block*> blocks = engine.FindObjectsOfType<Block>();
  // The picture shows this one grid, while the listing further down covers each grid in the scene.
  HoldManager* hold = engine.FindObjectOfType<HoldManager>();
  if (hold) out << LevelPicture(*hold, blocks).Text();
  for (Block* b : blocks) PrintBlock(*b, out);
  for (HoldManager* h : engine.FindObjectsOfType<HoldManager>()) PrintHold(*h, out);
  if (!pngPath.empty()) {
    // Filled in beforehand because without a grid the condition below stops before WritePng could
    // give a reason.
    std::string why = hold ? "" : "the scene has no gap to draw";
    if (!hold || !LevelPicture(*hold, blocks).WritePng(pngPath, &why)) {
      err << "author: cannot write " << pngPath << ": " << why << "\n";
      return 1;
    }
  }
  if (GameManager* gm = engine.FindObjectOfType<GameManager>()) {
    const size_t inScene = blocks.size();
    // The controller judges the level once the number of placed blocks equals the size of its own
    // list. With 4 listed and 5 in the scene, the fourth placement would already end the level.
    if (gm->blocks.size() != inScene)
      err << "the level controller lists " << gm->blocks.size() << " blocks, the scene has " << inScene
          << "\n";
  } else {
    err << "the scene has no level controller\n";
  }
  return 0;
}
