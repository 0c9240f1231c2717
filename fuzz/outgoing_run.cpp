// A whole outgoing run through the hook, on a host made of a few functions:
// the settings file, the message source (Shift_JIS, as the host decodes it)
// and the three header values come from the input, and so do the answers to
// the prompts, one bit each.
//
// Input: settings file, message source, To, Cc, Bcc and the answers, in
// parts separated by a line "%%".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "plugin/HostApi.h"
#include "plugin/Plugin.h"

namespace {

struct Compose {
  std::string to, cc, bcc;
  std::string source;
} compose;

void* const kWindow = reinterpret_cast<void*>(0x1234);

const char* PW_HOSTCALL Version() { return "2.00.06"; }
const char* PW_HOSTCALL Folder() { return ""; }

int PW_HOSTCALL GetHeader(void*, const char* name, char* buffer, int size) {
  const std::string& value = std::strcmp(name, "To") == 0 ? compose.to : std::strcmp(name, "Cc") == 0 ? compose.cc
                                                                                                      : compose.bcc;
  const std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

const char* PW_HOSTCALL GetSource(void*) { return compose.source.c_str(); }
const char* PW_HOSTCALL Decode(const char* text, int) { return text; }
void PW_HOSTCALL Other() {}

pw::HostLookup FakeHostLookup() {
  static int module;
  return pw::HostLookup{[] { return static_cast<void*>(&module); },
                        [](void*, const char* name) -> void* {
                          const std::string n = name;
                          if (n == "BKA_GetVersion") return reinterpret_cast<void*>(&Version);
                          if (n == "BKA_GetDataFolder" || n == "BKA_GetCurrentMailBox") {
                            return reinterpret_cast<void*>(&Folder);
                          }
                          if (n == "BKA_CompGetSpecifiedHeader") return reinterpret_cast<void*>(&GetHeader);
                          if (n == "BKA_CompGetSource") return reinterpret_cast<void*>(&GetSource);
                          if (n == "BKA_ISO_2022_JP") return reinterpret_cast<void*>(&Decode);
                          return reinterpret_cast<void*>(&Other);
                        }};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool bound = pw::InitializePlugin(FakeHostLookup());
  PW_FUZZ_CHECK(bound);
  static const pw::fuzz::ScratchFolder& folder = pw::fuzz::SettingsFolder();

  const std::vector<std::string> parts = pw::fuzz::SplitParts(data, size, 6);
  folder.Write("Postwarden.xml", parts[0]);
  compose = Compose{parts[2], parts[3], parts[4], parts[1]};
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
  const int verdict = pw::OnOutgoing(kWindow, 0);
  PW_FUZZ_CHECK(verdict == 0 || verdict == -1);
  // Only an answer stops a message.
  PW_FUZZ_CHECK(verdict == 0 || asked > 0);
  pw::StopChecking();
  return 0;
}
