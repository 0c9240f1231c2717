#pragma once

// What the stand-in host needs of the operating system. Texts inside the host
// are UTF-8; what it hands to the plug-in is Shift_JIS, like the real host.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pwhost {

// The command line in UTF-8, without the program name.
std::vector<std::string> Arguments(int argc, char** argv);

// Prepares standard output for UTF-8 bytes, written as they are.
void PrepareConsole();
// Sets the calling thread up as the mail client sets up its user-interface
// thread (on Windows: OLE, so the plug-in can create its XML documents).
void PrepareUiThread();
void WriteOut(std::string_view utf8);
void WriteErr(std::string_view utf8);

// Nothing when the text is not UTF-8 or holds a character that Shift_JIS
// has no exact form for: no best fit, so "¥" never becomes a path delimiter
// and "é" never a look-alike the plug-in would compare as something else.
std::optional<std::string> Utf8ToShiftJis(std::string_view utf8);
// A text from the command line for the plug-in; nothing, with the reason in
// `error` (naming `what` and the first character Shift_JIS cannot hold),
// when Utf8ToShiftJis refuses it.
std::optional<std::string> ArgumentToShiftJis(std::string_view what, std::string_view utf8, std::string& error);
// For showing only: what does not decode is carried over as it is.
std::string ShiftJisToUtf8(std::string_view sjis);
// Decodes ISO-2022-JP escape sequences into Shift_JIS; bytes the decoder
// cannot take are carried over unchanged. The first form writes into `out`,
// using its memory again where it can. `decodedUpTo`, when given, learns now
// and then how many bytes of `text` lie behind the decoding.
void Iso2022JpToShiftJis(std::string_view text, std::string& out,
                         const std::function<void(std::size_t)>& decodedUpTo = nullptr);
inline std::string Iso2022JpToShiftJis(std::string_view text) {
  std::string out;
  Iso2022JpToShiftJis(text, out);
  return out;
}

// '\\' on Windows, '/' elsewhere.
char PathDelimiter();
// In UTF-8, each ending with the delimiter.
std::string CurrentFolder();
std::string ExecutableFolder();

// The plug-in's file name beside the host.
const char* DefaultPluginName();

class PluginLibrary {
 public:
  // Loads the library as the real host would. Null, with a readable reason in
  // `error`, when the library cannot be loaded or refuses to be.
  static std::unique_ptr<PluginLibrary> Load(const std::string& utf8Path, std::string& error);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  void* Find(const char* name) const;

 private:
  explicit PluginLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace pwhost
