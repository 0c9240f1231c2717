#pragma once

// The host's commands. Each runs between BKC_OnStart and BKC_OnExit of a
// loaded plug-in; its result is the process's exit status.

#include <string>
#include <vector>

#include "Platform.h"

#ifdef _WIN32
#define PLUGIN_CALL __stdcall
#else
#define PLUGIN_CALL
#endif

namespace pwhost {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;  // the plug-in stopped a message
inline constexpr int kExitUsage = 2;
inline constexpr int kExitLoadFailed = 3;
inline constexpr int kExitPressMismatch = 4;  // the scripted presses did not meet the forms

// The plug-in's fifteen callbacks, resolved by name.
struct PluginCallbacks {
  int(PLUGIN_CALL* OnStart)() = nullptr;
  int(PLUGIN_CALL* OnExit)() = nullptr;
  int(PLUGIN_CALL* OnMenuInit)(void*, void*, int) = nullptr;
  int(PLUGIN_CALL* OnOpenFolder)(const char*) = nullptr;
  int(PLUGIN_CALL* OnOpenMail)(const char*) = nullptr;
  int(PLUGIN_CALL* OnEveryMinute)() = nullptr;
  int(PLUGIN_CALL* OnOpenCompose)(void*, int) = nullptr;
  int(PLUGIN_CALL* OnOutgoing)(void*, int) = nullptr;
  int(PLUGIN_CALL* OnKeyDispatch)(void*, int, int) = nullptr;
  int(PLUGIN_CALL* OnRetrieve)(const char*, const char*) = nullptr;
  int(PLUGIN_CALL* OnSend)(const char*) = nullptr;
  int(PLUGIN_CALL* OnFinishRetrieve)(int) = nullptr;
  int(PLUGIN_CALL* OnPlugInSetup)(void*) = nullptr;
  int(PLUGIN_CALL* OnPlugInInfo)(void*) = nullptr;
  int(PLUGIN_CALL* OnDragDrop)(const char*, const char*, int, int) = nullptr;

  // False, naming the first missing callback in `missing`, when one is absent.
  bool Resolve(const PluginLibrary& library, std::string& missing);
};

struct Session {
  PluginCallbacks& plugin;
  // The command's own arguments, in UTF-8, the host's options taken out.
  std::vector<std::string> args;
};

struct Command {
  const char* name;
  const char* usage;  // shown in the host's help
  int (*run)(Session&);
};

// Every command, in the order the help lists them.
const std::vector<Command>& Commands();

int RunInfo(Session& session);
int RunEvents(Session& session);
int RunSend(Session& session);
int RunSetup(Session& session);
int RunShow(Session& session);
int RunExplain(Session& session);
int RunLint(Session& session);

}  // namespace pwhost
