// The stand-in host: loads the plug-in as the mail client does, offers it the
// host's functions and drives its callbacks from a small command line.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "HostState.h"
#include "Platform.h"

namespace pwhost {

namespace {

void PrintUsage() {
  std::string text =
      "usage: postwarden-host [--plugin PATH] [--version TEXT] [--data DIR] [--mailbox SUBDIR/] COMMAND [ARGS]\n"
      "  --plugin PATH     the plug-in library (default: " +
      std::string(DefaultPluginName()) +
      " beside the host)\n"
      "  --version TEXT    what BKA_GetVersion returns (default: " +
      kDefaultVersion +
      ")\n"
      "  --data DIR        the data folder (default: the current folder)\n"
      "  --mailbox SUBDIR/ the current mailbox, relative to the data folder (default: empty)\n"
      "commands:\n";
  // Taken from the table that Run searches, so a command added there is listed here too.
  for (const Command& command : Commands()) text += std::string("  ") + command.usage + "\n";
  WriteErr(text);
}

std::string WithDelimiter(std::string folder) {
  // A `/` at the end is accepted even where PathDelimiter gives another character, so `mail/` does
  // not get a second delimiter.
  if (folder.empty() || (folder.back() != '/' && folder.back() != PathDelimiter())) folder += PathDelimiter();
  return folder;
}

// The plug-in and the data folder are optional so that Run can tell an option left out, which gets
// a default worked out there, from one given as an empty text.
struct Options {
  std::optional<std::string> plugin;
  std::string version = kDefaultVersion;
  std::optional<std::string> data;
  std::string mailBox;
  std::string command;
  std::vector<std::string> commandArgs;
};

// The host's own options may stand anywhere; everything else belongs to the
// command, the first such word being the command's name.
bool Parse(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next word whatever it looks like: `--data --plugin` makes `--plugin` the folder.
    // Moving `i` on keeps the loop from reading the value again, and `arg` still refers to the
    // option's own name.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        WriteErr("postwarden-host: " + arg + " needs a value\n");
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--plugin") {
      if (!value(text)) return false;
      options.plugin = text;
    } else if (arg == "--version") {
      if (!value(options.version)) return false;
    } else if (arg == "--data") {
      if (!value(text)) return false;
      options.data = text;
    } else if (arg == "--mailbox") {
      if (!value(options.mailBox)) return false;
    } else if (arg == "--help" || arg == "-h") {
      // Ends like a failed parse, so Run prints the usage and returns kExitUsage. This holds after
      // the command's name as well.
      return false;
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.commandArgs.push_back(arg);
    }
  }
  if (options.command.empty()) return false;
  return true;
}

// Everything that can be refused is checked before OnStart: the words, the command's name, the
// texts for the plug-in, then the library and its callbacks. A failure on the way returns without
// the plug-in having been started.
int Run(const std::vector<std::string>& args) {
  Options options;
  if (!Parse(args, options)) {
    PrintUsage();
    return kExitUsage;
  }
  const Command* command = nullptr;
  for (const Command& candidate : Commands()) {
    if (options.command == candidate.name) command = &candidate;
  }
  if (command == nullptr) {
    WriteErr("postwarden-host: unknown command '" + options.command + "'\n");
    PrintUsage();
    return kExitUsage;
  }

  // The plug-in gets what the mail client would give it, or nothing at all.
  std::string refusal;
  // Each text is converted only if the one before it was accepted. `refusal` therefore tells of
  // the first failure, and a filled mailBox proves that version and dataFolder can be read below.
  const std::optional<std::string> version = ArgumentToShiftJis("--version", options.version, refusal);
  const std::optional<std::string> dataFolder =
      version ? ArgumentToShiftJis(options.data ? "--data" : "the current folder",
                                   WithDelimiter(options.data ? *options.data : CurrentFolder()), refusal)
              : std::nullopt;
  const std::optional<std::string> mailBox =
      dataFolder ? ArgumentToShiftJis("--mailbox", options.mailBox, refusal) : std::nullopt;
  if (!mailBox) {
    WriteErr("postwarden-host: " + refusal + "\n");
    return kExitUsage;
  }
  // Filled before the library is loaded, so that plug-in code running at load time or in OnStart
  // already finds these values.
  HostState& state = State();
  state.version = *version;
  state.dataFolder = *dataFolder;
  state.mailBox = *mailBox;

  const std::string path = options.plugin ? *options.plugin : ExecutableFolder() + DefaultPluginName();
  std::string error;
  // Declared ahead of `plugin` and `session`, so it is destroyed after them: the callbacks
  // resolved from the library must not outlive it.
  std::unique_ptr<PluginLibrary> library = PluginLibrary::Load(path, error);
  if (!library) {
    WriteErr("postwarden-host: cannot load the plug-in " + path + ": " + error + "\n");
    return kExitLoadFailed;
  }
  PluginCallbacks plugin;
  std::string missing;
  // All callbacks are resolved before the first is called; a library that lacks one is turned away
  // by name.
  if (!plugin.Resolve(*library, missing)) {
    WriteErr("postwarden-host: the plug-in " + path + " lacks " + missing + "\n");
    return kExitLoadFailed;
  }

  Session session{plugin, options.commandArgs};
  plugin.OnStart();
  // The status that stays when the command throws.
  int status = kExitUsage;
  // An exception is caught here rather than in main so that OnExit still follows OnStart.
  try {
    status = command->run(session);
  } catch (const std::exception& e) {
    WriteErr(std::string("postwarden-host: ") + e.what() + "\n");
  }
  plugin.OnExit();
  return status;
}

}  // namespace

}  // namespace pwhost

// The console and the UI thread are prepared before anything is written or shown. Exceptions from
// outside a command's run, such as while arguments are read or the library is loaded, end here as
// a message and kExitUsage.
int main(int argc, char** argv) {
  pwhost::PrepareConsole();
  pwhost::PrepareUiThread();
  try {
    return pwhost::Run(pwhost::Arguments(argc, argv));
  } catch (const std::exception& e) {
    pwhost::WriteErr(std::string("postwarden-host: ") + e.what() + "\n");
    return pwhost::kExitUsage;
  }
}
