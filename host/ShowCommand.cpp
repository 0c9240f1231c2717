/*
 * Opens one of the plug-in's forms, the keyword input or the about box, straight from the command
 * line. All arguments are read, and for the input form turned into Shift_JIS, before a form opens,
 * so a refused argument ends in the usage text and no window. A script of presses has to be
 * running first, since the call that shows a form comes back only when the form is closed. What
 * the presser saw is reported afterwards, and a mismatch replaces the form's own status.
 */
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "FormPresser.h"
#include "dialogs/AboutBox.h"
#include "dialogs/InputKeyDialog.h"

namespace pwhost {

namespace {

int Usage(const std::string& problem) {
  WriteErr("postwarden-host: show: " + problem +
           "\nusage: postwarden-host show input [--caption TEXT] [--prompt TEXT] [--text TEXT] [--press LIST|none]\n"
           "       postwarden-host show about [--press LIST|none]\n");
  return kExitUsage;
}

// "\r\n" and "\n" written out in an argument stand for the line break.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash before another character, or as the last one, stays as it is. It cannot be
    // escaped itself: two backslashes and an `n` give one backslash and a line feed.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      out += text[i + 1] == 'r' ? '\r' : '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

int RunShow(Session& session) {
  const std::vector<std::string>& args = session.args;
  if (args.empty() || (args[0] != "input" && args[0] != "about")) return Usage("which form: input or about");
  const bool input = args[0] == "input";
  // The settings dialog's first use of the input dialog.
  std::string caption = "添付確認キーワード\r\nの追加(&A)";
  std::string prompt = "キーワードを入力して下さい。 （ 例：添付 ） ";
  std::string text = "添付確認キーワード01";
  std::vector<std::string> presses;
  bool pressing = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool inputOption = arg == "--caption" || arg == "--prompt" || arg == "--text";
    // The text options belong to the input form: `about --text x` is refused here, while --press
    // goes with both.
    if (!(arg == "--press" || (input && inputOption))) return Usage("unknown argument '" + arg + "'");
    if (i + 1 >= args.size()) return Usage(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--caption") caption = Unescape(value);
    if (arg == "--prompt") prompt = Unescape(value);
    if (arg == "--text") text = Unescape(value);
    if (arg == "--press") {
      pressing = true;
      // `none` still starts a presser, with no words of its own to add; leaving --press out starts
      // none.
      if (value == "none") continue;
      std::stringstream list(value);
      for (std::string word; std::getline(list, word, ',');) {
        if (!IsFormPress(word)) return Usage("unknown press '" + word + "'");
        presses.push_back(word);
      }
    }
  }

  std::string refusal;
  // Each conversion runs only if the one before it succeeded. So `refusal` keeps the first
  // failure's text, and a filled textSjis proves that the other two are filled as well.
  std::optional<std::string> captionSjis = ArgumentToShiftJis("--caption", caption, refusal);
  std::optional<std::string> promptSjis = captionSjis ? ArgumentToShiftJis("--prompt", prompt, refusal) : std::nullopt;
  std::optional<std::string> textSjis = promptSjis ? ArgumentToShiftJis("--text", text, refusal) : std::nullopt;
  if (input && !textSjis) return Usage(refusal);

  std::unique_ptr<FormPresser> presser;
  if (pressing) {
    std::string error;
    presser = FormPresser::Start(presses, error);
    if (!presser) return Usage(error);
  }

  int status = kExitOk;
  if (input) {
    std::string sjis = *textSjis;
    if (pw::InputKeyword(nullptr, *captionSjis, *promptSjis, sjis)) {
      WriteOut("ok\n" + ShiftJisToUtf8(sjis) + "\n");
    } else {
      WriteOut("cancel\n");
      status = kExitStopped;
    }
  } else {
    pw::ShowAboutBox(nullptr);
  }
  if (presser) {
    for (const std::string& shown : presser->Shown()) WriteErr(shown + "\n");
    if (!presser->Mismatch().empty()) {
      WriteErr("postwarden-host: show: " + presser->Mismatch() + "\n");
      return kExitPressMismatch;
    }
  }
  return status;
}

}  // namespace pwhost
