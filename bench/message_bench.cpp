// Cost of dividing an outgoing message and collecting its recipients' domains,
// the work every send does before any prompt can appear.
#include <benchmark/benchmark.h>

#include <string>

#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "ui/Prompt.h"

namespace {

// Builds the message directly in UTF-16: headers naming boundary XYZ, a text part of bodyLines
// lines, then a base64 part of attachmentLines lines. The delimiter lines have to repeat the
// header's boundary for the parts to be told apart.
std::u16string MultipartMessage(size_t bodyLines, size_t attachmentLines) {
  std::u16string s =
      u"From: a@example.jp\r\nTo: b@example.com\r\nSubject: test\r\n"
      u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\n"
      u"--XYZ\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n";
  for (size_t i = 0; i < bodyLines; ++i) s += u"\u672C\u6587\u306E\u884C\u3067\u3059\u3002 line of the body\r\n";
  s += u"--XYZ\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  // 68 base64 characters and CRLF make 70 UTF-16 units a line, so the 20,000 lines BM_Divide asks
  // for come to 1.4 million units.
  for (size_t i = 0; i < attachmentLines; ++i) s += u"QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5\r\n";
  s += u"--XYZ--\r\n";
  return s;
}

void BM_Divide(benchmark::State& state) {
  const std::u16string source = MultipartMessage(static_cast<size_t>(state.range(0)), 20000);
  for (auto _ : state) {
    pw::DividedMessage message(source);
    benchmark::DoNotOptimize(message.Body().data());
  }
  // The rate covers the whole source, attachment included, in bytes rather than UTF-16 units.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size() * sizeof(char16_t)));
}
BENCHMARK(BM_Divide)->Arg(100)->Arg(10000);

void BM_CollectRecipientDomains(benchmark::State& state) {
  // A To value filled to the host's buffer: many distinct domains.
  std::string to;
  // With 10, about 2,750 addresses share d0 to d9; with 5000, the text is full after about 2,490,
  // so the modulo never wraps and each address has its own domain.
  for (int i = 0; to.size() < 65000; ++i) to += "user" + std::to_string(i) + "@d" + std::to_string(i % state.range(0)) + ".example.jp, ";
  pw::SettingsStore store("data/", "mailbox/");
  pw::Checker checker(store, pw::ui::ShowPrompt);
  for (auto _ : state) {
    checker.CollectRecipientDomains(to.c_str(), "", "");
    benchmark::DoNotOptimize(checker.RecipientDomains().Items().size());
  }
}
BENCHMARK(BM_CollectRecipientDomains)->Arg(10)->Arg(5000);

}  // namespace
