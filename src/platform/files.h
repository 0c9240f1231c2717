#pragma once

// Files seam. Every path is ANSI text (Shift_JIS).
//   Windows: paths widened with code page 932; FindFirstFileW, CreateFileW with
//            FILE_SHARE_READ (a disk file only), CREATE_NEW for a new file,
//            and MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
//            over a flushed temporary file.
//   POSIX:   each path component converted to UTF-8 where that names what is
//            on disk, else kept as its bytes, so a name listed as raw bytes
//            opens again; names converted back only when they round-trip.
//            opendir/readdir with the pattern matched here; a file is read
//            only when it is a regular file (opened without blocking first);
//            O_EXCL for a new file, and rename(2) over an fsync'ed temporary
//            file.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace pw::files {

// The platform's path delimiter: '\\' on Windows, '/' elsewhere.
extern const char kPathDelimiter;

// The path with the delimiter appended when its last character (not its last
// byte: a Shift_JIS trail byte may be 0x5C) is not already one.
std::string IncludeTrailingDelimiter(const std::string& path);

// The entries that match `prefix` followed by "*.txt": the folder is the part
// of prefix up to its last delimiter, the names begin with the rest of it and
// end in ".txt", letter case ignored. Every kind of entry is listed (hidden,
// system, folders). Names only, in the order the file system lists them. A
// folder that does not exist gives no entries.
std::vector<std::string> ListTxtEntries(const std::string& prefix);

inline constexpr std::uint64_t kAnySize = std::numeric_limits<std::uint64_t>::max();

// A file larger than its reader takes. Its size is known before anything is
// read, so such a file costs neither the time nor the memory of reading it.
class FileTooLarge : public Error {
 public:
  using Error::Error;
};

// The whole file, opened while others may read but not write it.
// Throws pw::Error with a readable text when it cannot be opened or read, or
// is no regular file (a folder, a pipe, a device); FileTooLarge when it holds
// more than `maxBytes`, or grows past them while it is read.
std::string ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kAnySize);
// The same, or nothing when the file cannot be read or is too large, for a
// reader to which such a file counts as absent.
std::optional<std::string> ReadWholeFileIfReadable(const std::string& path, std::uint64_t maxBytes = kAnySize);

// True when the file at `path` holds exactly `bytes`; false when it holds
// anything else or cannot be read. Read in small pieces, so that asking
// again about a large file costs no copy of it.
bool HasContent(const std::string& path, std::string_view bytes);

// True when a file or folder exists at `path`.
bool Exists(const std::string& path);

// Creates a file at `path` only when nothing (no file, folder or link) is
// there yet, and writes `bytes` into it, flushed. False when the name is
// taken. Throws pw::Error when it cannot be written; a partly written file
// is removed then.
bool WriteNewFile(const std::string& path, const std::string& bytes);

// Writes a temporary file in the same folder, flushes it, then renames it over
// `path`. On failure the previous file is left as it was, the temporary file
// is removed, and pw::Error is thrown.
void ReplaceFileAtomically(const std::string& path, const std::string& bytes);

// The steps of WriteNewFile and ReplaceFileAtomically, so that tests can make
// one of them fail as a full disk or a busy file would. A hook that is set is
// asked before each step, with the path the caller named (never the
// temporary file's); a nonzero answer is the system error code (errno on
// POSIX, a Win32 error code on Windows) that the step then fails with. A
// failing Write writes the first half of the bytes before it fails. Nothing
// but tests sets a hook.
enum class WriteStep { Create, Write, Flush, Replace };
using FaultHook = int (*)(WriteStep step, const std::string& path);
void SetFaultHook(FaultHook hook);

}  // namespace pw::files
