#pragma once

#include <new>
#include <stdexcept>
#include <string>

namespace pw {

// The one error type of the plug-in. Its text is ANSI (Shift_JIS), ready to
// be shown to the user as it stands.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& ansiText) : std::runtime_error(ansiText) {}
};

// The text to show the user for an error, in ANSI. An allocation failure's
// own text ("std::bad_alloc") means nothing to a user, so it has one of ours,
// fixed bytes that need no allocation to show.
inline const char* ErrorText(const std::exception& e) noexcept {
  // "メモリが足りません。"
  static constexpr char kOutOfMemory[] =
      "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return kOutOfMemory;
  return e.what();
}

}  // namespace pw
