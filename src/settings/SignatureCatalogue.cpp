/*
 * Reads a mailbox's signature files into the signature tree, one root node for each file that
 * loads. LoadSignatureFiles lists the folder, keeps names that start with "$$$", turns each file's
 * bytes into CR LF text through SignatureText and takes the node's caption from the file name. A
 * failure adds a message to the result instead of ending the load, so the caller gets the
 * signatures that could be read together with the errors.
 */
#include <exception>
#include <memory>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"

namespace pw {

// Takes the bytes before the first null and ends each line with CR LF, whether it ended in CR, LF,
// both or nothing: "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n". Empty content stays empty.
std::string SignatureText(const std::string& content) {
  const std::string::size_type end = content.find('\0');
  const std::string_view bytes(content.data(), end == std::string::npos ? content.size() : end);
  std::string text;
  text.reserve(bytes.size() + 2);
  std::string_view::size_type lineStart = 0;
  for (std::string_view::size_type i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    text.append(bytes.substr(lineStart, i - lineStart));
    text += "\r\n";
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lineStart = i + 1;
  }
  if (lineStart < bytes.size()) {
    text.append(bytes.substr(lineStart));
    text += "\r\n";
  }
  return text;
}

std::string TextLimitForUser() {
  std::string digits = std::to_string(xml::kMaxTextLength);
  // Commas go in from the right: 1234567 becomes 1234,567, then 1,234,567. Three digits or fewer
  // get none.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string SignatureDisplayName(const std::string& fileName) {
  // Eight bytes go from the front and four from the end, so a 15-byte name keeps 3 and one of 12
  // or fewer gives an empty caption.
  if (fileName.size() <= 12) return {};
  return fileName.substr(8, fileName.size() - 12);
}

std::string SavedSignatureName(const std::string& displayName) { return Utf16ToAnsi(AnsiToUtf16(displayName)); }

SettingsLoadResult LoadSignatureFiles(const std::string& dataFolder, const std::string& mailBox,
                                      SettingsLists& lists) {
  SettingsLoadResult result;
  std::vector<std::string> names;
  try {
    names = files::ListTxtEntries(dataFolder + mailBox);
  } catch (const std::exception& e) {
    result.errors.push_back(ErrorText(e));
  }
  const std::string folder =
      files::IncludeTrailingDelimiter(dataFolder) + files::IncludeTrailingDelimiter(mailBox);
  for (const std::string& name : names) {
    if (name.compare(0, 3, "$$$") != 0) continue;
    // The node is made only once its text is in hand, so no signature node
    // is ever without its MailboxSignature.
    try {
      auto sign = std::make_unique<MailboxSignature>(SignatureText(files::ReadWholeFile(folder + name)));
      // Each character takes one byte or more: only a long text is counted.
      if (sign->Text().size() > xml::kMaxTextLength && AnsiToUtf16(sign->Text()).size() > xml::kMaxTextLength) {
        result.errors.push_back(Utf8ToAnsi("署名ファイル ") + name + Utf8ToAnsi(" は上限の ") + TextLimitForUser() +
                                Utf8ToAnsi(" 文字を超えているため、読み込みませんでした。"));
        continue;
      }
      lists.signatures.AddRoot(SignatureDisplayName(name), kImageSignature, std::move(sign));
    } catch (const std::exception& e) {
      result.errors.push_back(ErrorText(e));
    }
  }
  // Root(0) needs at least one node, hence the test.
  if (!lists.signatures.Empty()) lists.signatures.Select(lists.signatures.Root(0));
  return result;
}

}  // namespace pw
