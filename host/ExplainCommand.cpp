// `explain`: what each check finds in a message file and the prompts it would
// show, without showing any; `lint`: what in the settings file and the
// signature catalogue will not work as the user may think. Both run the
// plug-in's own core on the host's data folder and mailbox, and the message
// reaches it through the same host functions as in `send`.

#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "ComposeFile.h"
#include "HostState.h"
#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "explain/Explain.h"
#include "explain/Lint.h"
#include "platform/text.h"

#ifdef _WIN32
#define HOST_CALL __stdcall
#else
#define HOST_CALL
#endif

extern "C" {
int HOST_CALL BKA_CompGetSpecifiedHeader(void* window, const char* header, char* buffer, int size);
const char* HOST_CALL BKA_CompGetSource(void* window);
const char* HOST_CALL BKA_ISO_2022_JP(const char* text, int direction);
}

namespace pwhost {

namespace {

constexpr int kHeaderBufferSize = 65535;

std::string Header(ComposeWindow& window, const char* name) {
  std::vector<char> buffer(kHeaderBufferSize);
  BKA_CompGetSpecifiedHeader(&window, name, buffer.data(), kHeaderBufferSize);
  buffer.back() = '\0';
  return buffer.data();
}

int ExplainUsage(const std::string& problem) {
  WriteErr("postwarden-host: explain: " + problem +
           "\nusage: postwarden-host --data DIR --mailbox SUBDIR/ explain [--to TEXT] [--cc TEXT] [--bcc TEXT] "
           "[--json] MESSAGE.eml\n");
  return kExitUsage;
}

// Nothing is ever asked while explaining; should a prompt come all the same,
// it is not answered Yes.
bool NoPrompt(const pw::PromptRequest&) { return false; }

}  // namespace

int RunExplain(Session& session) {
  std::optional<std::string> to, cc, bcc, file;
  bool json = false;
  const std::vector<std::string>& args = session.args;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      json = true;
      continue;
    }
    if (arg == "--to" || arg == "--cc" || arg == "--bcc") {
      if (i + 1 >= args.size()) return ExplainUsage(arg + " needs a value");
      const std::string& value = args[++i];
      (arg == "--to" ? to : arg == "--cc" ? cc : bcc) = value;
      continue;
    }
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) return ExplainUsage("unknown option " + arg);
    if (file) return ExplainUsage("more than one message file");
    file = arg;
  }
  if (!file) return ExplainUsage("no message file");

  ComposeWindow* opened = OpenComposeFile("explain", *file, to, cc, bcc);
  if (opened == nullptr) return kExitUsage;
  ComposeWindow& window = *opened;

  const std::string toValue = Header(window, "To");
  const std::string ccValue = Header(window, "Cc");
  const std::string bccValue = Header(window, "Bcc");
  const char* decoded = BKA_ISO_2022_JP(BKA_CompGetSource(&window), 0);
  const std::u16string source = pw::AnsiToUtf16(decoded ? decoded : "");

  const HostState& state = State();
  pw::SettingsStore store(state.dataFolder.c_str(), state.mailBox.c_str());
  pw::Checker checker(store, NoPrompt);
  const pw::explain::Explanation explanation =
      pw::explain::Explain(checker, store, source, toValue.c_str(), ccValue.c_str(), bccValue.c_str());
  WriteOut(json ? pw::explain::RenderJson(explanation) : pw::explain::RenderText(explanation));
  return explanation.WouldAsk() ? kExitStopped : kExitOk;
}

int RunLint(Session& session) {
  bool json = false;
  for (const std::string& arg : session.args) {
    if (arg == "--json") {
      json = true;
      continue;
    }
    WriteErr("postwarden-host: lint: unknown argument " + arg +
             "\nusage: postwarden-host --data DIR --mailbox SUBDIR/ lint [--json]\n");
    return kExitUsage;
  }
  const HostState& state = State();
  const std::vector<pw::explain::LintFinding> findings = pw::explain::Lint(state.dataFolder, state.mailBox);
  WriteOut(json ? pw::explain::RenderLintJson(findings) : pw::explain::RenderLintText(findings));
  return findings.empty() ? kExitOk : kExitStopped;
}

}  // namespace pwhost
