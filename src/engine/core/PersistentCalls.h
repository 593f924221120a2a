// The calls a scene file wires into an event, each a registered component
// method on an object of the file (see MethodRegistry):
//   "onClick": [{"target": "hud", "method": "UIManager.NextLevel_Click"}]
// Loading checks that the method is registered, takes what the event passes
// (or nothing) and that the target has such a component. Copies of an object
// keep their calls, pointed at the copied targets where those were copied too.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/MethodRegistry.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
struct ReadContext;
struct CopyContext;

struct PersistentCall {
  Ref<GameObject> target;
  std::string method;  // "Type.Method"
};

class PersistentCalls {
 public:
  explicit PersistentCalls(MethodArgKind eventArg = MethodArgKind::None) : eventArg_(eventArg) {}
  std::vector<PersistentCall> calls;

  // Calls each in order; targets that are gone are skipped.
  void Invoke(const MethodArg& arg) const;

  void ReadField(const nlohmann::json& j, const ReadContext& ctx);
  void WriteField(nlohmann::json& out) const;
  void CopyField(const PersistentCalls& src, const CopyContext& ctx);

 private:
  MethodArgKind eventArg_;
};

}  // namespace engine
