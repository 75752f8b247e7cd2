// Key scripts: keys to type and directives to run, in order, such as
// "abc<Enter*9><wait 300><shot f.png><Esc>".
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/host/pc_keys.h"

namespace platform::host {

struct ScriptWait {
  int polls = 0;
  bool operator==(const ScriptWait&) const = default;
};
struct ScriptShot {
  std::string path;
  bool operator==(const ScriptShot&) const = default;
};
struct ScriptText {
  std::string path;
  bool operator==(const ScriptText&) const = default;
};
struct ScriptBreak {
  bool operator==(const ScriptBreak&) const = default;
};

using ScriptItem = std::variant<BiosKey, ScriptWait, ScriptShot, ScriptText, ScriptBreak>;

struct ScriptParse {
  std::vector<ScriptItem> items;  // a repeated key appears once per repeat
  std::string error;              // empty when the script is well formed
};

ScriptParse ParseKeyScript(std::string_view script);

// The script text that types this key (the inverse of parsing one key).
std::string KeyScriptName(const BiosKey& key);

}  // namespace platform::host
