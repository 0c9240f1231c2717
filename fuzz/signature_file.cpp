// A signature file's bytes read into a MailboxSignature, both directly and through the
// signature catalogue of a mailbox; then saved with an allowed domain and
// checked against a message that ends with it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "checks/Findings.h"
#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "platform/text.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"
#include "settings/MailboxSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const pw::MailboxSignature sign(pw::SignatureText(content));
  const std::string& text = sign.Text();

  // No NUL, every line ended by CR LF and nothing after the last one, and
  // reading the text again changes nothing.
  PW_FUZZ_CHECK(text.find('\0') == std::string::npos);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') PW_FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
    if (text[i] == '\n') PW_FUZZ_CHECK(i > 0 && text[i - 1] == '\r');
  }
  PW_FUZZ_CHECK(text.empty() || text.ends_with("\r\n"));
  PW_FUZZ_CHECK(pw::SignatureText(text) == text);

  static const pw::fuzz::ScratchFolder& folder = pw::fuzz::ScratchFolder::Get();
  std::filesystem::remove(folder.Path() / "Postwarden.xml");
  folder.Write("mb/$$$00001Sign.txt", content);
  pw::SettingsLists lists;
  pw::SettingsSession listsSession;
  pw::LoadSettingsFile(folder.Ansi(), "mb/", folder.Ansi() + "Postwarden.xml", lists, listsSession);
  PW_FUZZ_CHECK(lists.signatures.RootCount() == 1);
  pw::TreeNode& node = *lists.signatures.Root(0);
  PW_FUZZ_CHECK(node.Sign() != nullptr && node.Sign()->Text() == text);
  lists.signatures.AddChild(node, "example.jp", pw::kImageDomain);
  pw::SaveSettingsFile(folder.Ansi() + "Postwarden.xml", lists, listsSession);

  pw::SettingsStore store(folder.Ansi().c_str(), "mb/");

  pw::Checker checker(store, [](const pw::PromptRequest&) { return true; });
  checker.SetSource(pw::AnsiToUtf16("To: a@example.com\r\nSubject: s\r\n\r\nHello\r\n" + text));
  checker.CollectRecipientDomains("a@example.com", "", "");
  checker.FindSignatures(pw::checks::SignatureDetail::Every);
  const int verdict = checker.CheckSignature();
  PW_FUZZ_CHECK(verdict == 0 || verdict == -1);
  return 0;
}
