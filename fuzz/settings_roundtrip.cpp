// A settings file loaded into the settings dialog's lists and saved again:
// the saved file loads back into the same lists, and saving those gives the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"

namespace {

// A tree as text: each node as root or child, with its image and text, in order.
std::string Describe(const pw::SettingsTree& tree) {
  std::string out;
  for (const pw::TreeNode* node : tree.AllNodes()) {
    out += node->IsRoot() ? "+" : "-";
    out += std::to_string(node->ImageIndex()) + ':' + node->Text() + '\n';
  }
  return out;
}

std::string Describe(const pw::SettingsLists& lists, const pw::SettingsSession& session) {
  const pw::RecipientSwitches& recipients = lists.recipients.switches;
  return Describe(lists.signatures) + "|\n" + Describe(lists.attachmentKeywords) + "|\n" +
         Describe(lists.feelingKeywords) + "|\n" + Describe(lists.recipients.internalDomains) + "|\n" +
         std::to_string(recipients.confirmOutside) + std::to_string(recipients.onlySeveralDomains) +
         std::to_string(recipients.bccGuard) + ' ' + std::to_string(recipients.bccThreshold) + "|\n" +
         std::to_string(session.untakenSigns.size());
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const pw::fuzz::ScratchFolder& folder = pw::fuzz::SettingsFolder();
  // Backups of the files before are of no interest and would pile up.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), ignored)) {
    if (entry.is_regular_file()) std::filesystem::remove(entry.path(), ignored);
  }
  folder.Write("Postwarden.xml", std::string(reinterpret_cast<const char*>(data), size));
  const std::string path = folder.Ansi() + "Postwarden.xml";

  pw::SettingsLists first;

  pw::SettingsSession firstSession;
  pw::LoadSettingsFile(folder.Ansi(), "mb/", path, first, firstSession);
  pw::SaveSettingsFile(path, first, firstSession);
  const std::string saved = ReadAll(folder.Path() / "Postwarden.xml");

  pw::SettingsLists second;

  pw::SettingsSession secondSession;
  const pw::SettingsLoadResult reloaded = pw::LoadSettingsFile(folder.Ansi(), "mb/", path, second, secondSession);
  PW_FUZZ_CHECK(reloaded.errors.empty() && reloaded.warnings.empty());
  if (Describe(second, secondSession) != Describe(first, firstSession)) {
    std::fprintf(stderr, "loaded:\n%s\nafter a save:\n%s\n", Describe(first, firstSession).c_str(), Describe(second, secondSession).c_str());
    PW_FUZZ_CHECK(Describe(second, secondSession) == Describe(first, firstSession));
  }
  // A file that needed no backup before its save needs none after it.
  PW_FUZZ_CHECK(firstSession.keepOldFile || !secondSession.keepOldFile);
  pw::SaveSettingsFile(path, second, secondSession);
  PW_FUZZ_CHECK(ReadAll(folder.Path() / "Postwarden.xml") == saved);
  return 0;
}
