#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdio>

#include "Iso2022Jp.h"
#include "Platform.h"

namespace pwhost {

namespace {

std::wstring Widen(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string Narrow(UINT codePage, std::wstring_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string DecodeWhole(std::string_view text) {
  if (text.empty()) return {};
  // Without code page 50220 (Wine has none) the decoding is done by hand.
  // Asked once: a conversion with a code page the system lacks can take
  // milliseconds to fail.
  static const bool hasCodePage = IsValidCodePage(50220) != FALSE;
  if (!hasCodePage) return pw::DecodeIso2022JpToShiftJis(text);
  const std::wstring wide = Widen(50220, text);
  if (wide.empty()) return pw::DecodeIso2022JpToShiftJis(text);
  return Narrow(932, wide);
}

// Each JIS X 0208 pair as DecodeWhole gives it, so the table path gives the
// very bytes the whole text would; a pair that does not come out as one pair
// is left out and sends its text the whole way. A row goes in one call when
// it comes out as 94 double-byte characters; any other row, pair by pair.
JisPairTable PairTable() {
  JisPairTable table{};
  auto put = [&](int j1, int j2, unsigned char lead, unsigned char trail) {
    table[(j1 - 0x21) * 94 + (j2 - 0x21)] = static_cast<std::uint16_t>(lead << 8 | trail);
  };
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    std::string row = "\x1b$B";
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) row += {static_cast<char>(j1), static_cast<char>(j2)};
    const std::string sjis = DecodeWhole(row);
    bool whole = sjis.size() == 2 * 94;
    for (int k = 0; whole && k < 94; ++k) {
      const auto lead = static_cast<unsigned char>(sjis[2 * k]);
      whole = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    }
    if (whole) {
      for (int k = 0; k < 94; ++k) {
        put(j1, 0x21 + k, static_cast<unsigned char>(sjis[2 * k]), static_cast<unsigned char>(sjis[2 * k + 1]));
      }
      continue;
    }
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      const std::string one = DecodeWhole(std::string("\x1b$B") + static_cast<char>(j1) + static_cast<char>(j2));
      if (one.size() == 2) put(j1, j2, static_cast<unsigned char>(one[0]), static_cast<unsigned char>(one[1]));
    }
  }
  return table;
}

// Below this the table costs more to take than decoding the text whole.
constexpr size_t kTableWorthwhile = 64 * 1024;

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text ? Narrow(CP_UTF8, text) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message + " (error " + std::to_string(code) + ")";
}

std::string ModuleFolder() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  std::wstring path(buffer, n);
  return Narrow(CP_UTF8, path.substr(0, path.find_last_of(L"\\/") + 1));
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 1; i < count; ++i) out.push_back(Narrow(CP_UTF8, args[i]));
  LocalFree(args);
  return out;
}

void PrepareUiThread() { OleInitialize(nullptr); }

void PrepareConsole() {
  // Tests read the same UTF-8 bytes on every platform, without CR added.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const int size = static_cast<int>(utf8.size());
  const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), wideLength);
  // Without WC_NO_BEST_FIT_CHARS "¥" would become "\\" and "é" "e".
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, out.data(), n, nullptr, &usedDefault);
  // The same test as on other systems: the text comes back as it went.
  if (usedDefault || ShiftJisToUtf8(out) != utf8) return std::nullopt;
  return out;
}
std::string ShiftJisToUtf8(std::string_view sjis) { return Narrow(CP_UTF8, Widen(932, sjis)); }
void Iso2022JpToShiftJis(std::string_view text, std::string& out, const std::function<void(std::size_t)>& decodedUpTo) {
  if (text.size() >= kTableWorthwhile) {
    static const JisPairTable table = PairTable();
    if (DecodeCommonIso2022Jp(text, table, out, decodedUpTo)) return;
  }
  out = DecodeWhole(text);
}

char PathDelimiter() { return '\\'; }

std::string CurrentFolder() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(std::size(buffer)), buffer);
  std::string folder = Narrow(CP_UTF8, std::wstring_view(buffer, n));
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

std::string ExecutableFolder() { return ModuleFolder(); }

const char* DefaultPluginName() { return "Postwarden.dll"; }

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& utf8Path, std::string& error) {
  HMODULE handle = LoadLibraryW(Widen(CP_UTF8, utf8Path).c_str());
  if (handle == nullptr) {
    DWORD code = GetLastError();
    error = code == ERROR_DLL_INIT_FAILED ? "the plug-in refused to load (its initialisation failed)"
                                          : SystemMessage(code);
    return nullptr;
  }
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle));
}

PluginLibrary::~PluginLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* PluginLibrary::Find(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace pwhost
