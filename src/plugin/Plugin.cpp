/*
 * Carries the plug-in from load to unload. InitializePlugin binds the host, OnStart asks it for
 * mailbox and data folder and builds the settings store and the checker on it, OnExit drops both,
 * and FinalizePlugin releases the binding. The started flag and the error text outlive a failed
 * start, so that the outgoing hook can tell it from no start at all.
 */
#include "plugin/Plugin.h"

#include <cstring>
#include <exception>
#include <utility>

#include "dialogs/SettingsDialog.h"
#include "platform/error.h"
#include "version.h"


namespace pw {

std::unique_ptr<HostApi> Host;
// Declared before ActiveChecker because statics are destroyed in reverse order: the checker built
// on this store goes first.
std::unique_ptr<SettingsStore> ActiveStore;
std::unique_ptr<Checker> ActiveChecker;
Prompt NoCheckerPrompt = ui::ShowPrompt;

namespace {

bool started = false;
std::string startError;

}  // namespace

bool InitializePlugin() noexcept {
  try {
    // Building the lookup lies outside the other overload's try block, and an exception leaving a
    // noexcept function would end the process.
    return InitializePlugin(HostLookup::Platform());
  } catch (...) {
    return false;
  }
}

bool InitializePlugin(HostLookup lookup) noexcept {
  try {
    Host = std::make_unique<HostApi>(std::move(lookup));
    // On a plain false, Host stays in existence unbound, which is why HostBound also tests
    // HostModule.
    return Host->LoadHostFunctions();
  } catch (...) {
    // The error may have come after the main module was found.
    Host.reset();
    return false;
  }
}

void StartChecking(const char* dataFolder, const char* mailBox, Prompt prompt) {
  // Without this, assigning the new store would destroy the old one while the old checker still
  // refers to it.
  StopChecking();
  ActiveStore = std::make_unique<SettingsStore>(dataFolder, mailBox);
  ActiveChecker = std::make_unique<Checker>(*ActiveStore, std::move(prompt));
}

void StopChecking() noexcept {
  ActiveChecker.reset();
  ActiveStore.reset();
}

void FinalizePlugin() noexcept { Host.reset(); }

bool HostBound() noexcept { return Host && Host->HostModule != nullptr; }

bool Started() noexcept { return started; }

const char* StartError() noexcept { return startError.empty() ? nullptr : startError.c_str(); }

int OnStart() noexcept {
  try {
    if (!HostBound()) return 0;
    // Set before anything can throw: a failed start then leaves Started() true with no
    // ActiveChecker, the case in which OnOutgoing asks the user.
    started = true;
    startError.clear();
    const char* mailBox = Host->BKA_GetCurrentMailBox();
    const char* dataFolder = Host->BKA_GetDataFolder();
    StartChecking(dataFolder, mailBox, ui::ShowPrompt);
  } catch (const std::exception& e) {
    // The store may already exist when creating the checker throws, so both are dropped.
    StopChecking();
    try {
      startError = ErrorText(e);
    } catch (...) {
      // Copying the text can itself throw; StartError then gives null and the user sees the
      // message for an unknown cause.
      startError.clear();
    }
  } catch (...) {
    StopChecking();
  }
  return 0;
}

int OnExit() noexcept {
  started = false;
  startError.clear();
  StopChecking();
  return 0;
}

int OnPlugInSetup(void*) noexcept {
  try {
    // Without a store, before the start or after a failed one, no dialog opens and the result is
    // still -1.
    if (ActiveStore) ShowSettingsDialog(*ActiveStore);
  } catch (...) {
  }
  return -1;
}

// "ZENTREVA ポストワーデン", "株式会社 ゼントレヴァ", "Version " and the version, and
// "メールの送信時に、メール本文に不適切な署名(や文言)が含まれていた場合に警告するプラグインです。"
const PluginInfoTexts kInfoTexts = {
    "ZENTREVA \x83\x7C\x83\x58\x83\x67\x83\x8F\x81\x5B\x83\x66\x83\x93",
    "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0 \x83\x5B\x83\x93\x83\x67\x83\x8C\x83\x94\x83\x40",
    "Version " POSTWARDEN_VERSION,
    "\x83\x81\x81\x5B\x83\x8B\x82\xCC\x91\x97\x90\x4D\x8E\x9E\x82\xC9\x81\x41\x83\x81\x81\x5B\x83\x8B\x96\x7B\x95\xB6"
    "\x82\xC9\x95\x73\x93\x4B\x90\xD8\x82\xC8\x8F\x90\x96\xBC(\x82\xE2\x95\xB6\x8C\xBE)\x82\xAA\x8A\xDC\x82\xDC\x82\xEA"
    "\x82\xC4\x82\xA2\x82\xBD\x8F\xEA\x8D\x87\x82\xC9\x8C\x78\x8D\x90\x82\xB7\x82\xE9\x83\x76\x83\x89\x83\x4F\x83\x43"
    "\x83\x93\x82\xC5\x82\xB7\x81\x42",
};

int OnPlugInInfo(void* info) noexcept {
  if (info == nullptr) return 0;
  char* block = static_cast<char*>(info);
  // Each text is copied with its terminator; whatever lies behind the
  // terminator in the host's field stays as the host left it.
  std::memcpy(block + kInfoNameOffset, kInfoTexts.name, std::strlen(kInfoTexts.name) + 1);
  // The first three fields start 80 bytes apart, so their texts must keep to 79 bytes plus the
  // terminator.
  std::memcpy(block + kInfoVendorOffset, kInfoTexts.vendor, std::strlen(kInfoTexts.vendor) + 1);
  std::memcpy(block + kInfoVersionOffset, kInfoTexts.version, std::strlen(kInfoTexts.version) + 1);
  std::memcpy(block + kInfoDescriptionOffset, kInfoTexts.description, std::strlen(kInfoTexts.description) + 1);
  return 0;
}

}  // namespace pw
