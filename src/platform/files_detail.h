#pragma once

// Shared by the platform parts of the files seam.

#include <string>

namespace pw::files::detail {

enum class Failure { Open, Read, Write };

// The user-facing text of a failed file operation, in ANSI: what failed, the
// path, then the system's reason (already ANSI).
std::string FailureText(Failure failure, const std::string& path, const std::string& reason);

}  // namespace pw::files::detail
