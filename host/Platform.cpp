/*
 * Turns command-line text into Shift_JIS, explaining any refusal, and writes UTF-8 bytes to the
 * standard streams, flushing after each write.
 */
#include "Platform.h"

#include <cstdio>
#include <string>

#include "platform/text.h"

namespace pwhost {

std::optional<std::string> ArgumentToShiftJis(std::string_view what, std::string_view utf8, std::string& error) {
  if (std::optional<std::string> sjis = Utf8ToShiftJis(utf8)) return sjis;
  const std::string why = " (the mail client hands the plug-in Shift_JIS text only)";
  std::string_view missing;
  // Runs to the end even after a character is refused, because broken UTF-8 further on takes
  // precedence: the text is quoted only once all of it has decoded. If each character converts
  // alone, `missing` stays empty and the general wording is used.
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = pw::DecodeUtf8At(utf8, at).length;
    if (length == 0) {
      // Not shown: the terminal expects UTF-8.
      error = std::string(what) + ": not UTF-8 text" + why;
      return std::nullopt;
    }
    if (missing.empty() && !Utf8ToShiftJis(utf8.substr(at, length))) missing = utf8.substr(at, length);
    at += length;
  }
  error = std::string(what) + " \"" + std::string(utf8) + "\": " +
          (missing.empty() ? std::string("Shift_JIS cannot hold it") : "Shift_JIS has no \"" + std::string(missing) + "\"") +
          why;
  return std::nullopt;
}

void WriteOut(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void WriteErr(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

}  // namespace pwhost
