// Component methods by name ("UIManager.NextLevel_Click"), so scene files can
// wire a button's onClick (or any CallbackList) to a method of a component in
// the scene. Register each method a scene may name once at start-up, beside
// the component types:
//   MethodRegistry::Get().Register(&UIManager::NextLevel_Click, "NextLevel_Click");
// A method takes nothing, or one bool, int, float or text, which the event
// passes on (a toggle's new value, an input field's text).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/EnumNames.h"

namespace engine {

class Component;

using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class MethodArgKind { None, Bool, Int, Float, Text };
}  // namespace engine

GF_ENUM_NAMES(engine::MethodArgKind, "nothing", "a bool", "an integer", "a number", "a text")

namespace engine {

const char* MethodArgKindName(MethodArgKind kind);

class MethodRegistry {
 public:
  struct Method {
    std::string typeName;  // the component's registered type name
    MethodArgKind arg = MethodArgKind::None;
    std::function<void(Component*, const MethodArg&)> call;
  };

  static MethodRegistry& Get();

  template <class C>
  void Register(void (C::*fn)(), std::string_view name) {
    Add<C>(name, MethodArgKind::None, [fn](Component* c, const MethodArg&) { (static_cast<C*>(c)->*fn)(); });
  }
  template <class C>
  void Register(void (C::*fn)(bool), std::string_view name) {
    Add<C>(name, MethodArgKind::Bool,
           [fn](Component* c, const MethodArg& a) { (static_cast<C*>(c)->*fn)(std::get<bool>(a)); });
  }
  template <class C>
  void Register(void (C::*fn)(int), std::string_view name) {
    Add<C>(name, MethodArgKind::Int,
           [fn](Component* c, const MethodArg& a) { (static_cast<C*>(c)->*fn)(std::get<int>(a)); });
  }
  template <class C>
  void Register(void (C::*fn)(float), std::string_view name) {
    Add<C>(name, MethodArgKind::Float,
           [fn](Component* c, const MethodArg& a) { (static_cast<C*>(c)->*fn)(std::get<float>(a)); });
  }
  template <class C>
  void Register(void (C::*fn)(const std::string&), std::string_view name) {
    Add<C>(name, MethodArgKind::Text,
           [fn](Component* c, const MethodArg& a) { (static_cast<C*>(c)->*fn)(std::get<std::string>(a)); });
  }

  // By "Type.Method"; null when not registered.
  const Method* Find(std::string_view qualifiedName) const;

 private:
  template <class C>
  void Add(std::string_view name, MethodArgKind arg, std::function<void(Component*, const MethodArg&)> call) {
    std::string type(C::kTypeName);
    methods_[type + "." + std::string(name)] = Method{type, arg, std::move(call)};
  }
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace engine
