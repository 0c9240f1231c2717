#pragma once

#include <stdexcept>
#include <string>

namespace pw {

// The one error type of the plug-in. Its text is ANSI (Shift_JIS), ready to
// be shown to the user as it stands.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& ansiText) : std::runtime_error(ansiText) {}
};

}  // namespace pw
