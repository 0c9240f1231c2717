/*
 * Looks up the host's functions by name and stores each address in the HostApi field of that name.
 * One macro list yields both the table of storers and the table of names, so an index means the
 * same function in both. LoadHostFunctions walks the two tables through the callables of
 * HostLookup, and then lets the host's own version text decide whether BKA_SetStatus may be
 * absent.
 */
#include "plugin/HostApi.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "platform/module.h"

namespace pw {

namespace {

using Store = void (*)(HostApi&, void*);

// The field is a template argument, so every instance has the same plain signature and fields of
// different pointer types fit in one table.
template <auto Field>
void StoreEntry(HostApi& api, void* entry) {
  using Pointer = std::remove_reference_t<decltype(api.*Field)>;
  api.*Field = reinterpret_cast<Pointer>(entry);
}

// Order matters: BKA_SetStatus must stay at the position in kSetStatusIndex, counted from 0.
#define PW_HOST_FUNCTIONS(X) \
  X(BKA_GetVersion) \
  X(BKA_Command) \
  X(BKA_GetWindowHandles) \
  X(BKA_RegisterCommand) \
  X(BKA_RegisterUICallback) \
  X(BKA_GetDataFolder) \
  X(BKA_GetTempFolder) \
  X(BKA_GetTempFileName) \
  X(BKA_GetCurrentMailBox) \
  X(BKA_SetCurrentMailBox) \
  X(BKA_GetCurrentFolder) \
  X(BKA_SetCurrentFolder) \
  X(BKA_GetFolderDisplayName) \
  X(BKA_SetMessageText) \
  X(BKA_GetCurrentMail) \
  X(BKA_SetCurrentMail) \
  X(BKA_GetNextMail) \
  X(BKA_SetSel) \
  X(BKA_AppendMessage) \
  X(BKA_MoveSelectedMessages) \
  X(BKA_GetStatus) \
  X(BKA_SetStatus) \
  X(BKA_ComposeMail) \
  X(BKA_GetCharSet) \
  X(BKA_GetSource) \
  X(BKA_SetSource) \
  X(BKA_GetHeader) \
  X(BKA_GetText) \
  X(BKA_SetText) \
  X(BKA_GetSpecifiedHeader) \
  X(BKA_SetSpecifiedHeader) \
  X(BKA_CompGetCharSet) \
  X(BKA_CompGetSource) \
  X(BKA_CompSetSource) \
  X(BKA_CompGetHeader) \
  X(BKA_CompGetSpecifiedHeader) \
  X(BKA_CompSetSpecifiedHeader) \
  X(BKA_CompGetText) \
  X(BKA_CompSetText) \
  X(BKA_CompAttachFile) \
  X(BKA_Alloc) \
  X(BKA_ReAlloc) \
  X(BKA_Free) \
  X(BKA_ISO_2022_JP) \
  X(BKA_ISO_2022_KR) \
  X(BKA_HZ_GB2312) \
  X(BKA_ISO_8859_2) \
  X(BKA_EUC_JP) \
  X(BKA_UTF_7) \
  X(BKA_UTF_8) \
  X(BKA_B64Convert) \
  X(BKA_QPConvert) \
  X(BKA_MIMEHeader) \
  X(BKA_SerializeRcpts) \
  X(BKA_Connect)

#define PW_STORE(name) &StoreEntry<&HostApi::name>,
const Store kStores[] = {PW_HOST_FUNCTIONS(PW_STORE)};
#undef PW_STORE

// A shorter list would still compile below, leaving null names at the end of kHostFunctionNames.
static_assert(std::size(kStores) == 55);

// Its presence decides the version rule, so it is looked up after all others.
constexpr std::size_t kSetStatusIndex = 21;

}  // namespace

#define PW_NAME(name) #name,
const char* const kHostFunctionNames[55] = {PW_HOST_FUNCTIONS(PW_NAME)};
#undef PW_NAME

HostLookup HostLookup::Platform() {
  return HostLookup{&module::MainModule, &module::FindFunction};
}

int CompareVersionText(const char* a, const char* b) {
  auto fold = [](unsigned char c) -> unsigned char { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; };
  for (;; ++a, ++b) {
    unsigned char ca = fold(static_cast<unsigned char>(*a));
    unsigned char cb = fold(static_cast<unsigned char>(*b));
    // Digits compare as characters, not numbers: "2.00.10" is above "2.00.06", but "10.0" is below
    // it.
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

HostApi::HostApi() : HostApi(HostLookup::Platform()) {}

HostApi::HostApi(HostLookup lookup) : lookup_(std::move(lookup)) {}

HostApi::~HostApi() = default;

bool HostApi::LoadHostFunctions() {
  if (HostModule != nullptr) return true;

  void* module = lookup_.mainModule ? lookup_.mainModule() : nullptr;
  // Module values 0 to 31 count as not found. An empty findFunction is refused here because
  // calling it would throw.
  if (reinterpret_cast<std::uintptr_t>(module) < 32 || !lookup_.findFunction) {
    HostModule = nullptr;
    return false;
  }
  HostModule = module;

  for (std::size_t i = 0; i < std::size(kStores); ++i) {
    if (i == kSetStatusIndex) continue;
    void* entry = lookup_.findFunction(HostModule, kHostFunctionNames[i]);
    if (entry == nullptr) {
      // Fields stored so far keep their addresses; only the cleared HostModule marks the binding
      // as failed and lets a later call start over.
      HostModule = nullptr;
      return false;
    }
    kStores[i](*this, entry);
  }
  // Stored even when null, since the version that decides is only known after the next call.
  kStores[kSetStatusIndex](*this, lookup_.findFunction(HostModule, kHostFunctionNames[kSetStatusIndex]));

  const char* version = BKA_GetVersion();
  if (version == nullptr) version = "";
  const bool needsSetStatus =
      std::strlen(version) > 7 || CompareVersionText(version, kSetStatusVersion) >= 0;
  // "2.00.05" may lack the function and "2.00.06" may not; "10.00.00" sorts lower as text but
  // needs it for its 8 characters.
  if (needsSetStatus && BKA_SetStatus == nullptr) {
    HostModule = nullptr;
    return false;
  }
  return true;
}

}  // namespace pw
