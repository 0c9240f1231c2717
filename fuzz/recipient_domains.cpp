// The recipient domains collected from the three header values "To", "Cc"
// and "Bcc". Each value arrives as the host leaves it in the hook's buffer:
// cut at 65,534 bytes and terminated, so a NUL inside ends it early.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeaderBytes = 65534;
  std::vector<std::string> headers = pw::fuzz::SplitParts(data, size, 3);
  for (std::string& header : headers) {
    if (header.size() > kHeaderBytes) header.resize(kHeaderBytes);
  }

  pw::SettingsStore store("", "");

  pw::Checker checker(store, [](const pw::PromptRequest&) { return false; });
  checker.CollectRecipientDomains(headers[0].c_str(), headers[1].c_str(), headers[2].c_str());

  // Sorted under the case-insensitive order, each text once.
  const std::vector<std::string>& domains = checker.RecipientDomains().Items();
  for (std::size_t i = 1; i < domains.size(); ++i) {
    PW_FUZZ_CHECK(pw::CompareTextIgnoreCase(domains[i - 1], domains[i]) < 0);
  }
  // The same list as the plain sort by that order, which compares texts as
  // they come, keeping the first spelling of each.
  std::vector<std::string> plain = pw::ParseRecipients(headers[0].c_str(), headers[1].c_str(), headers[2].c_str()).domains;
  std::stable_sort(plain.begin(), plain.end(),
                   [](const std::string& a, const std::string& b) { return pw::CompareTextIgnoreCase(a, b) < 0; });
  plain.erase(std::unique(plain.begin(), plain.end(),
                          [](const std::string& a, const std::string& b) { return pw::CompareTextIgnoreCase(a, b) == 0; }),
              plain.end());
  PW_FUZZ_CHECK(domains == plain);
  // Collecting again starts afresh and finds the same.
  const std::vector<std::string> first = domains;
  checker.CollectRecipientDomains(headers[0].c_str(), headers[1].c_str(), headers[2].c_str());
  PW_FUZZ_CHECK(checker.RecipientDomains().Items() == first);

  // The addresses: none empty; a readable one with an at sign ends in it and
  // its domain, an unreadable one has no domain.
  for (const pw::RecipientAddress& a : pw::ParseRecipients(headers[0].c_str(), headers[1].c_str(), headers[2].c_str()).addresses) {
    PW_FUZZ_CHECK(!a.address.empty());
    if (a.unreadable) PW_FUZZ_CHECK(!a.hasAtSign && a.domain.empty());
    if (a.hasAtSign) PW_FUZZ_CHECK(a.address.ends_with("@" + a.domain));
    else PW_FUZZ_CHECK(a.domain.empty());
  }
  return 0;
}
