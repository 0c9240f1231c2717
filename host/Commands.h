#pragma once

// The host's commands. Each runs between BKC_OnStart and BKC_OnExit of a
// loaded plug-in; its result is the process's exit status.

#include <string>
#include <vector>

#include "Platform.h"
#include "PluginFunction.h"

namespace pwhost {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;  // the plug-in stopped a message
inline constexpr int kExitUsage = 2;
inline constexpr int kExitLoadFailed = 3;
inline constexpr int kExitPressMismatch = 4;  // the scripted presses did not meet the forms
// kExitStackUnbalanced, 6: a callback left the stack moved (PluginFunction.h).

// The plug-in's fifteen callbacks, resolved by name.
struct PluginCallbacks {
  PluginFunction<int()> OnStart;
  PluginFunction<int()> OnExit;
  PluginFunction<int(void*, void*, int)> OnMenuInit;
  PluginFunction<int(const char*)> OnOpenFolder;
  PluginFunction<int(const char*)> OnOpenMail;
  PluginFunction<int()> OnEveryMinute;
  PluginFunction<int(void*, int)> OnOpenCompose;
  PluginFunction<int(void*, int)> OnOutgoing;
  PluginFunction<int(void*, int, int)> OnKeyDispatch;
  PluginFunction<int(const char*, const char*)> OnRetrieve;
  PluginFunction<int(const char*)> OnSend;
  PluginFunction<int(int)> OnFinishRetrieve;
  PluginFunction<int(void*)> OnPlugInSetup;
  PluginFunction<int(void*)> OnPlugInInfo;
  PluginFunction<int(const char*, const char*, int, int)> OnDragDrop;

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
