// A whole outgoing run through the hook, on the tests' fake host:
// the settings file, the message source (Shift_JIS, as the host decodes it)
// and the three header values come from the input, and so do the answers to
// the prompts, one bit each.
//
// Input: settings file, message source, To, Cc, Bcc and the answers, in
// parts separated by a line "%%".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fakehost/FakeHost.h"
#include "fuzz/FuzzSupport.h"
#include "plugin/Plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pw::test::FakeHost host;
  static const bool bound = [] {
    host.dataFolder = "";
    host.mailBox = "";
    host.recording = false;
    return pw::InitializePlugin(host.Lookup());
  }();
  PW_FUZZ_CHECK(bound);
  static const pw::fuzz::ScratchFolder& folder = pw::fuzz::SettingsFolder();

  const std::vector<std::string> parts = pw::fuzz::SplitParts(data, size, 6);
  folder.Write("Postwarden.xml", parts[0]);
  host.compose.headers = {{"To", parts[2]}, {"Cc", parts[3]}, {"Bcc", parts[4]}};
  host.compose.source = parts[1];
  const std::string& answers = parts[5];

  std::size_t asked = 0;
  auto prompt = [&](const pw::PromptRequest& request) -> bool {
    PW_FUZZ_CHECK(!request.text.empty());
    const std::size_t bit = asked++;
    if (answers.empty()) return false;
    const unsigned char byte = static_cast<unsigned char>(answers[(bit / 8) % answers.size()]);
    return (byte >> (bit % 8)) & 1;
  };
  pw::StartChecking(folder.Ansi().c_str(), "mb/", prompt);
  const int verdict = pw::OnOutgoing(pw::test::FakeHost::kWindow, 0);
  PW_FUZZ_CHECK(verdict == 0 || verdict == -1);
  // Only an answer stops a message.
  PW_FUZZ_CHECK(verdict == 0 || asked > 0);
  pw::StopChecking();
  return 0;
}
