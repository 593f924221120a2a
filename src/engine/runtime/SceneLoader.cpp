/*
 * Builds the objects of a scene from its JSON text in two passes. Create walks the object tree,
 * handing each object to the scene, setting its own fields and making its components with their
 * fields still unread. Load then indexes the objects by id or name, and ReadComponents fills in
 * the components, which can by then refer to objects anywhere in the file. An error at any point
 * leaves as a SceneError, with the objects built so far already in the scene.
 */
#include "engine/runtime/SceneLoader.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {
// Far beyond any scene we make (the largest is some 30 KB, a handful of
// objects deep); the builder walks the objects recursively.
constexpr JsonBounds kSceneBounds{16 << 20, 64, 100'000};
// The full set of keys an object may have; a key outside it is an error, so a misspelled field is
// reported instead of ignored.
const std::set<std::string> kObjectKeys = {"name",  "id",       "tag",        "active",  "position",
                                           "scale", "rotation", "components", "children"};
}  // namespace

SceneLoader::SceneLoader(Engine& engine, Scene& scene, std::string file)
    : engine_(engine), scene_(scene), file_(std::move(file)) {}

// Always throws, so callers carry on after a failed check without a return.
void SceneLoader::Fail(const std::string& path, const std::string& what) const {
  throw SceneError(file_ + ": object '" + path + "': " + what);
}

void SceneLoader::Load(const std::string& text) {
  json doc;
  try {
    doc = BoundedJson::Parse(text, kSceneBounds);
  } catch (const BoundedJsonError& e) {
    throw SceneError(file_ + ": " + e.what());
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError(file_ + ": a scene file is an object with an \"objects\" list");
  for (auto& [key, value] : doc.items())
    if (key != "objects" && key != "name") throw SceneError(file_ + ": unknown key '" + key + "'");

  // First every object and component, then the fields, so references can
  // point anywhere in the file.
  std::vector<Pending> pending;
  // Each pending entry points into doc, so doc must stay alive and unchanged until the last
  // ReadComponents call below.
  for (auto& spec : doc["objects"]) Create(spec, nullptr, "", pending);

  ReadContext ctx;
  ctx.file = file_;
  for (auto& p : pending) {
    const json& spec = *p.spec;
    // An object without an id is indexed by its name. Two such objects named "Coin" are no error
    // in themselves: the first stays in the index and the name is noted as ambiguous. An object
    // whose own id is already taken, by an id or a name, fails the load.
    std::string key = spec.contains("id") ? spec["id"].get<std::string>() : p.object->name;
    if (ctx.objects.count(key)) {
      if (spec.contains("id")) Fail(p.path, "id '" + key + "' is used twice");
      ctx.ambiguous.insert(key);
    } else {
      ctx.objects[key] = p.object;
    }
  }
  for (auto& p : pending) ReadComponents(p, ctx);
}

GameObject* SceneLoader::Create(const json& spec, GameObject* parent, const std::string& parentPath,
                                std::vector<Pending>& pending) {
  if (!spec.is_object()) Fail(parentPath, "each object must be a JSON object");
  std::string name = "GameObject";
  if (spec.contains("name")) {
    if (!spec["name"].is_string()) Fail(parentPath + "/?", "field 'name': expected a text");
    name = spec["name"].get<std::string>();
  }
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  for (auto& [key, value] : spec.items())
    if (!kObjectKeys.count(key)) Fail(path, "unknown field '" + key + "'");

  auto owned = std::make_unique<GameObject>(name);
  GameObject* go = owned.get();
  // Ownership passes to the scene here, so the raw pointer is what the rest of the function works
  // with.
  engine_.Adopt(scene_, std::move(owned));
  if (parent) go->transform()->SetParent(parent->transform());

  // An empty context: the objects are not indexed yet, so the fields read in this pass cannot
  // refer to any.
  ReadContext none;
  none.file = file_;
  // A missing key leaves the value as it was, so whatever the variable held before the call is the
  // default. Errors are thrown again with the object's path and the field's name.
  auto field = [&](const char* key, auto& value) {
    if (!spec.contains(key)) return;
    try {
      fields::Read(spec[key], value, none);
    } catch (const SceneError& e) {
      Fail(path, std::string("field '") + key + "': " + e.what());
    }
  };
  // The value is dropped; reading it here reports a bad id with the object's path before Load uses
  // it as a key.
  std::string id;
  field("id", id);
  field("tag", go->tag);
  bool active = true;
  field("active", active);
  // Sets the flag directly, without going through activation, because the object has no components
  // or children yet.
  go->activeSelf_ = active;
  Transform* t = go->transform();
  // Starting from the transform's present values means that writing all three back changes only
  // those the file gives.
  Vector3 position = t->localPosition(), scale = t->localScale();
  float rotation = t->localRotation();
  field("position", position);
  field("scale", scale);
  field("rotation", rotation);
  t->SetLocalPosition(position);
  t->SetLocalScale(scale);
  t->SetLocalRotation(rotation);

  if (spec.contains("components")) {
    if (!spec["components"].is_array()) Fail(path, "field 'components': expected a list");
    for (auto& c : spec["components"]) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        Fail(path, "field 'components': each component needs a \"type\" text");
      const std::string type = c["type"].get<std::string>();
      auto comp = ComponentRegistry::Get().Create(type);
      if (!comp) Fail(path, "unknown component type '" + type + "'");
      comp->gameObject_ = go;
      // One component is added for each list entry, in order, because ReadComponents pairs the two
      // by index.
      go->components_.push_back(std::move(comp));
      engine_.ComponentsChanged();
    }
  }
  // Added before the children are visited, so parents come first: A with child B, followed by C,
  // is read as A, B, C.
  pending.push_back({go, path, &spec});
  if (spec.contains("children")) {
    if (!spec["children"].is_array()) Fail(path, "field 'children': expected a list");
    for (auto& child : spec["children"]) Create(child, go, path, pending);
  }
  return go;
}

void SceneLoader::ReadComponents(const Pending& p, ReadContext& ctx) {
  if (!p.spec->contains("components")) return;
  const json& list = (*p.spec)["components"];
  for (size_t i = 0; i < list.size(); ++i) {
    // Create has already refused an unknown type or a malformed entry, so every entry of the list
    // has its component at the same index.
    Component* c = p.object->components_[i].get();
    const json& spec = list[i];
    try {
      FieldReader reader(spec, ctx);
      if (spec.contains("enabled")) {
        if (!spec["enabled"].is_boolean()) throw SceneError("field 'enabled': expected true or false");
        // Set before ReadFields, so the component already has its enabled state while it reads its
        // own fields.
        c->enabled_ = spec["enabled"].get<bool>();
      }
      c->ReadFields(reader);
      // These two keys are handled by the loader and not by the component, so they are named here
      // as known.
      reader.CheckAllKnown({"type", "enabled"});
    } catch (const SceneError& e) {
      // Puts the object's path and the component's type in front of the message, which the code
      // that reads a single field does not know.
      Fail(p.path, "component '" + std::string(c->TypeName()) + "': " + e.what());
    }
  }
}

}  // namespace engine
