// The outgoing run on the workloads, whole and by its parts: decoding the
// source, dividing it, loading the settings, each check and the collection of
// the recipients' domains.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <unistd.h>

#include "settings/RunSettingsFile.h"
#include "checks/TextSearch.h"
#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "ui/Prompt.h"
#include "platform/text.h"
#include "workloads.h"

namespace {

// One data folder per workload, written once and removed at exit.
struct Prepared {
  pwbench::Workload workload;
  std::filesystem::path folder;
  std::u16string source;

  std::string DataFolder() const { return folder.string() + "/"; }
};

class Store {
 public:
  ~Store() {
    for (auto& [name, prepared] : prepared_) std::filesystem::remove_all(prepared->folder);
  }
  const Prepared& Get(const pwbench::Shape& shape) {
    auto& slot = prepared_[shape.name];
    if (!slot) {
      slot = std::make_unique<Prepared>();
      slot->workload = pwbench::Make(shape);
      slot->folder = std::filesystem::temp_directory_path() /
                     ("postwarden-bench-" + std::to_string(getpid()) + "-" + shape.name);
      std::filesystem::create_directories(slot->folder);
      std::ofstream(slot->folder / "Postwarden.xml", std::ios::binary) << slot->workload.settingsXml;
      slot->source = pw::AnsiToUtf16(slot->workload.sourceShiftJis);
    }
    return *slot;
  }

 private:
  std::map<std::string, std::unique_ptr<Prepared>> prepared_;
};

Store& Workloads() {
  static Store store;
  return store;
}

pwbench::Shape ShapeOf(int64_t index) {
  switch (index) {
    case 0: return pwbench::W1();
    case 1: return pwbench::W2();
    case 2: return pwbench::W3();
    default: return pwbench::W3b();
  }
}

// The workloads never ask; should one do, Yes keeps the run going.
bool AnswerYes(const pw::PromptRequest&) { return true; }

void Label(benchmark::State& state, const pwbench::Shape& shape) { state.SetLabel(shape.name); }

// One send as the hook runs it: in ANSI, divided before it is widened.
int Send(pw::Checker& checker, const Prepared& p) {
  checker.SetSource(std::string_view(p.workload.sourceShiftJis));
  int verdict = checker.CheckFeeling();
  if (verdict == 0) verdict = checker.CheckAttachment();
  if (verdict == 0) {
    checker.CollectRecipientDomains(p.workload.to.c_str(), "", "");
    verdict = checker.CheckSignature();
  }
  checker.EndRun();
  return verdict;
}

// The first send of a session: nothing of the settings file parsed yet.
void BM_OutgoingRun(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  for (auto _ : state) {
    pw::SettingsStore store(p.DataFolder().c_str(), "");
    pw::Checker checker(store, AnswerYes);
    benchmark::DoNotOptimize(Send(checker, p));
  }
  Label(state, shape);
}
BENCHMARK(BM_OutgoingRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Every later send of the session, the settings file unchanged: what the
// first send parsed serves it once the file's bytes are compared.
void BM_OutgoingRunWarm(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  pw::SettingsStore store(p.DataFolder().c_str(), "");
  pw::Checker checker(store, AnswerYes);
  Send(checker, p);
  for (auto _ : state) benchmark::DoNotOptimize(Send(checker, p));
  Label(state, shape);
}
BENCHMARK(BM_OutgoingRunWarm)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DecodeSource(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  for (auto _ : state) benchmark::DoNotOptimize(pw::AnsiToUtf16(p.workload.sourceShiftJis).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.workload.sourceShiftJis.size()));
  Label(state, shape);
}
BENCHMARK(BM_DecodeSource)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DivideSource(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  for (auto _ : state) {
    pw::DividedMessage message(p.source);
    benchmark::DoNotOptimize(message.Body().size());
  }
  Label(state, shape);
}
BENCHMARK(BM_DivideSource)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// As the hook divides: from ANSI, widening only what comes before the
// attachment part.
void BM_DivideAnsiSource(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  for (auto _ : state) {
    pw::DividedMessage message{std::string_view(p.workload.sourceShiftJis)};
    benchmark::DoNotOptimize(message.Body().size());
  }
  Label(state, shape);
}
BENCHMARK(BM_DivideAnsiSource)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_LoadSettings(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  const std::string path = p.DataFolder() + "Postwarden.xml";
  for (auto _ : state) benchmark::DoNotOptimize(pw::SelectSettings(path).has_value());
  Label(state, shape);
}
BENCHMARK(BM_LoadSettings)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Each check on its own, as the first of a session's first send: it loads
// the settings too.
template <int (pw::Checker::*Check)()>
void BM_Check(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<pw::SettingsStore>(p.DataFolder().c_str(), "");
    auto checker = std::make_unique<pw::Checker>(*store, AnswerYes);
    checker->SetSource(p.source);
    checker->CollectRecipientDomains(p.workload.to.c_str(), "", "");
    state.ResumeTiming();
    benchmark::DoNotOptimize(((*checker).*Check)());
    state.PauseTiming();
    checker.reset();
    store.reset();
    state.ResumeTiming();
  }
  Label(state, shape);
}
BENCHMARK_TEMPLATE(BM_Check, &pw::Checker::CheckFeeling)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Check, &pw::Checker::CheckAttachment)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Check, &pw::Checker::CheckSignature)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_CollectDomains(benchmark::State& state) {
  const auto shape = ShapeOf(state.range(0));
  const Prepared& p = Workloads().Get(shape);
  pw::SettingsStore store("", "");
  pw::Checker checker(store, pw::ui::ShowPrompt);
  for (auto _ : state) {
    checker.CollectRecipientDomains(p.workload.to.c_str(), "", "");
    benchmark::DoNotOptimize(checker.RecipientDomains().Items().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.workload.to.size()));
  Label(state, shape);
}
BENCHMARK(BM_CollectDomains)->DenseRange(0, 1);

// The keyword-count curve: the attachment check on W2's body with 100, 1,000
// and 10,000 keywords, none of them in the body; cold (a session's first
// send, the settings file parsed) and warm (a later send, what the first
// parsed kept while the file is the same).
void BM_KeywordCurve(benchmark::State& state) {
  const auto shape = pwbench::W2Keywords(static_cast<size_t>(state.range(0)));
  const bool warm = state.range(1) != 0;
  const Prepared& p = Workloads().Get(shape);
  std::unique_ptr<pw::SettingsStore> store;
  std::unique_ptr<pw::Checker> checker;
  auto start = [&] {
    checker.reset();
    store = std::make_unique<pw::SettingsStore>(p.DataFolder().c_str(), "");
    checker = std::make_unique<pw::Checker>(*store, AnswerYes);
    checker->SetSource(p.source);
  };
  start();
  if (warm) checker->CheckAttachment();
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checker->CheckAttachment());
    checker->EndRun();
  }
  Label(state, shape);
}
BENCHMARK(BM_KeywordCurve)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"keywords", "warm"})
    ->Unit(benchmark::kMillisecond);

// The search alone on the same curve: one pass over W2's body, whatever the
// number of keywords (the curve above also reads a settings file that grows
// with them).
void BM_KeywordSearchCurve(benchmark::State& state) {
  const auto shape = pwbench::W2Keywords(static_cast<size_t>(state.range(0)));
  const Prepared& p = Workloads().Get(shape);
  std::vector<std::u16string> keywords;
  std::u16string line;
  for (char16_t c : pw::Utf8ToUtf16(p.workload.keywordsUtf8)) {
    if (c != u'\n') {
      line += c;
      continue;
    }
    keywords.push_back(line);
    line.clear();
  }
  std::u16string body = pw::Utf8ToUtf16(p.workload.bodyUtf8);
  std::erase(body, u'\n');
  const pw::checks::KeywordSearch search(keywords);
  for (auto _ : state) benchmark::DoNotOptimize(search.Occurring(body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size() * sizeof(char16_t)));
  Label(state, shape);
}
BENCHMARK(BM_KeywordSearchCurve)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
