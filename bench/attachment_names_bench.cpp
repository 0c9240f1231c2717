// The attached files' names on messages whose part headers stretch one step
// of their reading, beside a send of a plain message of the same size: the
// reading alone, and whole sends with the recipient check's prompt due (the
// names are shown) or without a recipient check.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "checks/AttachmentNames.h"
#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "workloads.h"

namespace {

struct Hostile {
  const char* name;
  std::string source;
};

const std::vector<Hostile>& Messages() {
  static const std::vector<Hostile> messages = {
      {"semicolons-1MB", pwbench::SemicolonDisposition(1 << 20)},
      {"semicolons-512KB", pwbench::SemicolonDisposition(1 << 19)},
      {"encoded-words-512KB", pwbench::RepeatedEncodedWordName(1 << 19)},
      {"nested-40000", pwbench::NestedMultiparts(40000)},
      {"rfc2231-20000", pwbench::Rfc2231Sections(20000)},
  };
  return messages;
}

const Hostile& MessageOf(const benchmark::State& state) { return Messages()[static_cast<size_t>(state.range(0))]; }

// Data folders written once, removed at exit: one whose settings turn the
// recipient check on, one without a settings file.
class Folders {
 public:
  Folders() {
    const auto base = std::filesystem::temp_directory_path() / ("postwarden-bench-names-" + std::to_string(getpid()));
    withCheck_ = base / "check";
    without_ = base / "none";
    std::filesystem::create_directories(withCheck_);
    std::filesystem::create_directories(without_);
    std::ofstream(withCheck_ / "Postwarden.xml", std::ios::binary) << pwbench::RecipientCheckSettings();
  }
  ~Folders() { std::filesystem::remove_all(withCheck_.parent_path()); }

  std::string WithRecipientCheck() const { return withCheck_.string() + "/"; }
  std::string WithoutSettings() const { return without_.string() + "/"; }

 private:
  std::filesystem::path withCheck_;
  std::filesystem::path without_;
};

const Folders& DataFolders() {
  static const Folders folders;
  return folders;
}

bool AnswerYes(const pw::PromptRequest&) { return true; }

// One send as the hook runs it, to an outside recipient.
int Send(pw::Checker& checker, const std::string& source) {
  checker.SetSource(std::string_view(source));
  int verdict = checker.CheckFeeling();
  if (verdict == 0) verdict = checker.CheckAttachment();
  if (verdict == 0) {
    checker.CollectRecipientDomains("a@client.example", "", "");
    verdict = checker.CheckSignature();
  }
  if (verdict == 0) verdict = checker.CheckRecipients();
  checker.EndRun();
  return verdict;
}

void BM_AttachedNames(benchmark::State& state) {
  const Hostile& message = MessageOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(pw::checks::AttachmentFileNames(message.source).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.source.size()));
  state.SetLabel(message.name);
}
BENCHMARK(BM_AttachedNames)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A warm send (the settings parsed by an earlier one) of the message, or with
// plain:1 of a plain message of its size.
void SendBenchmark(benchmark::State& state, const std::string& folder) {
  const Hostile& message = MessageOf(state);
  const std::string plain = pwbench::PlainMessageOfSize(message.source.size());
  const std::string& source = state.range(1) ? plain : message.source;
  pw::SettingsStore store(folder.c_str(), "");
  pw::Checker checker(store, AnswerYes);
  Send(checker, source);
  for (auto _ : state) benchmark::DoNotOptimize(Send(checker, source));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.SetLabel(message.name);
}

void BM_SendShowingNames(benchmark::State& state) { SendBenchmark(state, DataFolders().WithRecipientCheck()); }
BENCHMARK(BM_SendShowingNames)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 1}})
    ->ArgNames({"message", "plain"})
    ->Unit(benchmark::kMillisecond);

void BM_SendWithoutSettings(benchmark::State& state) { SendBenchmark(state, DataFolders().WithoutSettings()); }
BENCHMARK(BM_SendWithoutSettings)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 1}})
    ->ArgNames({"message", "plain"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
