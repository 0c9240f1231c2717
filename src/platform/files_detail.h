#pragma once

// Shared by the platform parts of the files seam.

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace pw::files::detail {

extern FaultHook faultHook;

// The error code the fault hook gives the step, 0 when there is none.
inline int InjectedFault(WriteStep step, const std::string& path) { return faultHook ? faultHook(step, path) : 0; }

enum class Failure { Open, Read, Write };

// The user-facing text of a failed file operation, in ANSI: what failed, the
// path, then the system's reason (already ANSI).
std::string FailureText(Failure failure, const std::string& path, const std::string& reason);

// The error for a file larger than `maxBytes`.
FileTooLarge TooLarge(const std::string& path, std::uint64_t maxBytes);

}  // namespace pw::files::detail
