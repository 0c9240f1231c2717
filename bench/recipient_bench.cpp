// The recipient check at scale: a send with many internal domains and many
// outside addresses beside the same send with one entry, and lint on many
// entries beside explain on the same file.
#include <benchmark/benchmark.h>

#include <string>

#include "data_folder.h"
#include "checks/Checker.h"
#include "explain/Explain.h"
#include "explain/Lint.h"
#include "platform/text.h"
#include "settings/SettingsStore.h"

namespace {

// N distinct entries, every other one a wildcard, none covering the
// addresses below; the warning is on, so every address is looked up.
std::string InternalDomainSettings(std::size_t n) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_of_recipient_check "
      "confirm_outside_recipients=\"1\" bcc_guard=\"1\" bcc_guard_count=\"999\">";
  for (std::size_t i = 0; i < n; ++i) {
    xml += "<internal_domain>" + std::string(i % 2 ? "*." : "") + "d" + std::to_string(i) +
           ".example.co.jp</internal_domain>";
  }
  return xml + "</config_of_recipient_check></config_root>";
}

// N outside addresses, half of them on domains that an earlier address has
// already named, some a few labels below the internal ones' parents.
std::string OutsideAddresses(std::size_t n) {
  std::string to;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) to += ", ";
    to += "u" + std::to_string(i) + "@mail.s" + std::to_string(i / 2) + ".outside.co.jp";
  }
  return to;
}

const std::u16string& Source() {
  static const std::u16string source = pw::AnsiToUtf16("Subject: s\r\n\r\nbody\r\n");
  return source;
}

bool AnswerYes(const pw::PromptRequest&) { return true; }

int SendWithRecipients(pw::Checker& checker, const std::string& to) {
  checker.SetSource(Source());
  int verdict = checker.CheckFeeling();
  if (verdict == 0) verdict = checker.CheckAttachment();
  if (verdict == 0) {
    checker.CollectRecipientDomains(to.c_str(), "", "");
    verdict = checker.CheckSignature();
  }
  if (verdict == 0) verdict = checker.CheckRecipients();
  checker.EndRun();
  return verdict;
}

// A later send of the session (the file unchanged), with range(0) entries
// and range(1) outside addresses.
void BM_SendInternalDomains(benchmark::State& state) {
  const DataFolder folder("send-internal", InternalDomainSettings(static_cast<std::size_t>(state.range(0))));
  const std::string to = OutsideAddresses(static_cast<std::size_t>(state.range(1)));
  pw::SettingsStore store(folder.Path().c_str(), "");
  pw::Checker checker(store, AnswerYes);
  SendWithRecipients(checker, to);
  for (auto _ : state) benchmark::DoNotOptimize(SendWithRecipients(checker, to));
}
BENCHMARK(BM_SendInternalDomains)
    ->Args({1, 2000})
    ->Args({100000, 1})
    ->Args({100000, 2000})
    ->ArgNames({"entries", "addresses"})
    ->Unit(benchmark::kMillisecond);

// The first send of a session: the file is read and its entries taken in.
void BM_SendInternalDomainsCold(benchmark::State& state) {
  const DataFolder folder("send-internal-cold", InternalDomainSettings(static_cast<std::size_t>(state.range(0))));
  const std::string to = OutsideAddresses(static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    pw::SettingsStore store(folder.Path().c_str(), "");
    pw::Checker checker(store, AnswerYes);
    benchmark::DoNotOptimize(SendWithRecipients(checker, to));
  }
}
BENCHMARK(BM_SendInternalDomainsCold)
    ->Args({1, 2000})
    ->Args({100000, 2000})
    ->ArgNames({"entries", "addresses"})
    ->Unit(benchmark::kMillisecond);

void BM_LintInternalDomains(benchmark::State& state) {
  const DataFolder folder("lint-internal", InternalDomainSettings(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    const std::vector<pw::explain::LintFinding> findings = pw::explain::Lint(folder.Path(), "");
    benchmark::DoNotOptimize(pw::explain::RenderLintText(findings).size());
  }
}
BENCHMARK(BM_LintInternalDomains)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// As the host's explain command runs it, on the same file, one address.
void BM_ExplainInternalDomains(benchmark::State& state) {
  const DataFolder folder("explain-internal", InternalDomainSettings(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    pw::SettingsStore store(folder.Path().c_str(), "");
    pw::Checker checker(store, AnswerYes);
    const pw::explain::Explanation explanation =
        pw::explain::Explain(checker, store, Source(), "a@mail.outside.co.jp", "", "");
    benchmark::DoNotOptimize(pw::explain::RenderText(explanation).size());
  }
}
BENCHMARK(BM_ExplainInternalDomains)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
