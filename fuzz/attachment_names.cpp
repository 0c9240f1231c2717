// The names of the attached files, read from a message source's MIME part
// headers as the host decodes it (Shift_JIS): whatever the headers hold, the
// reading ends, throws nothing and gives names without control characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checks/AttachmentNames.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names = pw::checks::AttachmentFileNames(source);
  for (const std::string& name : names) {
    for (char c : name) PW_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
  PW_FUZZ_CHECK(pw::checks::AttachmentFileNames(source) == names);
  return 0;
}
