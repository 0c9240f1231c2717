#pragma once

// The plug-in's life inside the host: library load and unload, the two
// process-wide objects, and what each exported callback does. The exports
// themselves are thin wrappers around these functions.

#include <cstddef>
#include <memory>
#include <string>

#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "ui/Prompt.h"
#include "plugin/HostApi.h"

namespace pw {

// Lives from library load to library unload.
extern std::unique_ptr<HostApi> Host;
// The settings store of the host's data folder and mailbox, and the checker
// on it; both live from BKC_OnStart to BKC_OnExit.
extern std::unique_ptr<SettingsStore> ActiveStore;
extern std::unique_ptr<Checker> ActiveChecker;

// Creates both anew; the checker asks through `prompt`.
void StartChecking(const char* dataFolder, const char* mailBox, Prompt prompt);
// Destroys both, the checker first.
void StopChecking() noexcept;

// Creates Host and binds the host's functions. False when the binding
// fails or anything goes wrong; the library must then refuse to load.
bool InitializePlugin() noexcept;
bool InitializePlugin(HostLookup lookup) noexcept;
// Destroys Host. The ActiveChecker is BKC_OnExit's business.
void FinalizePlugin() noexcept;

// Host exists and its binding holds.
bool HostBound() noexcept;

// BKC_OnStart has run on a bound host and BKC_OnExit has not run since,
// whether or not it managed to create the ActiveChecker.
bool Started() noexcept;
// The text (ANSI) of the error that kept BKC_OnStart from creating the
// ActiveChecker, or null when none is known.
const char* StartError() noexcept;

// What the outgoing hook asks the user through when BKC_OnStart could not
// create the ActiveChecker; the ActiveChecker's own prompt otherwise.
extern Prompt NoCheckerPrompt;

int OnStart() noexcept;
int OnExit() noexcept;
int OnPlugInSetup(void* window) noexcept;
int OnPlugInInfo(void* info) noexcept;

// The outgoing-mail hook: 0 lets the message go, -1 stops it.
int OnOutgoing(void* window, int mode) noexcept;

// The information block: four NUL-terminated Shift_JIS texts at fixed
// offsets; the description field is as long as the host makes it.
inline constexpr std::size_t kInfoNameOffset = 0;
inline constexpr std::size_t kInfoVendorOffset = 80;
inline constexpr std::size_t kInfoVersionOffset = 160;
inline constexpr std::size_t kInfoDescriptionOffset = 240;
inline constexpr std::size_t kInfoFieldSize = 80;

// The four texts, as fixed Shift_JIS bytes: writing them converts nothing,
// so nothing can fail half-way.
struct PluginInfoTexts {
  const char* name;
  const char* vendor;
  const char* version;
  const char* description;
};
extern const PluginInfoTexts kInfoTexts;

}  // namespace pw
