#pragma once

// What the stand-in host offers the plug-in through its BKA_* functions.
// Every text here is what the plug-in receives: Shift_JIS.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SourceText.h"

namespace pwhost {

// The version text that BKA_GetVersion returns unless --version says otherwise:
// the first version that must offer BKA_SetStatus.
inline constexpr const char* kDefaultVersion = "2.00.06";

// A message being composed. Its handle, as the plug-in sees it, is its address.
struct ComposeWindow {
  // Header names and values in the order given; names compare without case.
  std::vector<std::pair<std::string, std::string>> headers;
  // The raw source, as BKA_CompGetSource returns it (ISO-2022-JP escapes left in).
  SourceText source;
};

struct HostState {
  std::string version = kDefaultVersion;
  std::string dataFolder;  // ends with the path delimiter
  std::string mailBox;     // relative to dataFolder, ends with the delimiter
  std::vector<std::unique_ptr<ComposeWindow>> windows;
  // Keeps the last BKA_ISO_2022_JP result alive for the caller.
  std::string lastConversion;
};

HostState& State();

// The window behind a handle, or null for a handle the host never gave out.
ComposeWindow* FindWindow(void* handle);
ComposeWindow& OpenWindow();
// The window is gone, with its message; its handle is never given out again
// while another window lives.
void CloseWindow(ComposeWindow& window);

}  // namespace pwhost
