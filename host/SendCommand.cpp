// `send`: a compose window made from a message file goes out through the
// plug-in's outgoing hook; the exit status tells whether it was sent.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "Commands.h"
#include "ComposeFile.h"
#include "HostState.h"
#include "Presser.h"
#include "WordBytes.h"

namespace pwhost {

bool IsPress(const std::string& word) {
  return word == "yes" || word == "no" || word == "escape" || word == "close" || word == "enter";
}

std::optional<std::string> ReadFile(const std::string& utf8Path) {
  const std::u8string path8(utf8Path.begin(), utf8Path.end());
  std::ifstream in(std::filesystem::path(path8), std::ios::binary);
  if (!in) return std::nullopt;
  // Read at its size in one go: a message of many megabytes is then held once.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), size);
  if (in.gcount() != size) return std::nullopt;
  return bytes;
}

namespace {

// A CR not followed by LF, or an LF not preceded by CR.
// One walk, eight bytes at a time between line ends, rather than a search
// of the C runtime's for each line end.
bool HasBareLineEnd(std::string_view text) {
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (i + 8 <= n) {
      const std::uint64_t word = WordAt(text.data() + i);
      if (!HasByte(word, '\r') && !HasByte(word, '\n')) {
        i += 8;
        continue;
      }
    }
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 == n || text[i + 1] != '\n') return true;
      i += 2;
    } else if (c == '\n') {
      return true;
    } else {
      ++i;
    }
  }
  return false;
}

}  // namespace

std::string WithCrLf(std::string text) {
  if (!HasBareLineEnd(text)) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> HeaderFields(std::string_view source) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t pos = 0;
  while (pos < source.size()) {
    size_t end = source.find("\r\n", pos);
    if (end == std::string_view::npos) end = source.size();
    const std::string line(source.substr(pos, end - pos));
    pos = end + 2;
    if (line.empty()) break;
    if ((line[0] == ' ' || line[0] == '\t') && !fields.empty()) {
      fields.back().second += line;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = line.find_first_not_of(" \t", colon + 1);
    fields.emplace_back(line.substr(0, colon), value == std::string::npos ? std::string() : line.substr(value));
  }
  return fields;
}

void SetHeader(ComposeWindow& window, const std::string& name, const std::string& value) {
  std::erase_if(window.headers, [&](const auto& field) { return SameName(field.first, name); });
  window.headers.emplace_back(name, value);
}

ComposeWindow* OpenComposeFile(const std::string& command, const std::string& utf8Path,
                               const std::optional<std::string>& to, const std::optional<std::string>& cc,
                               const std::optional<std::string>& bcc) {
  std::vector<std::pair<std::string, std::string>> replaced;
  struct Replacement {
    const char* header;
    const char* option;
    const std::optional<std::string>& value;
  };
  for (const Replacement& r : {Replacement{"To", "--to", to}, Replacement{"Cc", "--cc", cc}, Replacement{"Bcc", "--bcc", bcc}}) {
    if (!r.value) continue;
    std::string refusal;
    std::optional<std::string> sjis = ArgumentToShiftJis(r.option, *r.value, refusal);
    if (!sjis) {
      WriteErr("postwarden-host: " + command + ": " + refusal + "\n");
      return nullptr;
    }
    replaced.emplace_back(r.header, std::move(*sjis));
  }
  // A file whose lines already end in CR LF is handed on as it lies.
  std::optional<SourceText> source = SourceText::Map(utf8Path);
  if (source && HasBareLineEnd(source->View())) source.reset();
  if (!source) {
    std::optional<std::string> content = ReadFile(utf8Path);
    if (!content) {
      WriteErr("postwarden-host: " + command + ": cannot read " + utf8Path + "\n");
      return nullptr;
    }
    source.emplace(WithCrLf(std::move(*content)));
  }
  ComposeWindow& window = OpenWindow();
  window.source = std::move(*source);
  window.headers = HeaderFields(window.source.View());
  for (const auto& [name, value] : replaced) SetHeader(window, name, value);
  return &window;
}

namespace {

int Usage(const std::string& problem) {
  WriteErr("postwarden-host: send: " + problem +
           "\nusage: postwarden-host --data DIR --mailbox SUBDIR/ send [--to TEXT] [--cc TEXT] [--bcc TEXT] "
           "[--mode N] [--press yes,no,escape,close,enter|none] MESSAGE.eml...\n");
  return kExitUsage;
}

}  // namespace

int RunSend(Session& session) {
  std::optional<std::string> to, cc, bcc;
  std::vector<std::string> files;
  int mode = 0;
  std::vector<std::string> presses;
  bool pressing = false;
  const std::vector<std::string>& args = session.args;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--to" || arg == "--cc" || arg == "--bcc" || arg == "--mode" || arg == "--press";
    if (!takesValue) {
      files.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) return Usage(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--to") to = value;
    if (arg == "--cc") cc = value;
    if (arg == "--bcc") bcc = value;
    if (arg == "--mode") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0') return Usage("--mode needs a whole number");
      mode = static_cast<int>(n);
    }
    if (arg == "--press") pressing = true;
    if (arg == "--press" && value != "none") {
      std::stringstream list(value);
      for (std::string word; std::getline(list, word, ',');) {
        if (!IsPress(word)) return Usage("unknown press '" + word + "'");
        presses.push_back(word);
      }
    }
  }
  if (files.empty()) return Usage("no message file");

  // One script of presses answers the prompts of every message in turn.
  std::unique_ptr<Presser> presser;
  if (pressing) {
    std::string error;
    presser = Presser::Start(presses, error);
    if (!presser) return Usage(error);
  }

  // As the mail client does, the messages go one after another through the
  // same loaded plug-in, each from its own compose window, closed once sent
  // or stopped.
  bool allSent = true;
  for (const std::string& file : files) {
    ComposeWindow* window = OpenComposeFile("send", file, to, cc, bcc);
    if (window == nullptr) return kExitUsage;
    const int verdict = session.plugin.OnOutgoing(window, mode);
    CloseWindow(*window);
    allSent = allSent && verdict == 0;
    if (files.size() > 1) WriteOut(file + (verdict == 0 ? ": sent\n" : ": stopped\n"));
  }
  if (presser) {
    for (const std::string& shown : presser->Shown()) WriteErr(shown + "\n");
  }
  // A script that did not fit the prompts proves nothing about the verdict.
  if (presser && !presser->Mismatch().empty()) {
    WriteErr("postwarden-host: send: " + presser->Mismatch() + " (the plug-in answered " + (allSent ? "send" : "stop") + ")\n");
    return kExitPressMismatch;
  }
  return allSent ? kExitOk : kExitStopped;
}

}  // namespace pwhost
