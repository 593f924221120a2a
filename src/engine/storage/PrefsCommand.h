// `gapfill prefs [--data-dir DIR] list | get KEY | set KEY VALUE [--int | --float] | delete KEY`:
// reads and writes the key-value store from the command line. The executable
// parses the arguments and calls RunPrefsCommand.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

struct PrefsArgs {
  std::string dataDir;                // empty: the default data folder
  std::string action;                 // list, get, set or delete
  std::vector<std::string> operands;  // KEY, or KEY VALUE for set
  bool asInt = false;                 // set: VALUE is an integer
  bool asFloat = false;               // set: VALUE is a float
  // Entries the game reads back, checked before set writes them: why VALUE
  // is refused under KEY, or empty when it is not. raw writes unchecked.
  std::function<std::string(const std::string& key, const std::string& value)> check;
  bool raw = false;
};

// list prints KEY<TAB>KIND<TAB>VALUE lines sorted by key (KIND is text, int
// or float; a tab, line break or carriage return inside a key or value is
// shown as \t, \n or \r so each entry stays on one line). get prints the raw
// stored value and exits 1 when the key is missing; delete exits 1 too. set
// stores text unless asked for a number, and flushes. Usage errors, bad
// numbers and values the check refuses exit 2, an unusable store 1; a store
// file that cannot be read is left as it is.
int RunPrefsCommand(const PrefsArgs& args, std::ostream& out, std::ostream& err);

extern const char* const kPrefsUsage;

}  // namespace engine
