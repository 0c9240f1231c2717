#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "ui/Prompt.h"
#include "platform/text.h"
#include "plugin/Plugin.h"

namespace pw {

namespace {

constexpr int kHeaderBufferSize = 65535;

struct HeaderBuffer {
  std::vector<char> bytes = std::vector<char>(kHeaderBufferSize);

  void Fetch(HostApi& host, void* window, const char* name) {
    host.BKA_CompGetSpecifiedHeader(window, name, bytes.data(), kHeaderBufferSize);
    // A host that fills the whole buffer must not make us read past it.
    bytes.back() = '\0';
  }
  const char* Text() const { return bytes.data(); }
};

// What a run caches goes when it ends, however it ends.
struct RunScope {
  Checker& checker;
  ~RunScope() { checker.EndRun(); }
};

int RunChecks(HostApi& host, Checker& checker, void* window) {
  HeaderBuffer to, cc, bcc;
  to.Fetch(host, window, "To");
  cc.Fetch(host, window, "Cc");
  bcc.Fetch(host, window, "Bcc");

  const char* decoded = host.BKA_ISO_2022_JP(host.BKA_CompGetSource(window), 0);
  checker.SetSource(decoded ? std::string_view(decoded) : std::string_view());
  const RunScope run{checker};

  if (checker.CheckFeeling() == -1) return -1;
  if (checker.CheckAttachment() == -1) return -1;
  checker.CollectRecipientDomains(to.Text(), cc.Text(), bcc.Text());
  if (checker.CheckSignature() == -1) return -1;
  return checker.CheckRecipients();
}

// A message that could not be checked is neither let through nor stopped
// behind the user's back: the user is told why and decides.
// `reason` is ANSI, or null when nothing is known of the error.
int AskAfterFailure(const Prompt& prompt, const char* reason) noexcept {
  try {
    const std::string text = Utf8ToAnsi("送信前のチェックができませんでした。\r\n\r\n") +
                             (reason ? std::string(reason) : Utf8ToAnsi("原因不明のエラーが発生しました。")) +
                             Utf8ToAnsi("\r\n\r\nチェックせずに送信しますか？");
    return ui::ShowWarning(prompt, text, Utf8ToAnsi("送信"), Utf8ToAnsi("中止")) ? 0 : -1;
  } catch (...) {
    // Not even the question could be asked: holding the message back is the
    // one choice that loses nothing.
    return -1;
  }
}

}  // namespace

int OnOutgoing(void* window, int mode) noexcept {
  if (mode != 0) return 0;
  // Before BKC_OnStart, after BKC_OnExit, or when the binding failed there
  // is nothing to check against: the message goes.
  if (!HostBound()) return 0;
  if (!ActiveChecker) {
    if (!Started()) return 0;
    // BKC_OnStart ran but could not create the checker: checking is off, and
    // the user must not learn that only from a message that went out.
    return AskAfterFailure(NoCheckerPrompt, StartError());
  }
  try {
    return RunChecks(*Host, *ActiveChecker, window);
  } catch (const std::exception& e) {
    return AskAfterFailure(ActiveChecker->GetPrompt(), ErrorText(e));
  } catch (...) {
    return AskAfterFailure(ActiveChecker->GetPrompt(), nullptr);
  }
}

}  // namespace pw
