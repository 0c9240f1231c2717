/*
 * Turns the findings of each check into warning texts in ANSI and shows them one after another.
 * The prompt builders only read the findings, so an empty list of prompts means the check has
 * nothing to ask. Literals are converted from UTF-8, while keywords, domains, addresses and file
 * names are joined in as the ANSI they already are. Checker::Ask then walks such a list and stops
 * at the first refusal.
 */
#include "checks/Findings.h"

#include "checks/Checker.h"
#include "platform/text.h"

namespace pw::checks {

std::vector<PromptRequest> FeelingPrompts(const FeelingFindings& findings) {
  std::vector<PromptRequest> prompts;
  const std::string sendCaption = Utf8ToAnsi("送信する");
  const std::string reconsiderCaption = Utf8ToAnsi("考え直す");
  // A keyword without a confirmation message passes silently.
  for (const KeywordFinding& found : findings.keywords) {
    if (found.message) prompts.push_back(WarningRequest(*found.message, sendCaption, reconsiderCaption));
  }
  return prompts;
}

std::vector<PromptRequest> AttachmentPrompts(const AttachmentFindings& findings) {
  std::vector<PromptRequest> prompts;
  const std::string lead = Utf8ToAnsi("メール本文に添付確認キーワード\"");
  const std::string tail = Utf8ToAnsi("\"がありますが\r\nファイルが添付されていないようです。\r\n無視して送信しますか？");
  const std::string sendCaption = Utf8ToAnsi("送信");
  const std::string stopCaption = Utf8ToAnsi("中止");
  for (const KeywordFinding& found : findings.keywords) {
    // Each keyword found gets its own warning, so three keywords take three Yes answers to pass.
    prompts.push_back(WarningRequest(lead + found.keyword + tail, sendCaption, stopCaption));
  }
  return prompts;
}

std::vector<PromptRequest> SignaturePrompts(const SignatureFindings& findings) {
  std::string domains;
  for (const SignatureFinding& signature : findings.signatures) {
    // Domains are not merged across signatures: one held back by two signatures is listed twice.
    for (const std::string& domain : signature.heldBack) domains += domain + ' ';
  }
  if (domains.empty()) return {};
  std::string text = Utf8ToAnsi(
      "設定されている署名が適切でないようです。\r\nこのままでよろしいですか？\r\n\r\nひきとめられたドメイン ： ");
  return {WarningRequest(text + domains, StandardYesCaption(), StandardNoCaption())};
}

namespace {

// Blanks up to this many in a row are shown as they are.
constexpr std::size_t kMostBlanksShown = 3;

// The two-byte value is the ideographic space in Shift_JIS; it matches only when the caller passes
// a whole character.
bool IsBlankCharacter(std::string_view character) {
  return character == " " || character == "\t" || character == "\x81\x40";
}

std::string AddressLines(const OutsideDomain& group) {
  std::string lines;
  for (const RecipientAddress& recipient : group.recipients) {
    lines += "    " + std::string(HeaderName(recipient.header)) + ": " + recipient.address + "\r\n";
  }
  return lines;
}

PromptRequest OutsideConfirmation(const RecipientFindings& findings) {
  std::string text = Utf8ToAnsi("社外の宛先が含まれています。\r\n");
  for (const OutsideDomain& group : findings.outsideDomains) {
    text += "\r\n";
    // Tested before the domain, since an unreadable group has an empty domain too and would
    // otherwise read as addresses without one.
    if (group.unreadable) text += Utf8ToAnsi("（読み取れない宛先）");
    else text += group.domain.empty() ? Utf8ToAnsi("（ドメインなし）") : group.domain;
    text += Utf8ToAnsi("（" + std::to_string(group.recipients.size()) + "件）\r\n");
    text += AddressLines(group);
  }
  if (!findings.attachmentNames.empty()) {
    text += Utf8ToAnsi("\r\n添付ファイル：\r\n");
    for (const std::string& name : findings.attachmentNames) text += "    " + FileNameAsShown(name) + "\r\n";
  }
  text += Utf8ToAnsi("\r\nこのまま送信しますか？");
  return WarningRequest(std::move(text), StandardYesCaption(), StandardNoCaption());
}

PromptRequest BccGuard(const RecipientFindings& findings) {
  std::string text = Utf8ToAnsi("To と Cc に社外のアドレスが " + std::to_string(findings.outsideInToCc) +
                                " 件あります。\r\n"
                                "このまま送信すると、受信者全員がこれらのアドレスをすべて見ることができます。\r\n"
                                "社外の宛先どうしに互いのアドレスを見せないときは、Bcc に入れてください。\r\n\r\n"
                                "このまま送信しますか？");
  return WarningRequest(std::move(text), StandardYesCaption(), StandardNoCaption());
}

}  // namespace

std::string FileNameAsShown(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    const std::size_t runStart = i;
    std::size_t blanks = 0;
    // Steps by whole characters, so the second byte of a two-byte character is never taken for a
    // blank of its own.
    while (i < name.size() && IsBlankCharacter(name.substr(i, CharLength(name, i)))) {
      i += CharLength(name, i);
      ++blanks;
    }
    // Three spaces before ".exe" are copied as they stand; four become one marker with the number
    // 4. Mixed kinds of blanks count together as one run.
    if (blanks > kMostBlanksShown) {
      shown += Utf8ToAnsi("［空白" + std::to_string(blanks) + "文字］");
    } else {
      shown.append(name.substr(runStart, i - runStart));
    }
    // The run ended at a character that is not blank, or at the end of the name. Copying that
    // character here moves the loop forward even when the run was empty.
    if (i < name.size()) {
      const std::size_t length = CharLength(name, i);
      shown.append(name.substr(i, length));
      i += length;
    }
  }
  return shown;
}

std::vector<PromptRequest> RecipientPrompts(const RecipientFindings& findings) {
  std::vector<PromptRequest> prompts;
  // Both warnings can be due for one message; the guard is then reached only after a Yes to the
  // confirmation.
  if (findings.confirmationDue) prompts.push_back(OutsideConfirmation(findings));
  if (findings.bccGuardDue) prompts.push_back(BccGuard(findings));
  return prompts;
}

}  // namespace pw::checks

namespace pw {

int Checker::Ask(const std::vector<PromptRequest>& prompts) {
  // Done once, ahead of the first window. With nothing to ask, the names stay unread and the
  // caller's bytes stay borrowed for a later check.
  if (!prompts.empty()) SettleNamesBeforePrompt();
  for (const PromptRequest& request : prompts) {
    // A missing prompt function counts as a refusal, so a warning that cannot be shown gives -1,
    // not 0.
    if (!prompt_ || !prompt_(request)) return -1;
  }
  return 0;
}

}  // namespace pw
