// A settings file's bytes, decoded and loaded the ways the plug-in reads
// them: by the three checks of an outgoing run, by the settings dialog into
// its lists, and by the host's lint command. The message checked is the
// file's own text as a body, so that its keywords and signatures are found.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "checks/Findings.h"
#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "explain/Lint.h"
#include "fuzz/FuzzSupport.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"
#include "settings/SettingsSchema.h"

namespace {

const pw::fuzz::ScratchFolder& Folder() {
  static const pw::fuzz::ScratchFolder& folder = pw::fuzz::SettingsFolder();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const pw::fuzz::ScratchFolder& folder = Folder();
  folder.Write("Postwarden.xml", bytes);

  // The decoding alone, and the parse of what it gives.
  bool replaced = false;
  const std::optional<std::u16string> text = pw::xml::DecodeXmlFile(bytes, &replaced);
  if (text) {
    auto document = pw::xml::Document::Create();
    document->Parse(*text);
  }
  // What the checks' plain reader reads, it reads as the engine does.
  if (const std::optional<std::u16string> xmlText = pw::xml::detail::XmlText(bytes, nullptr)) {
    const std::vector<std::u16string>& names = pw::schema::CheckedElements();
    if (const std::optional<pw::xml::Selection> plain = pw::xml::detail::SelectPlain(*xmlText, names)) {
      const std::optional<pw::xml::Selection> engine = pw::xml::detail::SelectByEngine(bytes, names);
      PW_FUZZ_CHECK(engine && pw::xml::detail::Describe(*engine) == pw::xml::detail::Describe(*plain));
    }
  }

  pw::SettingsStore store(folder.Ansi().c_str(), "mb/");
  pw::Checker checker(store, [](const pw::PromptRequest&) { return true; });
  checker.SetSource(pw::AnsiToUtf16("To: a@example.jp\r\nSubject: s\r\n\r\n" + bytes));
  checker.CollectRecipientDomains("a@example.jp, b@example.com", "", "");
  const pw::checks::FeelingFindings feeling = checker.FindFeeling();
  pw::checks::FeelingPrompts(feeling);
  const pw::checks::AttachmentFindings attachment = checker.FindAttachment();
  pw::checks::AttachmentPrompts(attachment);
  const pw::checks::SignatureFindings signatures = checker.FindSignatures(pw::checks::SignatureDetail::Every);
  pw::checks::SignaturePrompts(signatures);
  // The checks agree with one another on whether the file loaded.
  PW_FUZZ_CHECK(feeling.settingsLoaded == signatures.settingsLoaded);
  PW_FUZZ_CHECK(attachment.attached || attachment.settingsLoaded == feeling.settingsLoaded);
  for (const pw::checks::KeywordFinding& found : feeling.keywords) {
    PW_FUZZ_CHECK(found.position + found.length <= checker.Message()->Body().size());
  }
  checker.EndRun();

  pw::SettingsLists lists;

  pw::SettingsSession listsSession;
  store.LoadSettings(lists, listsSession);
  PW_FUZZ_CHECK(lists.signatures.RootCount() == 2);

  pw::explain::Lint(folder.Ansi(), "mb/");
  return 0;
}
