#include "plugin/Plugin.h"

#include <cstring>
#include <utility>

#include "platform/text.h"

namespace pw {

std::unique_ptr<TBeckyAPI> HostApi;
std::unique_ptr<TCheckSign> Checker;

bool InitializePlugin() noexcept {
  try {
    return InitializePlugin(HostLookup::Platform());
  } catch (...) {
    return false;
  }
}

bool InitializePlugin(HostLookup lookup) noexcept {
  try {
    HostApi = std::make_unique<TBeckyAPI>(std::move(lookup));
    return HostApi->LoadHostFunctions();
  } catch (...) {
    return false;
  }
}

void FinalizePlugin() noexcept { HostApi.reset(); }

bool HostBound() noexcept { return HostApi && HostApi->HostModule != nullptr; }

int OnStart() noexcept {
  try {
    if (!HostBound()) return 0;
    const char* mailBox = HostApi->BKA_GetCurrentMailBox();
    const char* dataFolder = HostApi->BKA_GetDataFolder();
    Checker.reset();
    Checker = std::make_unique<TCheckSign>(dataFolder, mailBox);
  } catch (...) {
    Checker.reset();
  }
  return 0;
}

int OnExit() noexcept {
  Checker.reset();
  return 0;
}

int OnPlugInSetup(void*) noexcept {
  try {
    if (Checker) Checker->ShowSettings();
  } catch (...) {
  }
  return -1;
}

PluginInfoTexts InfoTexts() {
  return PluginInfoTexts{
      Utf8ToAnsi("ZENTREVA ポストワーデン"),
      Utf8ToAnsi("株式会社 ゼントレヴァ"),
      "Version 2.0.0.0",
      Utf8ToAnsi("メールの送信時に、メール本文に不適切な署名(や文言)が含まれていた場合に警告するプラグインです。"),
  };
}

int OnPlugInInfo(void* info) noexcept {
  if (info == nullptr) return 0;
  try {
    const PluginInfoTexts texts = InfoTexts();
    char* block = static_cast<char*>(info);
    // Each text is copied with its terminator; whatever lies behind the
    // terminator in the host's field stays as the host left it.
    std::memcpy(block + kInfoNameOffset, texts.name.c_str(), texts.name.size() + 1);
    std::memcpy(block + kInfoVendorOffset, texts.vendor.c_str(), texts.vendor.size() + 1);
    std::memcpy(block + kInfoVersionOffset, texts.version.c_str(), texts.version.size() + 1);
    std::memcpy(block + kInfoDescriptionOffset, texts.description.c_str(), texts.description.size() + 1);
  } catch (...) {
  }
  return 0;
}

}  // namespace pw
