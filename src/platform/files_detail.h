#pragma once

// Shared by the platform parts of the files seam.

#include <string>

namespace pw::files::detail {

enum class Failure { Open, Read, Write };

// The user-facing text of a failed file operation, in ANSI: what failed, the
// path, then the system's reason (already ANSI).
std::string FailureText(Failure failure, const std::string& path, const std::string& reason);

// True when `name` ends in ".txt" and begins with `namePrefix`, letter case
// ignored for single-byte letters only, so trail bytes are compared exactly.
bool MatchesTxtPattern(const std::string& name, const std::string& namePrefix);

}  // namespace pw::files::detail
