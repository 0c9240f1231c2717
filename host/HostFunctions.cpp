// The host's services, exported from the executable under their plain names
// so that the plug-in finds them in the main module as it would in the host.

#include <cstring>
#include <functional>
#include <string>

#include "HeaderValue.h"
#include "HostState.h"
#include "Platform.h"

#ifdef _WIN32
#define HOST_EXPORT extern "C" __declspec(dllexport)
#define HOST_CALL __stdcall
#else
#define HOST_EXPORT extern "C" __attribute__((visibility("default")))
#define HOST_CALL
#endif

namespace pwhost {

HostState& State() {
  static HostState state;
  return state;
}

ComposeWindow* FindWindow(void* handle) {
  for (auto& window : State().windows) {
    if (window.get() == handle) return window.get();
  }
  return nullptr;
}

ComposeWindow& OpenWindow() {
  State().windows.push_back(std::make_unique<ComposeWindow>());
  return *State().windows.back();
}

void CloseWindow(ComposeWindow& window) {
  std::erase_if(State().windows, [&](const std::unique_ptr<ComposeWindow>& open) { return open.get() == &window; });
}

namespace {

bool SameHeaderName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

}  // namespace

}  // namespace pwhost

using pwhost::State;

HOST_EXPORT const char* HOST_CALL BKA_GetVersion() { return State().version.c_str(); }
HOST_EXPORT const char* HOST_CALL BKA_GetDataFolder() { return State().dataFolder.c_str(); }
HOST_EXPORT const char* HOST_CALL BKA_GetCurrentMailBox() { return State().mailBox.c_str(); }

// Writes the header's value, cut to the buffer and always terminated; an
// absent header or an unknown window gives an empty text.
HOST_EXPORT int HOST_CALL BKA_CompGetSpecifiedHeader(void* window, const char* header, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  const pwhost::ComposeWindow* compose = pwhost::FindWindow(window);
  if (compose == nullptr || header == nullptr) return 0;
  for (const auto& [name, value] : compose->headers) {
    if (pwhost::SameHeaderName(name, header)) return pwhost::CopyHeaderValue(value, buffer, size);
  }
  return 0;
}

HOST_EXPORT const char* HOST_CALL BKA_CompGetSource(void* window) {
  const pwhost::ComposeWindow* compose = pwhost::FindWindow(window);
  return compose ? compose->source.c_str() : "";
}

// Only the decoding direction (flag 0) is offered; any other flag gives the
// text back as it came.
HOST_EXPORT const char* HOST_CALL BKA_ISO_2022_JP(const char* text, int direction) {
  if (text == nullptr) return nullptr;
  std::string& last = State().lastConversion;
  const pwhost::SourceText* source = nullptr;
  for (const auto& window : State().windows) {
    if (window->source.Holds(text)) source = &window->source;
  }
  const std::size_t offset = source ? static_cast<std::size_t>(text - source->c_str()) : 0;
  const std::string_view given = source ? pwhost::UpToNul(source->View().substr(offset)) : std::string_view(text);
  // A session of many large messages holds one result at a time: the next
  // is written into the memory of the last, which the system would
  // otherwise give back and hand out again as pages to fill anew; but not
  // into memory much larger than it needs, nor over the text it is handed.
  const std::less<const char*> before;
  const bool handedLast = !before(text, last.data()) && !before(last.data() + last.size(), text);
  // The pages of a mapped source go as the decoding leaves them behind, so
  // that the source and its decoded text are never both whole in memory.
  const auto decodedUpTo = [&](std::size_t done) {
    if (source) source->LetPagesGoBefore(offset + done);
  };
  try {
    std::string result;
    std::string& into = handedLast ? result : last;
    if (!handedLast && last.capacity() > 2 * given.size()) std::string().swap(last);
    if (direction == 0) {
      pwhost::Iso2022JpToShiftJis(given, into, decodedUpTo);
    } else {
      into = given;
    }
    if (handedLast) last = std::move(result);
  } catch (...) {
    last = std::string(given);
  }
  if (source) source->LetPagesGo();
  return last.c_str();
}

// The plug-in never calls the host's other services: they only need to be
// there, so each does the least a host would, changes nothing and answers 0.
#define HOST_IDLE(name) \
  HOST_EXPORT int HOST_CALL name() { return 0; }

HOST_IDLE(BKA_Command)
HOST_IDLE(BKA_GetWindowHandles)
HOST_IDLE(BKA_RegisterCommand)
HOST_IDLE(BKA_RegisterUICallback)
HOST_IDLE(BKA_GetTempFolder)
HOST_IDLE(BKA_GetTempFileName)
HOST_IDLE(BKA_SetCurrentMailBox)
HOST_IDLE(BKA_GetCurrentFolder)
HOST_IDLE(BKA_SetCurrentFolder)
HOST_IDLE(BKA_GetFolderDisplayName)
HOST_IDLE(BKA_SetMessageText)
HOST_IDLE(BKA_GetCurrentMail)
HOST_IDLE(BKA_SetCurrentMail)
HOST_IDLE(BKA_GetNextMail)
HOST_IDLE(BKA_SetSel)
HOST_IDLE(BKA_AppendMessage)
HOST_IDLE(BKA_MoveSelectedMessages)
HOST_IDLE(BKA_GetStatus)
#ifndef POSTWARDEN_HOST_NO_SETSTATUS
HOST_IDLE(BKA_SetStatus)
#endif
HOST_IDLE(BKA_ComposeMail)
HOST_IDLE(BKA_GetCharSet)
HOST_IDLE(BKA_GetSource)
HOST_IDLE(BKA_SetSource)
HOST_IDLE(BKA_GetHeader)
HOST_IDLE(BKA_GetText)
HOST_IDLE(BKA_SetText)
HOST_IDLE(BKA_GetSpecifiedHeader)
HOST_IDLE(BKA_SetSpecifiedHeader)
HOST_IDLE(BKA_CompGetCharSet)
HOST_IDLE(BKA_CompSetSource)
HOST_IDLE(BKA_CompGetHeader)
HOST_IDLE(BKA_CompSetSpecifiedHeader)
HOST_IDLE(BKA_CompGetText)
HOST_IDLE(BKA_CompSetText)
HOST_IDLE(BKA_CompAttachFile)
HOST_IDLE(BKA_Alloc)
HOST_IDLE(BKA_ReAlloc)
HOST_IDLE(BKA_Free)
HOST_IDLE(BKA_ISO_2022_KR)
HOST_IDLE(BKA_HZ_GB2312)
HOST_IDLE(BKA_ISO_8859_2)
HOST_IDLE(BKA_EUC_JP)
HOST_IDLE(BKA_UTF_7)
HOST_IDLE(BKA_UTF_8)
HOST_IDLE(BKA_B64Convert)
HOST_IDLE(BKA_QPConvert)
HOST_IDLE(BKA_MIMEHeader)
HOST_IDLE(BKA_SerializeRcpts)
HOST_IDLE(BKA_Connect)
