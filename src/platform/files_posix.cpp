#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/files_detail.h"
#include "platform/text.h"

namespace pw::files {

extern const char kPathDelimiter = '/';

namespace {

using detail::Failure;
using detail::FailureText;
using detail::TooLarge;

std::string Reason(int err) { return Utf8ToAnsi(std::strerror(err)); }

bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool PathExists(const std::string& systemPath) {
  struct stat st {};
  return ::lstat(systemPath.c_str(), &st) == 0;
}

// The UTF-8 form of one ANSI name, or nothing when its bytes are no clean
// Shift_JIS (a name listed as raw bytes has no other form).
std::optional<std::string> Utf8Name(std::string_view ansi) {
  const std::u16string wide = AnsiToUtf16(ansi);
  if (wide.find(u'\uFFFD') != std::u16string::npos) return std::nullopt;
  return Utf16ToUtf8(wide);
}

// The system path of an ANSI path, one component at a time: the UTF-8 form
// of a component when that is what exists (or when neither form exists, for
// a file about to be made), its raw bytes when those are what exists. So a
// name that readdir gave as raw bytes, even bytes that are good Shift_JIS,
// opens again.
std::string ToSystemPath(const std::string& ansi) {
  std::string out;
  size_t start = 0;
  while (start <= ansi.size()) {
    size_t end = ansi.find(kPathDelimiter, start);
    if (end == std::string::npos) end = ansi.size();
    const std::string_view raw(ansi.data() + start, end - start);
    if (IsAscii(raw)) {
      out += raw;
    } else {
      const std::optional<std::string> utf8 = Utf8Name(raw);
      if (utf8 && (PathExists(out + *utf8) || !PathExists(out + std::string(raw)))) {
        out += *utf8;
      } else {
        out += raw;
      }
    }
    if (end == ansi.size()) break;
    out += kPathDelimiter;
    start = end + 1;
  }
  return out;
}

// The pattern `namePrefix` "*.txt", letter case ignored as the system's own
// file search ignores it.
bool MatchesTxtPattern(std::string_view name, std::string_view namePrefix) {
  constexpr std::string_view kSuffix = ".txt";
  if (name.size() < namePrefix.size() + kSuffix.size()) return false;
  return CompareTextIgnoreCase(name.substr(0, namePrefix.size()), namePrefix) == 0 &&
         CompareTextIgnoreCase(name.substr(name.size() - kSuffix.size()), kSuffix) == 0;
}

// The ANSI form of a name from readdir: converted when it converts back to the
// same bytes, else its raw bytes (which ToSystemPath then finds again).
std::string FromSystemName(const std::string& name) {
  if (IsAscii(name) || !IsValidUtf8(name)) return name;
  std::string ansi = Utf8ToAnsi(name);
  return AnsiToUtf8(ansi) == name ? ansi : name;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error close(2) gave, 0 if none.
  int Close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Writes every byte; a write the fault hook fails stops half-way.
int WriteAll(int fd, const std::string& bytes, const std::string& path) {
  const int injected = detail::InjectedFault(WriteStep::Write, path);
  const size_t size = injected != 0 ? bytes.size() / 2 : bytes.size();
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes.data() + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return injected;
}

int Flush(int fd, const std::string& path) {
  if (int injected = detail::InjectedFault(WriteStep::Flush, path)) return injected;
  return ::fsync(fd) == 0 ? 0 : errno;
}

// open(2) for a file that must not exist yet; errno set on failure.
int CreateNew(const std::string& systemPath, const std::string& path) {
  if (int injected = detail::InjectedFault(WriteStep::Create, path)) {
    errno = injected;
    return -1;
  }
  return ::open(systemPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

size_t LastDelimiter(const std::string& path) {
  size_t pos = path.rfind(kPathDelimiter);
  return pos == std::string::npos ? 0 : pos + 1;
}

}  // namespace

std::vector<std::string> ListTxtEntries(const std::string& prefix) {
  size_t split = LastDelimiter(prefix);
  std::string folder = prefix.substr(0, split);
  std::string namePrefix = prefix.substr(split);
  std::vector<std::string> names;
  // Closed however the listing ends, a failed allocation included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : ToSystemPath(folder).c_str()),
                                               ::closedir);
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string name = FromSystemName(entry->d_name);
    if (MatchesTxtPattern(name, namePrefix)) names.push_back(name);
  }
  return names;
}

std::string ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  // Without blocking, so that opening a pipe cannot hang; what is not a
  // regular file is refused before anything is read.
  Fd fd(::open(ToSystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) throw Error(FailureText(Failure::Open, path, Reason(errno)));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw Error(FailureText(Failure::Open, path, Reason(errno)));
  if (S_ISDIR(st.st_mode)) throw Error(FailureText(Failure::Open, path, Reason(EISDIR)));
  if (!S_ISREG(st.st_mode)) throw Error(FailureText(Failure::Open, path, Utf8ToAnsi("通常のファイルではありません")));
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (size > maxBytes) throw TooLarge(path, maxBytes);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags != -1) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  // Read straight into a text of the file's size; a file that grows while it
  // is read is read on to its end, or to its limit.
  std::string content(static_cast<size_t>(size) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled > maxBytes) throw TooLarge(path, maxBytes);
    if (filled == content.size()) content.resize(content.size() * 2);
    ssize_t n = ::read(fd.get(), content.data() + filled, content.size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(FailureText(Failure::Read, path, Reason(errno)));
    }
    filled += static_cast<size_t>(n);
  }
  content.resize(filled);
  return content;
}

bool HasContent(const std::string& path, std::string_view bytes) {
  Fd fd(::open(ToSystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::uintmax_t>(st.st_size) != bytes.size()) return false;
  char buffer[65536];
  size_t compared = 0;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return compared == bytes.size();
    const auto got = static_cast<size_t>(n);
    if (got > bytes.size() - compared || std::memcmp(buffer, bytes.data() + compared, got) != 0) return false;
    compared += got;
  }
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(ToSystemPath(path).c_str(), &st) == 0;
}


bool WriteNewFile(const std::string& path, const std::string& bytes) {
  const std::string target = ToSystemPath(path);
  Fd file(CreateNew(target, path));
  if (file.get() < 0) {
    if (errno == EEXIST) return false;
    throw Error(FailureText(Failure::Write, path, Reason(errno)));
  }
  int err = WriteAll(file.get(), bytes, path);
  if (err == 0) err = Flush(file.get(), path);
  if (int closeErr = file.Close(); err == 0) err = closeErr;
  if (err != 0) {
    ::unlink(target.c_str());
    throw Error(FailureText(Failure::Write, path, Reason(err)));
  }
  return true;
}

void ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string target = ToSystemPath(path);
  // Named before the temporary file exists: from then on nothing may throw
  // but through `fail`, which removes it, and once the file is in place
  // nothing may throw at all and report a save that happened as failed.
  const size_t split = LastDelimiter(target);
  const std::string folderPath = split == 0 ? "." : target.substr(0, split);
  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    static unsigned counter = 0;
    temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd = CreateNew(temp, path);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw Error(FailureText(Failure::Write, path, Reason(errno)));
  Fd file(fd);

  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    throw Error(FailureText(Failure::Write, path, Reason(err)));
  };

  // The new file keeps the old one's permissions.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) fail(EISDIR);
    ::fchmod(file.get(), old.st_mode & 07777);
  }
  if (int err = WriteAll(file.get(), bytes, path)) fail(err);
  if (int err = Flush(file.get(), path)) fail(err);
  if (int err = file.Close()) fail(err);
  if (int err = detail::InjectedFault(WriteStep::Replace, path)) fail(err);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);

  // Makes the rename itself durable; the file is already in place either way.
  Fd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace pw::files
