#include "explain/Lint.h"

#include <exception>
#include <map>
#include <optional>
#include <set>

#include "checks/SettingsDocument.h"
#include "explain/Json.h"
#include "explain/Visible.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"

namespace pw::explain {

namespace {

constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

// An element and where it sits: its parent's entry in the list of elements
// and its number among the parent's children of its name. A path is made
// from these only for an element that a finding names, so a deep file costs
// one entry per element, not a copy of every ancestor's name.
struct Placed {
  xml::NodePtr element;
  xml::NodePtr parent;  // null for the root
  std::size_t up = kNoParent;
  std::size_t number = 1;
};

// Every element from the root down, in document order; a parent comes before
// its children.
void Walk(const xml::NodePtr& element, const xml::NodePtr& parent, std::size_t up, std::size_t number,
          std::vector<Placed>& out) {
  const std::size_t self = out.size();
  out.push_back({element, parent, up, number});
  std::map<std::u16string, std::size_t> seen;
  for (const xml::NodePtr& child : element->Children()) {
    if (child->Kind() != xml::NodeKind::Element) continue;
    Walk(child, element, self, ++seen[child->Name()], out);
  }
}

// A path stays readable and its length bounded whatever the file holds: a
// name far longer than any of the settings file's own keeps its beginning,
// and a path far deeper than theirs keeps its first and last steps.
constexpr std::size_t kMostNameShown = 64;
constexpr std::size_t kFirstStepsShown = 3;
constexpr std::size_t kLastStepsShown = 4;

std::string Step(const Placed& placed) {
  std::u16string name = placed.element->Name();
  if (name.size() > kMostNameShown) {
    std::size_t cut = kMostNameShown - 1;
    if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF) --cut;
    name = name.substr(0, cut) + u"\u2026";
  }
  std::string step = "/" + Utf16ToUtf8(name);
  if (placed.up != kNoParent) step += "[" + std::to_string(placed.number) + "]";
  return step;
}

// The element's path, such as /config_root/config_group_of_sign[1]/sign[2].
std::string PathOf(const std::vector<Placed>& elements, const Placed& placed) {
  std::vector<const Placed*> steps;
  for (const Placed* at = &placed;; at = &elements[at->up]) {
    steps.push_back(at);
    if (at->up == kNoParent) break;
  }
  std::string path;
  const std::size_t depth = steps.size();
  for (std::size_t i = 0; i < depth; ++i) {
    const std::size_t level = depth - 1 - i;
    if (depth > kFirstStepsShown + kLastStepsShown + 1 && i == kFirstStepsShown) {
      path += "/...(" + std::to_string(depth - kFirstStepsShown - kLastStepsShown) + " levels)";
      i = depth - kLastStepsShown - 1;
      continue;
    }
    path += Step(*steps[level]);
  }
  return path;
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

  std::string Path(const Placed& placed) const { return PathOf(elements_, placed); }

  // The switches that leave quoted lines and the signature out of the keyword
  // checks count from the root's first such element alone, and only "1"
  // switches one on.
  void Scope(const Placed& placed, const xml::NodePtr& root, std::size_t& scopes) {
    if (placed.parent != root) {
      Add("scope-outside-root", Path(placed),
          "the element is not directly under the root: neither the checks nor the settings dialog read it");
      return;
    }
    if (++scopes > 1) {
      Add("scope-repeated", Path(placed),
          "only the first config_of_keyword_scope counts: this one is ignored and the next save drops it");
      return;
    }
    for (const char16_t* name : {checks::kSkipQuoteOfAttachfile, checks::kSkipSignOfAttachfile,
                                 checks::kSkipQuoteOfCustmized, checks::kSkipSignOfCustmized}) {
      const std::optional<std::u16string> value = placed.element->Attribute(name);
      if (!value || *value == u"0" || *value == u"1") continue;
      Add("scope-value", Path(placed),
          Utf16ToUtf8(name) + "=" + Quoted(*value) + " counts as off: only \"1\" switches it on");
    }
  }

  void Add(std::string kind, std::string place, std::string problem) {
    findings.push_back({std::move(kind), std::move(place), std::move(problem)});
  }

  // The names of the mailbox's signature files as a save stores them: the
  // settings dialog gives an element to a file when these are equal.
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
      const std::string name = SavedSignatureName(SignatureDisplayName(entry));
      const std::string file = AnsiToUtf8(entry);
      if (auto [at, added] = firstFile.emplace(name, file); !added) {
        Add("duplicate-signature-file-name", file,
            "has the display name \"" + AnsiToUtf8(name) + "\" as " + at->second +
                " does: the settings file cannot tell their domains apart, both get every domain of that name");
      }
      names.insert(name);
      try {
        if (SignatureText(files::ReadWholeFile(folder + entry)).empty()) {
          Add("empty-signature-file", file, "the signature's text is empty: it never counts as ending a message");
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
      Add("empty-keyword", Path(placed), "the keyword is empty: it never matches");
    } else if (text.find_first_of(u"\r\n") != std::u16string::npos) {
      Add("keyword-line-break", Path(placed),
          "the keyword " + Quoted(text) + " holds a line break, which the searched body never has: it never matches");
    } else if (AnsiToUtf16(Utf16ToAnsi(text)) != text) {
      Add("keyword-not-shift-jis", Path(placed),
          "the keyword " + Quoted(text) + " holds a character that Shift_JIS cannot carry: it is searched as \"" +
              AnsiToUtf8(Utf16ToAnsi(text)) + "\" and never matches the text as written");
    }
    if (!text.empty() && !earlier.insert(text).second) {
      Add("duplicate-keyword", Path(placed), "the keyword " + Quoted(text) + " is registered twice");
    }
    if (feeling && placed.element->ChildElements(u"message_of_custmized").empty()) {
      Add("no-confirmation-message", Path(placed),
          "the feeling keyword " + Quoted(text) + " has no confirmation message: it is found but nothing is asked");
    }
  }

  void Signature(const Placed& placed, const std::set<std::string>& catalogue, std::set<std::string>& earlierNames) {
    const std::optional<std::u16string> name = placed.element->Attribute(u"name");
    if (!name) {
      Add("signature-without-name", Path(placed),
          "the signature has no name: the settings dialog never shows it and its next save drops it, yet the "
          "check still holds domains back with it");
    } else {
      const std::string ansiName = Utf16ToAnsi(*name);
      if (!catalogue.contains(ansiName)) {
        Add("signature-not-in-mailbox", Path(placed),
            "no signature file of this mailbox has the name " + Quoted(*name) +
                ": the check still holds domains back with it, the settings dialog does not show it and its next "
                "save drops it");
      }
      if (!earlierNames.insert(ansiName).second) {
        Add("duplicate-signature", Path(placed), "a signature named " + Quoted(*name) + " comes earlier in the file");
      }
    }
    std::u16string text = checks::LeadingText(*placed.element);
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    if (text.empty()) Add("empty-signature", Path(placed), "the signature's text is empty: it never counts as used");
    std::set<std::u16string> domains;
    std::size_t index = 0;
    for (const xml::NodePtr& domain : placed.element->ChildElements(u"domain")) {
      ++index;
      const std::u16string value = checks::LeadingText(*domain);
      if (!domains.insert(value).second) {
        Add("duplicate-domain", Path(placed) + "/domain[" + std::to_string(index) + "]",
            "the domain " + Quoted(value) + " is allowed twice for this signature");
      }
    }
  }

  void SettingsFile(const std::string& path, const std::set<std::string>& catalogue) {
    const std::string place = "Postwarden.xml";
    if (!files::Exists(path)) return;
    auto document = xml::Document::Create();
    if (!document->Load(path)) {
      Add("settings-unreadable", place,
          "the file does not load (unreadable, not well-formed, an unknown encoding or a DTD): every check passes");
      return;
    }
    if (document->ReplacedInvalidBytes()) {
      Add("invalid-bytes", place, "the file holds bytes that are no Shift_JIS character; they are read as U+FFFD");
    }
    const xml::NodePtr root = document->DocumentElement();
    if (!root) return;
    Walk(root, nullptr, kNoParent, 1, elements_);

    std::set<std::u16string> feeling, attachment;
    std::set<std::string> signNames;
    std::size_t scopes = 0;
    for (const Placed& placed : elements_) {
      if (!placed.parent) continue;
      const std::u16string name = placed.element->Name();
      const auto expected = ExpectedParents().find(name);
      if (expected != ExpectedParents().end()) {
        const std::u16string parent = placed.parent == root ? u"" : placed.parent->Name();
        if (parent != expected->second) {
          Add("outside-group", Path(placed),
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

 private:
  std::vector<Placed> elements_;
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
  for (const LintFinding& finding : findings) {
    out += VisibleText(finding.place) + ": " + VisibleText(finding.problem) + " [" + finding.kind + "]\n";
  }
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
