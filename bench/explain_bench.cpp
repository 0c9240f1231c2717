// explain and lint beside the outgoing run on the same input: explain with N
// keywords found on N lines (in the text searched, or only in quoted lines
// that the settings leave out), lint on a settings file of deep element paths
// with N elements at the bottom.
#include <benchmark/benchmark.h>

#include <string>

#include "data_folder.h"
#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "explain/Explain.h"
#include "explain/Lint.h"
#include "platform/text.h"

namespace {

constexpr const char* kTo = "a@x.example";

// Distinct keywords of six letters.
std::string Keyword(std::size_t i) {
  std::string keyword = "k";
  for (int letter = 0; letter < 5; ++letter, i /= 26) keyword += static_cast<char>('a' + i % 26);
  return keyword;
}

struct FindingsInput {
  std::string settings;
  std::u16string source;
};

// N feeling keywords, each with a confirmation message, one on each of N
// lines; quoted, the lines are left out and every keyword is found only there.
FindingsInput Findings(std::size_t n, bool quoted) {
  FindingsInput input;
  input.settings = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_custmized>";
  std::string body;
  for (std::size_t i = 0; i < n; ++i) {
    input.settings += "<keyword_of_custmized>" + Keyword(i) +
                      "<message_of_custmized>m</message_of_custmized></keyword_of_custmized>";
    body += (quoted ? "> line " : "line ") + Keyword(i) + " ends\r\n";
  }
  input.settings += "</config_group_of_custmized>";
  if (quoted) input.settings += "<config_of_keyword_scope skip_quote_of_custmized=\"1\"/>";
  input.settings += "</config_root>";
  input.source = pw::AnsiToUtf16("To: " + std::string(kTo) + "\r\nSubject: s\r\n\r\n" + body);
  return input;
}

bool AnswerYes(const pw::PromptRequest&) { return true; }

void Send(pw::Checker& checker, const std::u16string& source) {
  checker.SetSource(source);
  int verdict = checker.CheckFeeling();
  if (verdict == 0) verdict = checker.CheckAttachment();
  if (verdict == 0) {
    checker.CollectRecipientDomains(kTo, "", "");
    verdict = checker.CheckSignature();
  }
  benchmark::DoNotOptimize(verdict);
}

void BM_SendFindings(benchmark::State& state) {
  const FindingsInput input = Findings(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const DataFolder folder("send-findings", input.settings);
  pw::SettingsStore store(folder.Path().c_str(), "");
  pw::Checker checker(store, AnswerYes);
  for (auto _ : state) Send(checker, input.source);
}

// As the host's explain command runs it: the findings and their text.
void BM_ExplainFindings(benchmark::State& state) {
  const FindingsInput input = Findings(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const DataFolder folder("explain-findings", input.settings);
  pw::SettingsStore store(folder.Path().c_str(), "");
  pw::Checker checker(store, AnswerYes);
  for (auto _ : state) {
    const pw::explain::Explanation explanation = pw::explain::Explain(checker, store, input.source, kTo, "", "");
    benchmark::DoNotOptimize(pw::explain::RenderText(explanation).size());
  }
}

// 250 levels of elements with names of 200 letters, the depth the XML
// engines read, and N small elements at the bottom.
std::string DeepPathSettings(std::size_t n) {
  const std::string name(200, 'n');
  std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>";
  for (int i = 1; i < 250; ++i) xml += "<" + name + ">";
  for (std::size_t i = 0; i < n; ++i) xml += "<x/>";
  for (int i = 1; i < 250; ++i) xml += "</" + name + ">";
  return xml + "</config_root>";
}

void BM_SendDeepFile(benchmark::State& state) {
  const DataFolder folder("send-deep", DeepPathSettings(static_cast<std::size_t>(state.range(0))));
  const std::u16string source = pw::AnsiToUtf16("To: a@x.example\r\nSubject: s\r\n\r\nbody\r\n");
  pw::SettingsStore store(folder.Path().c_str(), "");
  pw::Checker checker(store, AnswerYes);
  for (auto _ : state) Send(checker, source);
}

void BM_LintDeepFile(benchmark::State& state) {
  const DataFolder folder("lint-deep", DeepPathSettings(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    const std::vector<pw::explain::LintFinding> findings = pw::explain::Lint(folder.Path(), "");
    benchmark::DoNotOptimize(pw::explain::RenderLintText(findings).size());
  }
}

void FindingsArgs(benchmark::internal::Benchmark* b) {
  for (const int quoted : {0, 1}) {
    for (const int n : {10000, 20000, 40000}) b->Args({n, quoted});
  }
}

BENCHMARK(BM_SendFindings)->Apply(FindingsArgs)->ArgNames({"n", "quoted"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplainFindings)->Apply(FindingsArgs)->ArgNames({"n", "quoted"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendDeepFile)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LintDeepFile)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
