// The field visitors behind each component's one field description:
//   template <class V> void Fields(V& v) { v("pattern", pattern); v("margin", margin); }
// serves loading from a scene file, dumping, and copying (Instantiate).
// Include this in the .cpp that registers a component, with
// GF_COMPONENT_FIELDS(Type).
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneError.h"

namespace engine {

using json = nlohmann::json;

// What a reader needs to resolve references: the objects of the file by key.
struct ReadContext {
  std::string file;
  std::unordered_map<std::string, GameObject*> objects;  // by id (or unique name)
  std::set<std::string> ambiguous;                       // names used twice without an id
  GameObject* Find(const std::string& key) const;
};

// Maps originals to clones while copying an object tree.
struct CopyContext {
  std::unordered_map<const Object*, Object*> map;
  template <class T>
  T* Remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(p);
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

namespace fields {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

[[noreturn]] void Fail(const std::string& what);

inline void Read(const json& j, bool& v, const ReadContext&) {
  if (!j.is_boolean()) Fail("expected true or false");
  v = j.get<bool>();
}
inline void Read(const json& j, std::string& v, const ReadContext&) {
  if (!j.is_string()) Fail("expected a text");
  v = j.get<std::string>();
}
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
void Read(const json& j, T& v, const ReadContext&) {
  if (!j.is_number_integer()) Fail("expected an integer");
  // The library converts with a cast: refuse what the field cannot hold.
  if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())
                             : (j.get<int64_t>() < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                                (std::is_signed_v<T> &&
                                 j.get<int64_t>() > static_cast<int64_t>(std::numeric_limits<T>::max()))))
    Fail("the integer " + j.dump() + " is out of range");
  v = j.get<T>();
}
template <class T>
  requires std::is_floating_point_v<T>
void Read(const json& j, T& v, const ReadContext&) {
  if (!j.is_number()) Fail("expected a number");
  if (std::abs(j.get<double>()) > static_cast<double>(std::numeric_limits<T>::max()))
    Fail("the number " + j.dump() + " is out of range");
  v = j.get<T>();
}
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires { EnumNames<T>::names; };
// A field type that reads, writes and copies itself (an event's persistent
// calls, for example): it has ReadField(json, ReadContext), WriteField(json&)
// const and CopyField(const T&, CopyContext).
template <class T>
concept SelfDescribedField = requires(T& t, const T& c, const json& j, json& out, const ReadContext& rc,
                                      const CopyContext& cc) {
  t.ReadField(j, rc);
  c.WriteField(out);
  t.CopyField(c, cc);
};

template <class T>
  requires std::is_enum_v<T>
void Read(const json& j, T& v, const ReadContext& ctx) {
  if constexpr (NamedEnum<T>) {
    if (j.is_string()) {
      const auto& names = EnumNames<T>::names;
      for (size_t i = 0; i < std::size(names); ++i)
        if (names[i] == j.get<std::string>()) {
          v = static_cast<T>(i);
          return;
        }
      std::string all;
      for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
      Fail("expected one of " + all);
    }
  }
  if (!j.is_number_integer()) Fail(NamedEnum<T> ? "expected a name or an integer" : "expected an integer");
  int value = 0;
  Read(j, value, ctx);
  v = static_cast<T>(value);
}
template <SelfDescribedField T>
void Read(const json& j, T& v, const ReadContext& ctx) {
  v.ReadField(j, ctx);
}
void Read(const json& j, Vector2& v, const ReadContext&);
void Read(const json& j, Vector3& v, const ReadContext&);
void Read(const json& j, Color& v, const ReadContext&);
void Read(const json& j, Sprite& v, const ReadContext&);
void Read(const json& j, AudioClip& v, const ReadContext&);
GameObject* ReadObject(const json& j, const ReadContext& ctx);

template <class T>
void Read(const json& j, Ref<T>& v, const ReadContext& ctx) {
  GameObject* go = ReadObject(j, ctx);
  if (!go) {
    v.Reset();
    return;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    v.Reset(go);
  } else if constexpr (std::is_same_v<T, Transform>) {
    v.Reset(go->transform());
  } else {
    T* c = go->GetComponent<T>();
    if (!c) Fail("object '" + j.get<std::string>() + "' has no " + std::string(T::kTypeName));
    v.Reset(c);
  }
}
template <class T>
void Read(const json& j, std::vector<T>& v, const ReadContext& ctx) {
  if (!j.is_array()) Fail("expected a list");
  v.clear();
  v.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      Read(j[i], v[i], ctx);
    } catch (const SceneError& e) {
      Fail("item " + std::to_string(i) + ": " + e.what());
    }
  }
}

inline void Write(json& j, const bool& v) { j = v; }
inline void Write(json& j, const std::string& v) { j = v; }
template <class T>
  requires std::is_arithmetic_v<T>
void Write(json& j, const T& v) { j = v; }
template <class T>
  requires std::is_enum_v<T>
void Write(json& j, const T& v) {
  if constexpr (NamedEnum<T>) {
    const auto i = static_cast<size_t>(v);
    if (i < std::size(EnumNames<T>::names)) {
      j = std::string(EnumNames<T>::names[i]);
      return;
    }
  }
  j = static_cast<int>(v);
}
template <SelfDescribedField T>
void Write(json& j, const T& v) {
  v.WriteField(j);
}
inline void Write(json& j, const Vector2& v) { j = json::array({v.x, v.y}); }
inline void Write(json& j, const Vector3& v) { j = json::array({v.x, v.y, v.z}); }
inline void Write(json& j, const Color& v) { j = json::array({v.r, v.g, v.b, v.a}); }
inline void Write(json& j, const Sprite& v) { j = v.name.empty() ? json() : json(v.name); }
inline void Write(json& j, const AudioClip& v) { j = v.name.empty() ? json() : json(v.name); }
std::string KeyOf(const GameObject* go);
template <class T>
void Write(json& j, const Ref<T>& v) {
  const GameObject* go = nullptr;
  if (T* t = v.get()) {
    if constexpr (std::is_same_v<T, GameObject>)
      go = t;
    else
      go = t->gameObject();
  }
  j = go ? json(KeyOf(go)) : json();
}
template <class T>
void Write(json& j, const std::vector<T>& v) {
  j = json::array();
  for (auto& item : v) {
    json e;
    Write(e, item);
    j.push_back(std::move(e));
  }
}

template <class T>
void Copy(T& dst, const T& src, const CopyContext&) {
  dst = src;
}
template <SelfDescribedField T>
void Copy(T& dst, const T& src, const CopyContext& ctx) {
  dst.CopyField(src, ctx);
}
template <class T>
void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
  dst.Reset(ctx.Remap(src.get()));
}
template <class T>
void Copy(std::vector<T>& dst, const std::vector<T>& src, const CopyContext& ctx) {
  dst.clear();
  dst.resize(src.size());
  for (size_t i = 0; i < src.size(); ++i) Copy(dst[i], src[i], ctx);
}

}  // namespace fields

// Reads the fields present in a scene file's component object; every key of
// the object must name a field.
class FieldReader {
 public:
  FieldReader(const json& object, const ReadContext& ctx) : object_(object), ctx_(ctx) {}
  template <class T>
  void operator()(const char* name, T& value) {
    seen_.insert(name);
    auto it = object_.find(name);
    if (it == object_.end()) return;
    try {
      fields::Read(*it, value, ctx_);
    } catch (const SceneError& e) {
      throw SceneError(std::string("field '") + name + "': " + e.what());
    }
  }
  // Names keys that no field took, after the visit.
  void CheckAllKnown(const std::set<std::string>& reserved) const;

 private:
  const json& object_;
  const ReadContext& ctx_;
  std::set<std::string> seen_;
};

class FieldWriter {
 public:
  explicit FieldWriter(json& out) : out_(out) {}
  template <class T>
  void operator()(const char* name, T& value) {
    fields::Write(out_[name], value);
  }

 private:
  json& out_;
};

// Collects the addresses of a source component's fields, in order.
class FieldCollector {
 public:
  template <class T>
  void operator()(const char*, T& value) {
    addresses.push_back(&value);
  }
  std::vector<void*> addresses;
};

// Copies into a component the fields a FieldCollector took from another of the
// same type (same field description, so the same order and types).
class FieldCopier {
 public:
  FieldCopier(const std::vector<void*>& source, const CopyContext& ctx) : source_(source), ctx_(ctx) {}
  template <class T>
  void operator()(const char*, T& value) {
    fields::Copy(value, *static_cast<const T*>(source_.at(index_++)), ctx_);
  }

 private:
  const std::vector<void*>& source_;
  const CopyContext& ctx_;
  size_t index_ = 0;
};

}  // namespace engine

// Defines the four field entry points of a component declared with
// GF_COMPONENT(TYPE), in the component's .cpp.
#define GF_COMPONENT_FIELDS(TYPE)                                                  \
  void TYPE::ReadFields(::engine::FieldReader& v) { this->Fields(v); }             \
  void TYPE::WriteFields(::engine::FieldWriter& v) { this->Fields(v); }            \
  void TYPE::CollectFields(::engine::FieldCollector& v) { this->Fields(v); }       \
  void TYPE::CopyFields(::engine::FieldCopier& v) { this->Fields(v); }
