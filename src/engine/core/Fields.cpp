/*
 * Turns the JSON values of a scene file into vectors, colours, asset names and object references,
 * throwing SceneError for a value of the wrong form. FieldReader calls these Read overloads for
 * the keys it finds and puts the field's name in front of the message. References are looked up in
 * the ReadContext, so its objects must be filled in before a field that names them is read.
 */
#include "engine/core/Fields.h"

namespace engine {

GameObject* ReadContext::Find(const std::string& key) const {
  auto it = objects.find(key);
  return it == objects.end() ? nullptr : it->second;
}

namespace fields {

void Fail(const std::string& what) { throw SceneError(what); }

namespace {
// Takes a list of 2 to N numbers or an object with keys such as x and y. Elements the JSON leaves
// out keep what the caller put in `out`.
template <size_t N>
void ReadFloats(const json& j, float* out, const char* what) {
  if (j.is_array()) {
    if (j.size() < 2 || j.size() > N) Fail(std::string("expected ") + what);
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) Fail(std::string("expected ") + what);
      out[i] = j[i].get<float>();
    }
    return;
  }
  if (j.is_object()) {
    static const char* keys[] = {"x", "y", "z", "w"};
    for (auto& [k, v] : j.items()) {
      size_t i = 0;
      while (i < N && k != keys[i]) ++i;
      // Only the first N keys count, so "z" is refused for a 2D vector.
      if (i == N || !v.is_number()) Fail(std::string("expected ") + what);
      out[i] = v.template get<float>();
    }
    return;
  }
  Fail(std::string("expected ") + what);
}
}  // namespace

void Read(const json& j, Vector2& v, const ReadContext&) {
  float f[2] = {v.x, v.y};
  ReadFloats<2>(j, f, "a 2D vector [x, y]");
  v = {f[0], f[1]};
}

void Read(const json& j, Vector3& v, const ReadContext&) {
  // The z starts from 0 and not from the field's old value, so [1, 2] gives (1, 2, 0).
  float f[3] = {v.x, v.y, 0};
  ReadFloats<3>(j, f, "a vector [x, y, z]");
  v = {f[0], f[1], f[2]};
}

void Read(const json& j, Color& v, const ReadContext&) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    const std::string s = j.get<std::string>();
    auto hex = [&](size_t at) {
      unsigned value = 0;
      for (size_t i = at; i < at + 2; ++i) {
        char c = s[i];
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10));
        if (!std::isxdigit(static_cast<unsigned char>(c))) Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      }
      return static_cast<float>(value) / 255.0f;
    };
    // The length is checked before hex indexes the text. "#ff8000" gives 255/255 = 1, 128/255 =
    // about 0.5 and 0, with alpha 1.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) Fail("expected a colour [r, g, b, a]");
  float f[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) Fail("expected a colour [r, g, b, a]");
    f[i] = j[i].get<float>();
  }
  v = {f[0], f[1], f[2], f[3]};
}

void Read(const json& j, Sprite& v, const ReadContext&) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) Fail("expected a sprite name");
  v.name = j.get<std::string>();
}

void Read(const json& j, AudioClip& v, const ReadContext&) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) Fail("expected a sound name");
  v.name = j.get<std::string>();
}

GameObject* ReadObject(const json& j, const ReadContext& ctx) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) Fail("expected an object id or null");
  const std::string key = j.get<std::string>();
  // Checked before the lookup, so a name shared by several objects is refused and not bound to one
  // of them.
  if (ctx.ambiguous.count(key)) Fail("'" + key + "' names more than one object; give it an id");
  GameObject* go = ctx.Find(key);
  if (!go) Fail("no object '" + key + "' in the file");
  return go;
}

std::string KeyOf(const GameObject* go) { return go->name; }

}  // namespace fields

// Call it after the component's fields were visited, since the visit fills seen_; before that,
// every key not reserved would count as unknown.
void FieldReader::CheckAllKnown(const std::set<std::string>& reserved) const {
  for (auto& [key, value] : object_.items())
    if (!seen_.count(key) && !reserved.count(key)) throw SceneError("unknown field '" + key + "'");
}

}  // namespace engine
