#include "platform/files.h"

#include "platform/files_detail.h"
#include "platform/text.h"

namespace pw::files {

namespace detail {

std::string FailureText(Failure failure, const std::string& path, const std::string& reason) {
  const char* head = "ファイル \"";
  const char* tail = failure == Failure::Open   ? "\" を開けません。"
                     : failure == Failure::Read ? "\" を読み込めません。"
                                                : "\" を保存できません。";
  return Utf8ToAnsi(head) + path + Utf8ToAnsi(tail) + reason;
}

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool MatchesTxtPattern(const std::string& name, const std::string& namePrefix) {
  static const std::string kSuffix = ".txt";
  if (name.size() < namePrefix.size() + kSuffix.size()) return false;
  // '.' is never a trail byte, so the last four bytes are whole characters
  // whenever the fourth-last is '.'.
  for (size_t i = 0; i < kSuffix.size(); ++i) {
    if (FoldAscii(name[name.size() - kSuffix.size() + i]) != kSuffix[i]) return false;
  }
  size_t i = 0;
  while (i < namePrefix.size()) {
    const char* p = namePrefix.c_str() + i;
    const char* next = NextChar(p);
    if (next == p) next = p + 1;
    size_t len = static_cast<size_t>(next - p);
    if (len == 1) {
      if (FoldAscii(name[i]) != FoldAscii(namePrefix[i])) return false;
    } else if (name.compare(i, len, namePrefix, i, len) != 0) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace detail

std::string IncludeTrailingDelimiter(const std::string& path) {
  // Walks character by character so that a trail byte 0x5C of a double-byte
  // character is not taken for a backslash.
  bool endsInDelimiter = false;
  size_t i = 0;
  while (i < path.size()) {
    const char* p = path.c_str() + i;
    const char* next = NextChar(p);
    if (next == p) next = p + 1;  // an embedded NUL is one character
    endsInDelimiter = next == p + 1 && *p == kPathDelimiter;
    i = static_cast<size_t>(next - path.c_str());
  }
  return endsInDelimiter ? path : path + kPathDelimiter;
}

}  // namespace pw::files
