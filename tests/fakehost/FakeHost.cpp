/*
 * Plays the host for the plug-in under test: the callbacks from Lookup resolve names to addresses,
 * and those of the implemented functions reach the living object through current_. These functions
 * note the call while recording is on, then answer from public fields, so a test can change an
 * answer between calls. They use current_ unchecked, so none may be called once the object is
 * gone.
 */
#include "fakehost/FakeHost.h"

#include <cstring>

#include "host/HeaderValue.h"
#include "platform/error.h"

namespace pw::test {

void* const FakeHost::kWindow = reinterpret_cast<void*>(0x1234);

FakeHost::FakeHost() {
  // The right side is evaluated before the key is inserted, so the first name gets
  // placeholders_[0]. The implemented functions have to be set after this loop, which would
  // otherwise overwrite them.
  for (const char* name : kHostFunctionNames) functions_[name] = &placeholders_[functions_.size()];
  functions_["BKA_GetVersion"] = reinterpret_cast<void*>(&GetVersion);
  functions_["BKA_GetCurrentMailBox"] = reinterpret_cast<void*>(&GetCurrentMailBox);
  functions_["BKA_GetDataFolder"] = reinterpret_cast<void*>(&GetDataFolder);
  functions_["BKA_CompGetSpecifiedHeader"] = reinterpret_cast<void*>(&CompGetSpecifiedHeader);
  functions_["BKA_CompGetSource"] = reinterpret_cast<void*>(&CompGetSource);
  functions_["BKA_ISO_2022_JP"] = reinterpret_cast<void*>(&Iso2022Jp);
  current_ = this;
}

FakeHost::~FakeHost() { current_ = nullptr; }

void* FakeHost::Address(const std::string& name) const {
  auto it = functions_.find(name);
  return it == functions_.end() ? nullptr : it->second;
}

HostLookup FakeHost::Lookup() {
  // Both callbacks capture this and must not outlive the object. They read handle at call time, so
  // a test may change it after Lookup.
  return HostLookup{[this]() -> void* {
                      ++mainModuleCalls;
                      return reinterpret_cast<void*>(handle);
                    },
                    [this](void* module, const char* name) -> void* {
                      // Noted before the module is compared, so a lookup in the wrong module
                      // leaves a trace too.
                      if (recording) lookups.push_back(name);
                      if (module != reinterpret_cast<void*>(handle)) return nullptr;
                      return Address(name);
                    }};
}

void FakeHost::Record(const char* call) {
  if (recording) calls.push_back(call);
}

void FakeHost::RecordCompose(const char* call) {
  if (recording) compose.calls.push_back(call);
}

const char* FakeHost::Folder(const char* name, const char* folder) {
  Record(name);
  if (!folderFailure.empty()) throw Error(folderFailure);
  return folder;
}

const char* PW_HOSTCALL FakeHost::GetVersion() {
  current_->Record("BKA_GetVersion");
  return current_->version;
}

const char* PW_HOSTCALL FakeHost::GetCurrentMailBox() {
  return current_->Folder("BKA_GetCurrentMailBox", current_->mailBox);
}

const char* PW_HOSTCALL FakeHost::GetDataFolder() { return current_->Folder("BKA_GetDataFolder", current_->dataFolder); }

int PW_HOSTCALL FakeHost::CompGetSpecifiedHeader(void* window, const char* name, char* buffer, int size) {
  Compose& compose = current_->compose;
  if (current_->recording) {
    compose.calls.push_back(std::string(name) + " " + std::to_string(size) + (window == kWindow ? "" : " other window"));
  }
  if (compose.fillWithoutTerminator) {
    // With a size of 4 the buffer becomes "@xxx" and 4 is returned. The size must be at least 1.
    std::memset(buffer, 'x', static_cast<std::size_t>(size));
    buffer[0] = '@';
    return size;
  }
  auto it = compose.headers.find(name);
  return pwhost::CopyHeaderValue(it != compose.headers.end() ? it->second : std::string(), buffer, size);
}

const char* PW_HOSTCALL FakeHost::CompGetSource(void* window) {
  current_->RecordCompose(window == kWindow ? "source" : "source of another window");
  return current_->compose.source.c_str();
}

const char* PW_HOSTCALL FakeHost::Iso2022Jp(const char* text, int direction) {
  Compose& compose = current_->compose;
  if (current_->recording) {
    // Compares pointers, not contents: an equal copy of the source is noted as other text.
    compose.calls.push_back("decode " + std::to_string(direction) + (text == compose.source.c_str() ? "" : " other text"));
  }
  return compose.decodeGivesNull ? nullptr : text;
}

}  // namespace pw::test
