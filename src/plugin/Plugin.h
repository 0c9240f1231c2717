#pragma once

// The plug-in's life inside the host: library load and unload, the two
// process-wide objects, and what each exported callback does. The exports
// themselves are thin wrappers around these functions.

#include <cstddef>
#include <memory>
#include <string>

#include "checks/uPostwarden.h"
#include "plugin/BeckyAPI.h"

namespace pw {

// Lives from library load to library unload.
extern std::unique_ptr<TBeckyAPI> HostApi;
// Lives from BKC_OnStart to BKC_OnExit.
extern std::unique_ptr<TCheckSign> Checker;

// Creates HostApi and binds the host's functions. False when the binding
// fails or anything goes wrong; the library must then refuse to load.
bool InitializePlugin() noexcept;
bool InitializePlugin(HostLookup lookup) noexcept;
// Destroys HostApi. The Checker is BKC_OnExit's business.
void FinalizePlugin() noexcept;

// HostApi exists and its binding holds.
bool HostBound() noexcept;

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

struct PluginInfoTexts {
  std::string name;
  std::string vendor;
  std::string version;
  std::string description;
};

// The four texts in Shift_JIS, without terminators.
PluginInfoTexts InfoTexts();

}  // namespace pw
