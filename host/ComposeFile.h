#pragma once

// A compose window made from a message file, as `send` and `explain` make it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HostState.h"

namespace pwhost {

std::optional<std::string> ReadFile(const std::string& utf8Path);
// Mail travels with CR LF; files on disk often end their lines in LF, and
// some (old Mac mail) in CR alone: each line end becomes CR LF.
std::string WithCrLf(std::string text);
// The header fields in front of the first empty line, folded lines joined.
std::vector<std::pair<std::string, std::string>> HeaderFields(std::string_view source);
// Replaces every field of that name (any letter case) with one value.
void SetHeader(ComposeWindow& window, const std::string& name, const std::string& value);

// A new compose window holding the message file, with the given header values
// (UTF-8) in place of the file's. Null when the file cannot be read; the
// reason is then on standard error, under the command's name.
ComposeWindow* OpenComposeFile(const std::string& command, const std::string& utf8Path,
                               const std::optional<std::string>& to, const std::optional<std::string>& cc,
                               const std::optional<std::string>& bcc);

}  // namespace pwhost
