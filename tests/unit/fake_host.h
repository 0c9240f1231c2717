/*
 * Answers name lookups from a map that holds three working functions and, for the other host
 * names, distinct dummy addresses. The working functions get no object parameter and find their
 * data through the static current_ pointer, so only one FakeHost may be alive at a time. What
 * Lookup() returns keeps a pointer to the host, which must outlive it.
 */
#pragma once

// A host made of a table: which BKA_* names it offers, what its version text
// is, and a record of everything the plug-in asked of it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugin/HostApi.h"

namespace pwtest {

class FakeHost {
 public:
  FakeHost() {
    // The right side is evaluated before the map inserts the name, so the first name gets slot 0
    // and the next slot 1. The names must not outnumber the slots.
    for (const char* name : pw::kHostFunctionNames) functions_[name] = &placeholders_[functions_.size()];
    functions_["BKA_GetVersion"] = reinterpret_cast<void*>(&GetVersion);
    functions_["BKA_GetCurrentMailBox"] = reinterpret_cast<void*>(&GetCurrentMailBox);
    functions_["BKA_GetDataFolder"] = reinterpret_cast<void*>(&GetDataFolder);
    current_ = this;
  }
  ~FakeHost() { current_ = nullptr; }

  void Remove(const std::string& name) { functions_.erase(name); }
  void* Address(const std::string& name) const {
    auto it = functions_.find(name);
    return it == functions_.end() ? nullptr : it->second;
  }

  pw::HostLookup Lookup() {
    return pw::HostLookup{
        [this]() -> void* {
          ++mainModuleCalls;
          return reinterpret_cast<void*>(handle);
        },
        [this](void* module, const char* name) -> void* {
          // Recorded before the handle is compared, so a request with a wrong module shows up too.
          lookups.push_back(name);
          if (module != reinterpret_cast<void*>(handle)) return nullptr;
          return Address(name);
        }};
  }

  std::uintptr_t handle = 0x10000;
  const char* version = "2.00.06";
  const char* mailBox = "mailbox\\";
  const char* dataFolder = "C:\\Data\\";

  int mainModuleCalls = 0;
  std::vector<std::string> lookups;
  std::vector<std::string> calls;

 private:
  static const char* PW_HOSTCALL GetVersion() {
    current_->calls.push_back("BKA_GetVersion");
    return current_->version;
  }
  static const char* PW_HOSTCALL GetCurrentMailBox() {
    current_->calls.push_back("BKA_GetCurrentMailBox");
    return current_->mailBox;
  }
  static const char* PW_HOSTCALL GetDataFolder() {
    current_->calls.push_back("BKA_GetDataFolder");
    return current_->dataFolder;
  }

  inline static FakeHost* current_ = nullptr;
  char placeholders_[55] = {};
  std::map<std::string, void*> functions_;
};

}  // namespace pwtest
