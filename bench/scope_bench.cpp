// Cost of the attachment check on a long reply, searching the whole body and
// leaving quoted lines and the signature out: the kept parts are still
// searched in one pass.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "ui/Prompt.h"
#include "platform/text.h"

namespace {

class ReplyFolder {
 public:
  // scope is raw XML placed just before the closing root tag; an empty string adds no element.
  explicit ReplyFolder(const char* scope) {
    // The library may call a benchmark function several times while settling its iteration count,
    // so the counter gives each object its own folder within the process.
    folder_ = std::filesystem::temp_directory_path() /
              ("postwarden-scope-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    // XML parsers turn a literal CRLF into LF, so the carriage returns are written as character
    // references; the signature then equals the last two lines of LongReply.
    std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign>"
                      "<sign name=\"s\">--&#13;\n山田 太郎&#13;\n</sign></config_group_of_sign>"
                      "<config_group_of_attachfile>";
    for (int i = 0; i < 50; ++i) xml += "<keyword_of_attachfile>資料" + std::to_string(i) + "号</keyword_of_attachfile>";
    xml += "</config_group_of_attachfile><config_group_of_custmized/>" + std::string(scope) + "</config_root>";
    // The XML declares Shift_JIS, hence the conversion. The temporary stream closes at the end of
    // the statement, so the file is complete before a store can open it.
    std::ofstream(folder_ / "Postwarden.xml", std::ios::binary) << pw::Utf8ToAnsi(xml);
  }
  ~ReplyFolder() { std::filesystem::remove_all(folder_); }
  std::string Path() const { return folder_.string() + "/"; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path folder_;
};

// Half its lines quoted, none with a keyword: every check reads to the end.
std::u16string LongReply(int lines) {
  std::string body;
  for (int i = 0; i < lines; ++i) {
    // The quoted line has 資料 but not the number and 号 that complete a keyword such as 資料0号, so it
    // matches only a keyword's beginning.
    body += i % 2 == 0 ? "> 先日お送りした資料についてご確認ください。\r\n" : "承知しました。本日中に確認いたします。\r\n";
  }
  return pw::Utf8ToUtf16("From: a@example.jp\r\nContent-Type: text/plain\r\n\r\n" + body + "--\r\n山田 太郎\r\n");
}

void Run(benchmark::State& state, const char* scope) {
  // Declared before the store and the checker, so the folder is removed only after both are
  // destroyed.
  const ReplyFolder folder(scope);
  const std::u16string source = LongReply(static_cast<int>(state.range(0)));
  pw::SettingsStore store(folder.Path().c_str(), "mb/");
  pw::Checker checker(store, pw::ui::ShowPrompt);
  // Set once outside the loop, so dividing the message is not repeated with each timed search.
  checker.SetSource(source);
  for (auto _ : state) benchmark::DoNotOptimize(checker.FindAttachment().keywords.size());
  // Counts the full body at two bytes a unit in both variants, left-out lines included, which
  // keeps their rates comparable.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * checker.Message()->Body().size() * 2));
}

void BM_AttachmentWholeBody(benchmark::State& state) { Run(state, ""); }
void BM_AttachmentWithoutQuotesAndSignature(benchmark::State& state) {
  Run(state, "<config_of_keyword_scope skip_quote_of_attachfile=\"1\" skip_sign_of_attachfile=\"1\"/>");
}
BENCHMARK(BM_AttachmentWholeBody)->Arg(200)->Arg(200000);
BENCHMARK(BM_AttachmentWithoutQuotesAndSignature)->Arg(200)->Arg(200000);

}  // namespace
