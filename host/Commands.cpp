/*
 * Binds the plug-in's callbacks by name, lists the host's commands and carries out three of them:
 * printing the information block, delivering the ignored events and opening the settings dialog.
 * The handlers reach the plug-in through session.plugin, so PluginCallbacks::Resolve has to have
 * succeeded before one runs. Here they refuse bad arguments before calling the plug-in, and their
 * return value is the exit status. Results go out through WriteOut, while errors and the whole
 * report of setup go through WriteErr.
 */
#include "Commands.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <utility>

#include "FormPresser.h"

namespace pwhost {

namespace {

// Binds one callback and tells whether it was found. A name already in missing is kept, so with
// BKC_OnExit and BKC_OnSend both absent the caller reads BKC_OnExit.
template <typename Function>
bool ResolveOne(const PluginLibrary& library, const char* name, Function& function, std::string& missing) {
  function.Bind(name, library.Find(name));
  if (!function && missing.empty()) missing = name;
  return static_cast<bool>(function);
}

// The information block as the host lays it out: three fields of 80 bytes
// and the description's, which the host sizes.
constexpr size_t kInfoFieldSize = 80;
constexpr size_t kInfoDescriptionSize = 256;

// Copies one text out of a fixed-size field. A field filled to its last byte has no terminator, so
// strnlen stops at size: 80 bytes without a NUL give a text of 80 bytes and do not run on into the
// next field. The bytes are not converted here.
std::string Field(const char* block, size_t offset, size_t size) {
  return std::string(block + offset, strnlen(block + offset, size));
}

}  // namespace

// Clears missing first, because ResolveOne writes a name only into an empty one. The &= operator
// evaluates its right side even when ok is already false, so one absent callback does not keep the
// later ones from being bound, as && would.
bool PluginCallbacks::Resolve(const PluginLibrary& library, std::string& missing) {
  missing.clear();
  bool ok = true;
  ok &= ResolveOne(library, "BKC_OnStart", OnStart, missing);
  ok &= ResolveOne(library, "BKC_OnExit", OnExit, missing);
  ok &= ResolveOne(library, "BKC_OnMenuInit", OnMenuInit, missing);
  ok &= ResolveOne(library, "BKC_OnOpenFolder", OnOpenFolder, missing);
  ok &= ResolveOne(library, "BKC_OnOpenMail", OnOpenMail, missing);
  ok &= ResolveOne(library, "BKC_OnEveryMinute", OnEveryMinute, missing);
  ok &= ResolveOne(library, "BKC_OnOpenCompose", OnOpenCompose, missing);
  ok &= ResolveOne(library, "BKC_OnOutgoing", OnOutgoing, missing);
  ok &= ResolveOne(library, "BKC_OnKeyDispatch", OnKeyDispatch, missing);
  ok &= ResolveOne(library, "BKC_OnRetrieve", OnRetrieve, missing);
  ok &= ResolveOne(library, "BKC_OnSend", OnSend, missing);
  ok &= ResolveOne(library, "BKC_OnFinishRetrieve", OnFinishRetrieve, missing);
  ok &= ResolveOne(library, "BKC_OnPlugInSetup", OnPlugInSetup, missing);
  ok &= ResolveOne(library, "BKC_OnPlugInInfo", OnPlugInInfo, missing);
  ok &= ResolveOne(library, "BKC_OnDragDrop", OnDragDrop, missing);
  return ok;
}

// The table is built on the first call and lives until the process ends, so the reference and the
// pointers in its entries stay valid for callers that keep them.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"info", "info                 print the plug-in's name, vendor, version and description", &RunInfo},
      {"events", "events               deliver the events the plug-in ignores, with null arguments, and print each result",
       &RunEvents},
      {"send",
       "send [--to TEXT] [--cc TEXT] [--bcc TEXT] [--mode N] [--press LIST|none] MESSAGE.eml...\n"
       "                       send messages through the outgoing hook, one after another in this process:\n"
       "                       exit status 0 all sent, 1 one or more stopped (with several messages each\n"
       "                       one's outcome on standard output); the header options apply to each;\n"
       "                       --press answers the prompt dialogs in turn (yes, no, escape, close, enter),\n"
       "                       closing any beyond the list (none: close every prompt)",
       &RunSend},
      {"setup",
       "setup [--press LIST|none]\n"
       "                       open the settings dialog (on Windows; elsewhere print its lists as loaded) and\n"
       "                       print BKC_OnPlugInSetup's result on standard error; --press drives the dialog\n"
       "                       and the forms it opens with the words of show (Windows)",
       &RunSetup},
      {"show",
       "show input [--caption TEXT] [--prompt TEXT] [--text TEXT] [--press LIST|none] | show about [--press LIST|none]\n"
       "                       show one form on its own: the keyword input dialog (prints ok and the text, exit\n"
       "                       status 0, or cancel, 1) or the about box; --press drives it: ok, cancel, contact,\n"
       "                       close, enter, escape, tab, space, delete, alt+X, type:TEXT, shot:FILE.png\n"
       "                       (Windows; POSIX asks on standard input)",
       &RunShow},
      {"explain",
       "explain [--to TEXT] [--cc TEXT] [--bcc TEXT] [--json] MESSAGE.eml\n"
       "                       print what each check finds in the message and the prompts it would show,\n"
       "                       as if each were answered Yes, without showing any: exit status 0 when the\n"
       "                       message would go without a question, 1 when some check would ask",
       &RunExplain},
      {"lint",
       "lint [--json]          print what in the settings file and the mailbox's signature files will not\n"
       "                       work as meant: exit status 0 when nothing, 1 when something was found",
       &RunLint},
  };
  return commands;
}

int RunInfo(Session& session) {
  if (!session.args.empty()) {
    WriteErr("postwarden-host: info takes no arguments\n");
    return kExitUsage;
  }
  // Room for 3 * 80 + 256 = 496 bytes, with the fields starting at 0, 80, 160 and 240. The zero
  // fill makes a field the plug-in leaves untouched print as an empty line.
  char block[3 * kInfoFieldSize + kInfoDescriptionSize] = {};
  session.plugin.OnPlugInInfo(block);
  WriteOut(ShiftJisToUtf8(Field(block, 0, kInfoFieldSize)) + "\n");
  WriteOut(ShiftJisToUtf8(Field(block, kInfoFieldSize, kInfoFieldSize)) + "\n");
  WriteOut(ShiftJisToUtf8(Field(block, 2 * kInfoFieldSize, kInfoFieldSize)) + "\n");
  WriteOut(ShiftJisToUtf8(Field(block, 3 * kInfoFieldSize, kInfoDescriptionSize)) + "\n");
  return kExitOk;
}

int RunEvents(Session& session) {
  if (!session.args.empty()) {
    WriteErr("postwarden-host: events takes no arguments\n");
    return kExitUsage;
  }
  const PluginCallbacks& p = session.plugin;
  // The entries of a braced list are evaluated from left to right, so the callbacks run in the
  // order written. Their results are all collected before the first line is printed. BKC_OnStart,
  // BKC_OnExit, BKC_OnOutgoing and BKC_OnPlugInSetup are left out, and BKC_OnPlugInInfo gets a
  // null block here.
  const std::pair<const char*, int> results[] = {
      {"BKC_OnMenuInit", p.OnMenuInit(nullptr, nullptr, 0)},
      {"BKC_OnOpenFolder", p.OnOpenFolder(nullptr)},
      {"BKC_OnOpenMail", p.OnOpenMail(nullptr)},
      {"BKC_OnEveryMinute", p.OnEveryMinute()},
      {"BKC_OnOpenCompose", p.OnOpenCompose(nullptr, 0)},
      {"BKC_OnKeyDispatch", p.OnKeyDispatch(nullptr, 0, 0)},
      {"BKC_OnRetrieve", p.OnRetrieve(nullptr, nullptr)},
      {"BKC_OnSend", p.OnSend(nullptr)},
      {"BKC_OnFinishRetrieve", p.OnFinishRetrieve(0)},
      {"BKC_OnDragDrop", p.OnDragDrop(nullptr, nullptr, 0, 0)},
      {"BKC_OnPlugInInfo", p.OnPlugInInfo(nullptr)},
  };
  for (const auto& [name, result] : results) WriteOut(std::string(name) + " " + std::to_string(result) + "\n");
  return kExitOk;
}

int RunSetup(Session& session) {
  const std::vector<std::string>& args = session.args;
  std::vector<std::string> presses;
  // Kept apart from presses because an empty list has a meaning of its own: with "--press none" a
  // presser still runs and closes the form, while without --press the dialog is left to the user.
  bool pressing = false;
  if (!args.empty()) {
    if (args.size() != 2 || args[0] != "--press") {
      WriteErr("postwarden-host: setup: usage: postwarden-host setup [--press LIST|none]\n");
      return kExitUsage;
    }
    pressing = true;
    std::stringstream list(args[1] == "none" ? std::string() : args[1]);
    // Commas split the list before a word is looked at, so "type:a,b" becomes "type:a" and "b",
    // and the second is refused. "ok,,tab" holds an empty word and is refused too, but a comma at
    // the very end adds no word.
    for (std::string word; std::getline(list, word, ',');) {
      if (!IsFormPress(word)) {
        WriteErr("postwarden-host: setup: unknown press '" + word + "'\n");
        return kExitUsage;
      }
      presses.push_back(word);
    }
  }
  std::unique_ptr<FormPresser> presser;
  if (pressing) {
    std::string error;
    // The presser has to be in place before BKC_OnPlugInSetup is called, since the presses are
    // made while the dialog is open inside that call.
    presser = FormPresser::Start(presses, error);
    if (!presser) {
      WriteErr("postwarden-host: setup: " + error + "\n");
      return kExitUsage;
    }
  }
  // The plug-in's result is reported but does not change the exit status; apart from usage errors,
  // only a mismatch of the presses does.
  const int result = session.plugin.OnPlugInSetup(nullptr);
  WriteErr("BKC_OnPlugInSetup " + std::to_string(result) + "\n");
  if (presser) {
    // What the forms asked for is written before the mismatch is tested, so a failed script still
    // shows how far it came.
    for (const std::string& shown : presser->Shown()) WriteErr(shown + "\n");
    if (!presser->Mismatch().empty()) {
      WriteErr("postwarden-host: setup: " + presser->Mismatch() + "\n");
      return kExitPressMismatch;
    }
  }
  return kExitOk;
}

}  // namespace pwhost
