/*
 * Words the errors of failed file operations and builds two helpers on the platform parts' own
 * ReadWholeFile and kPathDelimiter. The fault hook is one pointer for the whole process, read
 * before each write step.
 */
#include "platform/files.h"

#include "platform/error.h"
#include "platform/files_detail.h"
#include "platform/text.h"

namespace pw::files {

namespace detail {

FaultHook faultHook = nullptr;

// Only the fixed words are converted from UTF-8; path and reason are ANSI already, and a second
// conversion would garble them.
std::string FailureText(Failure failure, const std::string& path, const std::string& reason) {
  const char* head = "ファイル \"";
  const char* tail = failure == Failure::Open   ? "\" を開けません。"
                     : failure == Failure::Read ? "\" を読み込めません。"
                                                : "\" を保存できません。";
  return Utf8ToAnsi(head) + path + Utf8ToAnsi(tail) + reason;
}

FileTooLarge TooLarge(const std::string& path, std::uint64_t maxBytes) {
  // Shifting back tests for a whole number: 2097152 gives "2 MB", while 1500000 shifts to 1, comes
  // back as 1048576 and so is shown in bytes.
  const std::uint64_t mebibytes = maxBytes >> 20;
  const std::string limit = mebibytes > 0 && mebibytes << 20 == maxBytes ? std::to_string(mebibytes) + " MB"
                                                                         : std::to_string(maxBytes) + " バイト";
  return FileTooLarge(FailureText(Failure::Read, path, Utf8ToAnsi("上限の " + limit + " を超えています。")));
}

}  // namespace detail

void SetFaultHook(FaultHook hook) { detail::faultHook = hook; }

std::optional<std::string> ReadWholeFileIfReadable(const std::string& path, std::uint64_t maxBytes) {
  // FileTooLarge is an Error too, so it also ends as nothing; a failed allocation still passes
  // through.
  try {
    return ReadWholeFile(path, maxBytes);
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::string IncludeTrailingDelimiter(const std::string& path) {
  // Walks character by character so that a trail byte 0x5C of a double-byte
  // character is not taken for a backslash.
  bool endsInDelimiter = false;
  for (size_t i = 0, length; i < path.size(); i += length) {
    length = CharLength(path, i);
    endsInDelimiter = length == 1 && path[i] == kPathDelimiter;
  }
  return endsInDelimiter ? path : path + kPathDelimiter;
}

}  // namespace pw::files
