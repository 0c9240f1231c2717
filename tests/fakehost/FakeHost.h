#pragma once

// The host that the unit, allocation and fuzz tests hand the plug-in: a
// table of the BKA_* names it offers, its version text and folders, one
// compose window, and a record of what the plug-in asked of it. One lives
// at a time; its functions reach it through a static pointer, as a host's
// exports reach their host.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugin/HostApi.h"

namespace pw::test {

class FakeHost {
 public:
  // The compose window's handle as the plug-in gets it.
  static void* const kWindow;

  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  void Remove(const std::string& name) { functions_.erase(name); }
  void* Address(const std::string& name) const;
  HostLookup Lookup();

  std::uintptr_t handle = 0x10000;
  const char* version = "2.00.06";
  const char* mailBox = "mailbox\\";
  const char* dataFolder = "C:\\Data\\";
  // When not empty, asking for either folder raises an error with this text.
  std::string folderFailure;
  // Off where recording would allocate in the middle of what is measured.
  bool recording = true;

  int mainModuleCalls = 0;
  std::vector<std::string> lookups;
  // The version and folder calls.
  std::vector<std::string> calls;

  struct Compose {
    std::map<std::string, std::string> headers;  // ANSI values by name
    std::string source;                          // ANSI, already decoded
    bool decodeGivesNull = false;
    bool fillWithoutTerminator = false;  // a careless host: the whole buffer, no NUL
    // The header, source and decode calls, each with what it was given.
    std::vector<std::string> calls;
  } compose;

 private:
  static const char* PW_HOSTCALL GetVersion();
  static const char* PW_HOSTCALL GetCurrentMailBox();
  static const char* PW_HOSTCALL GetDataFolder();
  static int PW_HOSTCALL CompGetSpecifiedHeader(void* window, const char* name, char* buffer, int size);
  static const char* PW_HOSTCALL CompGetSource(void* window);
  static const char* PW_HOSTCALL Iso2022Jp(const char* text, int direction);
  void Record(const char* call);
  void RecordCompose(const char* call);
  const char* Folder(const char* name, const char* folder);

  inline static FakeHost* current_ = nullptr;
  // Distinct addresses for the functions the plug-in only binds.
  char placeholders_[55] = {};
  std::map<std::string, void*> functions_;
};

}  // namespace pw::test
