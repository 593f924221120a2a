/*
 * Runs one action on the key-value store and turns the outcome into an exit code. Operand counts,
 * flags, the optional check and numbers are judged first, so a refusal returns 2 before the data
 * folder is looked up. Then the folder is resolved and the store opened, and the action either
 * prints from it or changes it and goes on to one shared flush. Failures past the argument stage
 * return 1.
 */
#include "engine/storage/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/CharConv.h"
#include "engine/core/DataDir.h"
#include "engine/core/JsonText.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

const char* const kPrefsUsage =
    "usage: gapfill prefs [--data-dir DIR] list | get KEY | set KEY VALUE [--int | --float | --raw] "
    "| delete KEY";

namespace {

int Usage(std::ostream& err, const std::string& problem) {
  err << "prefs: " << problem << "\n" << kPrefsUsage << "\n";
  return 2;
}

// Accepts the text only when the whole of it is one number: parsing must stop exactly at the end,
// so "12x" gives nullopt.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
  std::string_view s = text;
  // One leading plus is dropped, so "+5" reads as 5; "+-5" keeps its plus, since stripping it
  // would leave a valid -5.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
  T value{};
  auto [end, ec] = engine::FromChars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace

int RunPrefsCommand(const PrefsArgs& args, std::ostream& out, std::ostream& err) {
  // Number of operands the action takes. Passing both count checks below is what makes the later
  // reads of operands[0] and operands[1] valid.
  size_t want;
  if (args.action == "list")
    want = 0;
  else if (args.action == "get" || args.action == "delete")
    want = 1;
  else if (args.action == "set")
    want = 2;
  else if (args.action.empty())
    return Usage(err, "missing action");
  else
    return Usage(err, "unknown action \"" + args.action + "\"");
  // With `set volume` one operand is present, so VALUE is reported missing; with none it is KEY.
  if (args.operands.size() < want)
    return Usage(err, args.action + ": missing " + (args.operands.empty() ? "KEY" : "VALUE"));
  if (args.operands.size() > want)
    return Usage(err, args.action + ": unexpected \"" + args.operands[want] + "\"");
  if ((args.asInt || args.asFloat) && args.action != "set")
    return Usage(err, "--int and --float go with set");
  if (args.asInt && args.asFloat) return Usage(err, "set: --int or --float, not both");
  if (args.raw && args.action != "set") return Usage(err, "--raw goes with set");
  if (args.action == "set" && !args.raw && args.check) {
    if (const std::string why = args.check(args.operands[0], args.operands[1]); !why.empty()) {
      err << "prefs: refused " << args.operands[0] << ": " << why << "\n"
          << "(set --raw stores it as it is)\n";
      return 2;
    }
  }

  std::optional<int64_t> intValue;
  std::optional<float> floatValue;
  // Parsed before the store is opened, so a bad number leaves the stored entry unchanged.
  if (args.asInt && !(intValue = ParseNumber<int64_t>(args.operands[1]))) {
    err << "prefs: \"" << args.operands[1] << "\" is not an integer (64-bit)\n";
    return 2;
  }
  if (args.asFloat && !(floatValue = ParseNumber<float>(args.operands[1]))) {
    err << "prefs: \"" << args.operands[1] << "\" is not a finite float\n";
    return 2;
  }

  // Only set writes: the other actions create neither the folder nor the file.
  const bool writes = args.action == "set";
  DataDirResult dir = writes ? DataDir::Resolve(args.dataDir) : DataDir::Existing(args.dataDir);
  if (!dir.ok()) {
    err << "prefs: " << dir.error << "\n";
    return 1;
  }
  std::error_code ec;
  // Having no store file is a normal state: list succeeds with no output, while get and delete
  // have no entry to act on. The error_code overload reports a failed lookup without throwing.
  if (!writes && !std::filesystem::exists(KeyValueStore::FileIn(dir.path), ec)) {
    if (args.action == "list") return 0;
    err << "prefs: no entry \"" << args.operands[0] << "\" (nothing is stored in " << dir.path.string()
        << " yet)\n";
    return 1;
  }
  KeyValueStore store(KeyValueStore::FileIn(dir.path), {.recoverUnusable = false});
  if (!store.IsPersistent()) {
    err << "prefs: cannot read " << store.Path().string() << ": " << store.OpenError() << "\n";
    return 1;
  }

  if (args.action == "list") {
    for (const StoreEntry& e : store.Entries())
      out << JsonText::OneLine(e.key) << '\t' << ValueKindName(e.kind()) << '\t' << JsonText::OneLine(e.ValueText()) << '\n';
    return 0;
  }
  const std::string& key = args.operands[0];
  if (args.action == "get") {
    auto entry = store.Find(key);
    if (!entry) {
      err << "prefs: no entry \"" << key << "\"\n";
      return 1;
    }
    out << entry->ValueText() << '\n';
    return 0;
  }
  if (args.action == "delete") {
    if (!store.HasKey(key)) {
      err << "prefs: no entry \"" << key << "\"\n";
      return 1;
    }
    store.DeleteKey(key);
  } else if (intValue) {
    store.SetInt(key, *intValue);
  } else if (floatValue) {
    store.SetFloat(key, *floatValue);
  } else {
    store.SetString(key, args.operands[1]);
  }
  // Set and delete meet here, so a change that could not be written is reported as exit 1.
  if (!store.Flush()) {
    err << "prefs: cannot write " << store.Path().string() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace engine
