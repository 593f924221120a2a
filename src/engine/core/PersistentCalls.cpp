/*
 * Loads, saves, copies and runs the list of target and method pairs behind an event. Loading
 * checks each entry against the method registry and the target's components, so a mistake is
 * reported with the entry's index. Invoke looks both up again on every run, since the target or
 * its components may have changed since then.
 */
#include "engine/core/PersistentCalls.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Compares the reported type name, not the C++ type; with two components of one type, the first
// attached is used.
Component* ComponentOfType(GameObject* go, std::string_view type) {
  for (auto& c : go->components())
    if (c->TypeName() == type) return c.get();
  return nullptr;
}
}  // namespace

void PersistentCalls::Invoke(const MethodArg& arg) const {
  for (const PersistentCall& call : calls) {
    GameObject* go = call.target.get();
    // A target that is gone or on its way out is skipped without a message, and the remaining
    // calls still run.
    if (!go || go->IsDestroying()) continue;
    const MethodRegistry::Method* m = MethodRegistry::Get().Find(call.method);
    if (!m) {
      Log::Error("Event: method '" + call.method + "' is not registered");
      continue;
    }
    Component* c = ComponentOfType(go, m->typeName);
    if (!c) {
      Log::Error("Event: '" + go->name + "' has no " + m->typeName + " for " + call.method);
      continue;
    }
    // A method that takes nothing gets an empty argument whatever the event passes. Otherwise
    // `arg` has to hold the method's own kind, because std::get in the registered wrapper throws
    // on a mismatch.
    m->call(c, m->arg == MethodArgKind::None ? MethodArg{} : arg);
  }
}

void PersistentCalls::ReadField(const nlohmann::json& j, const ReadContext& ctx) {
  if (!j.is_array())
    fields::Fail("expected a list of calls {\"target\": object, \"method\": \"Type.Method\"}");
  // Filled aside and moved in at the end, so a bad entry leaves the existing calls as they were.
  std::vector<PersistentCall> read;
  for (size_t i = 0; i < j.size(); ++i) {
    const json& item = j[i];
    const std::string where = "call " + std::to_string(i) + ": ";
    if (!item.is_object() || !item.contains("target") || !item.contains("method") ||
        !item["method"].is_string())
      fields::Fail(where + "expected {\"target\": object, \"method\": \"Type.Method\"}");
    for (auto& [key, value] : item.items())
      if (key != "target" && key != "method") fields::Fail(where + "unknown key '" + key + "'");
    PersistentCall call;
    call.method = item["method"].get<std::string>();
    const MethodRegistry::Method* m = MethodRegistry::Get().Find(call.method);
    if (!m) fields::Fail(where + "no method '" + call.method + "' is registered");
    // Kinds have to match exactly, with no conversion: an event passing a float cannot feed a
    // method that takes an int.
    if (m->arg != MethodArgKind::None && m->arg != eventArg_)
      fields::Fail(where + "'" + call.method + "' takes " + MethodArgKindName(m->arg) +
                   " but the event passes " + MethodArgKindName(eventArg_));
    GameObject* go = nullptr;
    try {
      go = fields::ReadObject(item["target"], ctx);
    } catch (const SceneError& e) {
      // Raised again with the index in front, so the message starts with, say, "call 0: ".
      fields::Fail(where + e.what());
    }
    if (!go) fields::Fail(where + "the target is none");
    if (!ComponentOfType(go, m->typeName))
      fields::Fail(where + "object '" + go->name + "' has no " + m->typeName);
    call.target.Reset(go);
    read.push_back(std::move(call));
  }
  calls = std::move(read);
}

void PersistentCalls::WriteField(nlohmann::json& out) const {
  // Makes an empty list come out as [], which ReadField accepts; a null would fail its array
  // check.
  out = json::array();
  for (const PersistentCall& call : calls) {
    json target;
    fields::Write(target, call.target);
    out.push_back({{"target", target}, {"method", call.method}});
  }
}

void PersistentCalls::CopyField(const PersistentCalls& src, const CopyContext& ctx) {
  calls.clear();
  for (const PersistentCall& call : src.calls) {
    PersistentCall copy;
    // The target goes through Remap rather than being taken as it is, so the context decides which
    // object the copy points to.
    copy.target.Reset(ctx.Remap(call.target.get()));
    copy.method = call.method;
    calls.push_back(std::move(copy));
  }
}

}  // namespace engine
