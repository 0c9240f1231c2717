#pragma once

// Shared by the check and hook tests: a data folder in the temp folder with a
// settings file written from a few lines of XML, and a prompt that answers
// from a script and records what it was asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/Checker.h"
#include "platform/text.h"
#include "settings/SettingsStore.h"
#include "ui/Prompt.h"
#include "unit/settings_test_support.h"

namespace pw::test {

struct SeenPrompt {
  std::string title;  // UTF-8, for readable failures
  std::string text;
  std::string yes;
  std::string no;
};

class ScriptedPrompt {
 public:
  // Every prompt past the script is a test failure and answers No.
  void Answer(std::vector<bool> answers) {
    answers_ = std::move(answers);
    next_ = 0;
    seen.clear();
  }

  Prompt Callable() {
    return [this](const PromptRequest& request) -> bool {
      seen.push_back({AnsiToUtf8(request.title), AnsiToUtf8(request.text), AnsiToUtf8(request.yesCaption),
                      AnsiToUtf8(request.noCaption)});
      if (next_ >= answers_.size()) {
        ADD_FAILURE() << "unexpected prompt: " << seen.back().text;
        return false;
      }
      return answers_[next_++];
    };
  }

  std::vector<SeenPrompt> seen;

 private:
  std::vector<bool> answers_;
  size_t next_ = 0;
};

// A data folder as the host gives it: ANSI, with a trailing delimiter.
class TempDataFolder {
 public:
  std::string Path() const { return folder_.Ansi(); }

  // The groups' content as UTF-8 XML, written in Shift_JIS as the settings
  // dialog would.
  void WriteSettings(const std::string& groupsUtf8) const {
    WriteBytes(Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>" + groupsUtf8 + "</config_root>"));
  }
  void WriteBytes(const std::string& bytes) const { test::WriteBytes(Path() + "Postwarden.xml", bytes); }

 private:
  TempFolder folder_;
};

// A data folder with mailbox "mb/", its settings store and a checker on it
// that asks the scripted prompt.
struct CheckedFolder {
  TempDataFolder folder;
  ScriptedPrompt prompt;
  SettingsStore store{folder.Path().c_str(), "mb/"};
  Checker checker{store, prompt.Callable()};
};

// A single-part message with the given body lines (UTF-8, joined by CR LF).
inline std::u16string PlainMessage(const std::string& bodyUtf8, const std::string& extraHeaderUtf8 = "") {
  return Utf8ToUtf16("From: me@example.jp\r\nTo: you@example.com\r\nSubject: test\r\n" + extraHeaderUtf8 +
                     "Content-Type: text/plain; charset=\"ISO-2022-JP\"\r\n\r\n" + bodyUtf8 + "\r\n");
}

// A message with a text part and one attached file; `mixed` is the content
// type as the header spells it.
inline std::u16string MessageWithPart(const std::string& bodyUtf8, const std::string& mixed = "multipart/mixed;",
                                      const std::string& attachedUtf8 = "attached text") {
  return Utf8ToUtf16("From: me@example.jp\r\nTo: you@example.com\r\nContent-Type: " + mixed +
                     " boundary=\"XYZ\"\r\n\r\n--XYZ\r\nContent-Type: text/plain; charset=\"ISO-2022-JP\"\r\n\r\n" +
                     bodyUtf8 + "\r\n--XYZ\r\nContent-Type: text/plain; name=\"a.txt\"\r\n\r\n" + attachedUtf8 +
                     "\r\n--XYZ--\r\n");
}

}  // namespace pw::test
