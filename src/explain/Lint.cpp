#include "explain/Lint.h"

#include <exception>
#include <map>
#include <optional>
#include <set>

#include "checks/SettingsDocument.h"
#include "explain/Json.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"

namespace pw::explain {

namespace {

struct Placed {
  xml::NodePtr element;
  xml::NodePtr parent;  // null for the root
  std::string path;     // UTF-8
};

// Every element below the root with its path, such as
// /config_root/config_group_of_sign[1]/sign[2], in document order.
void Walk(const xml::NodePtr& element, const xml::NodePtr& parent, const std::string& path, std::vector<Placed>& out) {
  out.push_back({element, parent, path});
  std::map<std::u16string, std::size_t> seen;
  for (const xml::NodePtr& child : element->Children()) {
    if (child->Kind() != xml::NodeKind::Element) continue;
    const std::u16string name = child->Name();
    Walk(child, element, path + "/" + Utf16ToUtf8(name) + "[" + std::to_string(++seen[name]) + "]", out);
  }
}

std::string Quoted(std::u16string_view text) { return "\"" + Utf16ToUtf8(text) + "\""; }

// Where each element that someone reads belongs: its parent's name, the root
// being "".
const std::map<std::u16string, std::u16string>& ExpectedParents() {
  static const std::map<std::u16string, std::u16string> parents = {
      {u"config_group_of_sign", u""},
      {u"config_group_of_attachfile", u""},
      {u"config_group_of_custmized", u""},
      {u"sign", u"config_group_of_sign"},
      {u"domain", u"sign"},
      {u"keyword_of_attachfile", u"config_group_of_attachfile"},
      {u"keyword_of_custmized", u"config_group_of_custmized"},
      {u"message_of_custmized", u"keyword_of_custmized"},
  };
  return parents;
}

class Linter {
 public:
  std::vector<LintFinding> findings;

  // The switches that leave quoted lines and the signature out of the keyword
  // checks count from the root's first such element alone, and only "1"
  // switches one on.
  void Scope(const Placed& placed, const xml::NodePtr& root, std::size_t& scopes) {
    if (placed.parent != root) {
      Add("scope-outside-root", placed.path,
          "the element is not directly under the root: neither the checks nor the settings dialog read it");
      return;
    }
    if (++scopes > 1) {
      Add("scope-repeated", placed.path,
          "only the first config_of_keyword_scope counts: this one is ignored and the next save drops it");
      return;
    }
    for (const char16_t* name : {checks::kSkipQuoteOfAttachfile, checks::kSkipSignOfAttachfile,
                                 checks::kSkipQuoteOfCustmized, checks::kSkipSignOfCustmized}) {
      const std::optional<std::u16string> value = placed.element->Attribute(name);
      if (!value || *value == u"0" || *value == u"1") continue;
      Add("scope-value", placed.path,
          Utf16ToUtf8(name) + "=" + Quoted(*value) + " counts as off: only \"1\" switches it on");
    }
  }

  void Add(std::string kind, std::string place, std::string problem) {
    findings.push_back({std::move(kind), std::move(place), std::move(problem)});
  }

  // Display names of the mailbox's signature files.
  std::set<std::string> Catalogue(const std::string& dataFolder, const std::string& mailBox) {
    std::set<std::string> names;
    std::vector<std::string> entries;
    try {
      entries = files::ListTxtEntries(dataFolder + mailBox);
    } catch (const std::exception& e) {
      Add("mailbox-unreadable", AnsiToUtf8(dataFolder + mailBox), AnsiToUtf8(e.what()));
      return names;
    }
    const std::string folder = files::IncludeTrailingDelimiter(dataFolder) + files::IncludeTrailingDelimiter(mailBox);
    std::map<std::string, std::string> firstFile;
    for (const std::string& entry : entries) {
      if (entry.compare(0, 3, "$$$") != 0) continue;
      const std::string name = SignatureDisplayName(entry);
      const std::string file = AnsiToUtf8(entry);
      if (auto [at, added] = firstFile.emplace(name, file); !added) {
        Add("duplicate-signature-file-name", file,
            "has the display name \"" + AnsiToUtf8(name) + "\" as " + at->second +
                " does: the settings file cannot tell their domains apart, both get every domain of that name");
      }
      names.insert(name);
      try {
        const std::string text = SignatureText(files::ReadWholeFile(folder + entry));
        if (text.empty()) {
          Add("empty-signature-file", file, "the signature's text is empty: it never counts as ending a message");
        } else if (text.size() > xml::kMaxTextLength && AnsiToUtf16(text).size() > xml::kMaxTextLength) {
          Add("signature-file-too-long", file,
              "the signature's text is longer than " + std::to_string(xml::kMaxTextLength) +
                  " characters, the most a settings file may hold: the settings dialog leaves it out");
        }
      } catch (const std::exception& e) {
        Add("signature-file-unreadable", file, AnsiToUtf8(e.what()));
      }
    }
    return names;
  }

  void Keyword(const Placed& placed, std::set<std::u16string>& earlier, bool feeling) {
    const std::u16string text = checks::LeadingText(*placed.element);
    if (text.empty()) {
      Add("empty-keyword", placed.path, "the keyword is empty: it never matches");
    } else if (text.find_first_of(u"\r\n") != std::u16string::npos) {
      Add("keyword-line-break", placed.path,
          "the keyword " + Quoted(text) + " holds a line break, which the searched body never has: it never matches");
    } else if (AnsiToUtf16(Utf16ToAnsi(text)) != text) {
      Add("keyword-not-shift-jis", placed.path,
          "the keyword " + Quoted(text) + " holds a character that Shift_JIS cannot carry: it is searched as \"" +
              AnsiToUtf8(Utf16ToAnsi(text)) + "\" and never matches the text as written");
    }
    if (!text.empty() && !earlier.insert(text).second) {
      Add("duplicate-keyword", placed.path, "the keyword " + Quoted(text) + " is registered twice");
    }
    if (feeling && placed.element->ChildElements(u"message_of_custmized").empty()) {
      Add("no-confirmation-message", placed.path,
          "the feeling keyword " + Quoted(text) + " has no confirmation message: it is found but nothing is asked");
    }
  }

  void Signature(const Placed& placed, const std::set<std::string>& catalogue, std::set<std::string>& earlierNames) {
    const std::optional<std::u16string> name = placed.element->Attribute(u"name");
    if (!name) {
      Add("signature-without-name", placed.path,
          "the signature has no name: the settings dialog never shows it and its next save drops it, yet the "
          "check still holds domains back with it");
    } else {
      const std::string ansiName = Utf16ToAnsi(*name);
      if (!catalogue.contains(ansiName)) {
        Add("signature-not-in-mailbox", placed.path,
            "no signature file of this mailbox has the name " + Quoted(*name) +
                ": the check still holds domains back with it, the settings dialog does not show it and its next "
                "save drops it");
      }
      if (!earlierNames.insert(ansiName).second) {
        Add("duplicate-signature", placed.path, "a signature named " + Quoted(*name) + " comes earlier in the file");
      }
    }
    std::u16string text = checks::LeadingText(*placed.element);
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    if (text.empty()) Add("empty-signature", placed.path, "the signature's text is empty: it never counts as used");
    std::set<std::u16string> domains;
    std::size_t index = 0;
    for (const xml::NodePtr& domain : placed.element->ChildElements(u"domain")) {
      ++index;
      const std::u16string value = checks::LeadingText(*domain);
      if (!domains.insert(value).second) {
        Add("duplicate-domain", placed.path + "/domain[" + std::to_string(index) + "]",
            "the domain " + Quoted(value) + " is allowed twice for this signature");
      }
    }
  }

  void SettingsFile(const std::string& path, const std::set<std::string>& catalogue) {
    const std::string place = "Postwarden.xml";
    if (!files::Exists(path)) return;
    auto document = xml::Document::Create();
    bool loaded = false;
    try {
      loaded = document->Load(path);
    } catch (const std::exception& e) {
      Add("settings-unreadable", place, "the file could not be read: " + AnsiToUtf8(ErrorText(e)));
      return;
    }
    if (!loaded && document->Overlong()) {
      Add("text-too-long", place,
          "line " + std::to_string(document->Overlong()->line) + " begins a text longer than " +
              std::to_string(xml::kMaxTextLength) +
              " characters, the most a settings file may hold: the file does not load, every check passes, and "
              "the settings dialog keeps the file aside before its next save");
      return;
    }
    if (!loaded) {
      Add("settings-unreadable", place,
          "the file does not load (unreadable, not well-formed, an unknown encoding or a DTD): every check passes");
      return;
    }
    if (document->ReplacedInvalidBytes()) {
      Add("invalid-bytes", place, "the file holds bytes that are no Shift_JIS character; they are read as U+FFFD");
    }
    const xml::NodePtr root = document->DocumentElement();
    if (!root) return;
    std::vector<Placed> elements;
    Walk(root, nullptr, "/" + Utf16ToUtf8(root->Name()), elements);

    std::set<std::u16string> feeling, attachment;
    std::set<std::string> signNames;
    std::size_t scopes = 0;
    for (const Placed& placed : elements) {
      if (!placed.parent) continue;
      const std::u16string name = placed.element->Name();
      const auto expected = ExpectedParents().find(name);
      if (expected != ExpectedParents().end()) {
        const std::u16string parent = placed.parent == root ? u"" : placed.parent->Name();
        if (parent != expected->second) {
          Add("outside-group", placed.path,
              expected->second.empty()
                  ? "the group is not directly under the root: the settings dialog does not read it"
                  : "the element is not directly under " + Utf16ToUtf8(expected->second) +
                        ": the settings dialog does not show it and its next save drops it" +
                        (name == u"domain" || name == u"message_of_custmized" ? std::string()
                                                                              : ", yet the checks still use it"));
        }
      }
      if (name == checks::kScopeElement) Scope(placed, root, scopes);
      if (name == u"keyword_of_custmized") Keyword(placed, feeling, true);
      if (name == u"keyword_of_attachfile") Keyword(placed, attachment, false);
      if (name == u"sign") Signature(placed, catalogue, signNames);
    }
  }
};

}  // namespace

std::vector<LintFinding> Lint(const std::string& dataFolder, const std::string& mailBox) {
  Linter linter;
  const std::set<std::string> catalogue = linter.Catalogue(dataFolder, mailBox);
  linter.SettingsFile(files::IncludeTrailingDelimiter(dataFolder) + "Postwarden.xml", catalogue);
  return linter.findings;
}

std::string RenderLintText(const std::vector<LintFinding>& findings) {
  if (findings.empty()) return "nothing found\n";
  std::string out;
  for (const LintFinding& finding : findings) out += finding.place + ": " + finding.problem + " [" + finding.kind + "]\n";
  return out;
}

std::string RenderLintJson(const std::vector<LintFinding>& findings) {
  JsonWriter json;
  json.BeginArray();
  for (const LintFinding& finding : findings) {
    json.BeginObject()
        .Key("kind").String(finding.kind)
        .Key("place").String(finding.place)
        .Key("problem").String(finding.problem)
        .EndObject();
  }
  json.EndArray();
  return json.Text() + "\n";
}

}  // namespace pw::explain
