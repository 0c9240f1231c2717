#pragma once

// A compose window made from a message file, as `send` and `explain` make it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HostState.h"

namespace pwhost {

std::optional<std::string> ReadFile(const std::string& utf8Path);
// Mail travels with CR LF; files on disk often have bare LF.
std::string WithCrLf(std::string text);
// The header fields in front of the first empty line, folded lines joined.
std::vector<std::pair<std::string, std::string>> HeaderFields(const std::string& source);
// Replaces every field of that name (any letter case) with one value.
void SetHeader(ComposeWindow& window, const std::string& name, const std::string& value);

}  // namespace pwhost
