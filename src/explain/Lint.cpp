/*
 * Goes through the mailbox's signature files and then the settings file, and records a finding for
 * what will not work as written. Catalogue runs first, because Signature later compares the
 * settings file's signatures with the names it gathers. SettingsFile loads the document, and Visit
 * walks it depth first with one shared stack of steps; Look picks out the elements that matter and
 * hands each to the method for its kind. The sets and counters of Linter last for the whole walk,
 * which is how repeats are noticed. The two Render functions turn the findings, in the order they
 * were made, into text or JSON.
 */
#include "explain/Lint.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "checks/InternalDomains.h"
#include "checks/RecipientRules.h"
#include "explain/Explain.h"
#include "explain/Json.h"
#include "explain/Visible.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSchema.h"
#include "settings/SettingsStore.h"

namespace pw::explain {

namespace {

// An element on the way down from the root: its name and its number among
// its parent's children of that name.
struct Step {
  xml::NodePtr element;
  std::u16string name;
  // Counted from 1 among siblings of the same name only; StepText leaves it out for the root.
  std::size_t number = 1;
};

// The element being looked at and the elements above it, the root first.
// Only this one way down is held, so a deep file costs its depth, and a path
// is made only for an element that a finding names.
using Ancestry = std::vector<Step>;

// What Look hands to the methods that check one element. `steps` points at the stack that Visit
// goes on changing, so a Placed holds good only during the Look call that made it.
struct Placed {
  xml::NodePtr element;
  xml::NodePtr parent;  // null for the root
  const Ancestry* steps;
};

// A path stays readable and its length bounded whatever the file holds: a
// name far longer than any of the settings file's own keeps its beginning,
// and a path far deeper than theirs keeps its first and last steps.
constexpr std::size_t kMostNameShown = 64;
// Together these let a path of up to eight steps stand in full; PathOf shortens from nine on.
constexpr std::size_t kFirstStepsShown = 3;
constexpr std::size_t kLastStepsShown = 4;

std::string StepText(const Step& step, bool root) {
  std::u16string_view name = step.name;
  std::string text = "/";
  if (name.size() > kMostNameShown) {
    // One unit is kept free for the ellipsis, so 63 units of the name remain. When the last of
    // them is the first half of a surrogate pair, it goes too and 62 remain, since half a pair is
    // no character that UTF-8 can carry.
    std::size_t cut = kMostNameShown - 1;
    if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF) --cut;
    text += Utf16ToUtf8(name.substr(0, cut)) + "\u2026";
  } else {
    text += Utf16ToUtf8(name);
  }
  if (!root) text += "[" + std::to_string(step.number) + "]";
  return text;
}

// The element's path, such as /config_root/config_group_of_sign[1]/sign[2].
std::string PathOf(const Ancestry& steps) {
  std::string path;
  const std::size_t depth = steps.size();
  for (std::size_t i = 0; i < depth; ++i) {
    // The extra 1 means that a gap stands for at least two steps. At depth 9 the first three steps
    // are written, then "/...(2 levels)"; i becomes 4, the loop moves it to 5, and steps 5 to 8
    // are the last four.
    if (depth > kFirstStepsShown + kLastStepsShown + 1 && i == kFirstStepsShown) {
      path += "/...(" + std::to_string(depth - kFirstStepsShown - kLastStepsShown) + " levels)";
      i = depth - kLastStepsShown - 1;
      continue;
    }
    path += StepText(steps[i], i == 0);
  }
  return path;
}

// Quotes and control characters inside the text stay as they are here; the Render functions escape
// for their own output.
std::string Quoted(std::u16string_view text) { return "\"" + Utf16ToUtf8(text) + "\""; }

// Where each element that someone reads belongs: its parent's name, the root
// being "".
const std::unordered_map<std::u16string, std::u16string>& ExpectedParents() {
  // Built on the first call and kept, since Look asks for every element below the root.
  static const std::unordered_map<std::u16string, std::u16string> parents = [] {
    std::unordered_map<std::u16string, std::u16string> map;
    for (const schema::Placement& placement : schema::kPlacements) {
      map.emplace(placement.element, placement.parent);
    }
    return map;
  }();
  return parents;
}

// Gathers findings over one mailbox and one settings file. The members at the end are never reset,
// so a second settings file needs a new Linter, or its entries would count as repeats of the first
// one's.
class Linter {
 public:
  std::vector<LintFinding> findings;

  static std::string Path(const Placed& placed) { return PathOf(*placed.steps); }

  // The switches that leave quoted lines and the signature out of the keyword
  // checks count from the root's first such element alone, and only "1"
  // switches one on.
  void Scope(const Placed& placed, const xml::NodePtr& root, std::size_t& scopes) {
    // Tested before the counter goes up, so a misplaced element does not use up the place of the
    // first one: a later one directly under the root still counts. Both pointers come from the
    // same stack of steps, so this asks whether the parent is the root node itself, not one that
    // looks like it.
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
    for (const schema::ScopeAttribute& attribute : schema::kScopeAttributes) {
      const char16_t* name = attribute.name;
      const std::optional<std::u16string> value = placed.element->Attribute(name);
      // An absent attribute is no finding; only a value that is there and is neither of the two
      // switch values is reported.
      if (!value || *value == schema::kSwitchOff || *value == schema::kSwitchOn) continue;
      Add("scope-value", Path(placed),
          Utf16ToUtf8(name) + "=" + Quoted(*value) + " counts as off: only \"1\" switches it on");
    }
  }

  // The recipient check reads the root's first such element alone, and the
  // internal domains directly under it.
  void Recipients(const Placed& placed, const xml::NodePtr& root, std::size_t& elements) {
    if (placed.parent != root) {
      Add("recipient-check-outside-root", Path(placed),
          "the element is not directly under the root: neither the checks nor the settings dialog read it");
      return;
    }
    // Returning here leaves the contents of a repeated element unchecked, as its switches and
    // domains have no effect.
    if (++elements > 1) {
      Add("recipient-check-repeated", Path(placed),
          "only the first config_of_recipient_check counts: this one is ignored");
      return;
    }
    for (const char16_t* name : {schema::kConfirmOutside, schema::kOnlySeveralDomains, schema::kBccGuard}) {
      const std::optional<std::u16string> value = placed.element->Attribute(name);
      if (!value || *value == schema::kSwitchOff || *value == schema::kSwitchOn) continue;
      Add("recipient-switch-value", Path(placed),
          Utf16ToUtf8(name) + "=" + Quoted(*value) + " counts as off: only \"1\" switches it on");
    }
    // Unlike the switches above, a missing count is reported as well as a bad one, because either
    // way the default threshold takes over. The numbers in the message come from RecipientRules,
    // so they follow a change there.
    const std::optional<std::u16string> count = placed.element->Attribute(schema::kBccThreshold);
    if (!count || !schema::ParseBccThreshold(*count)) {
      const std::string range = std::to_string(checks::RecipientRules::kMinimumBccThreshold) + " to " +
                                std::to_string(checks::RecipientRules::kMaximumBccThreshold);
      const std::string fallback =
          ": the Bcc guard warns from " + std::to_string(checks::RecipientRules::kDefaultBccThreshold) + " addresses";
      Add("bcc-guard-count", Path(placed),
          count ? Utf16ToUtf8(schema::kBccThreshold) + "=" + Quoted(*count) + " is no whole number from " + range +
                      fallback
                : Utf16ToUtf8(schema::kBccThreshold) + " is missing" + fallback);
    }
    // Holds the comparison keys, not the texts as written, so two spellings that give the same key
    // count as one domain. An entry without a key is never called a duplicate.
    std::unordered_set<std::string> earlier;
    std::size_t index = 0;
    for (const xml::NodePtr& domain : placed.element->ChildElements(schema::kInternalDomain)) {
      ++index;
      // Visit has not gone down to the domains yet, so there are no steps for them and the last
      // part of the path is put together here. The index runs from 1 over children of this name,
      // the same numbering that Visit gives.
      const std::string place =
          Path(placed) + "/" + Utf16ToUtf8(schema::kInternalDomain) + "[" + std::to_string(index) + "]";
      const std::u16string text = schema::InternalDomainText(*domain);
      // This does not end the checks on the entry: the text that is left can still have a flaw or
      // be a duplicate, and gets a finding for that too.
      if (schema::InternalDomainSkipsContent(*domain)) {
        Add("internal-domain-skipped", place,
            "the internal domain holds " + SkippedContent(*domain) + ", which is no part of it: it is read as " +
                Quoted(text));
      }
      // The flaw and the key are worked out from the ANSI form, while the messages quote the
      // UTF-16 text.
      const std::string entry = Utf16ToAnsi(text);
      switch (checks::FlawOf(entry)) {
        case checks::InternalDomainFlaw::None:
          break;
        case checks::InternalDomainFlaw::Empty:
          Add("internal-domain-empty", place, "the internal domain is empty: it never matches");
          break;
        case checks::InternalDomainFlaw::BlankInside:
          Add("internal-domain-blank", place,
              "the internal domain " + Quoted(text) + " holds a blank, which no domain has: it never matches");
          break;
        case checks::InternalDomainFlaw::AtSign:
          Add("internal-domain-at-sign", place,
              "the internal domain " + Quoted(text) + " holds \"@\": it is compared with the part after \"@\" "
              "and never matches; write the domain alone");
          break;
        case checks::InternalDomainFlaw::MisplacedWildcard:
          Add("internal-domain-wildcard", place,
              "the internal domain " + Quoted(text) + " has \"*\" elsewhere than a leading \"*.\": it never matches");
          break;
        case checks::InternalDomainFlaw::EmptyLabel:
          Add("internal-domain-empty-label", place,
              "the internal domain " + Quoted(text) +
                  " has an empty label (two dots in a row, or a dot first), which no domain has: it never matches");
          break;
      }
      const std::optional<std::string> key = checks::InternalDomainKey(entry);
      if (key && !earlier.insert(*key).second) {
        Add("duplicate-internal-domain", place, "the internal domain " + Quoted(text) + " is registered twice");
      }
    }
  }

  // What of an internal domain its reading leaves out, by the first such
  // child.
  static std::string SkippedContent(const xml::Node& domain) {
    // Text is passed over, as it is the part that is read; the first child of another kind decides
    // the answer. With a text, a comment and then an element, the result is "a comment".
    for (const xml::NodePtr& child : domain.Children()) {
      switch (child->Kind()) {
        case xml::NodeKind::Text:
          continue;
        case xml::NodeKind::Element:
          return "an element";
        case xml::NodeKind::ProcessingInstruction:
          return "a processing instruction";
        default:
          return child->Name() == u"#comment" ? "a comment" : "markup";
      }
    }
    return "markup";
  }

  // All three strings are expected in UTF-8, so callers convert ANSI names and exception texts
  // before they come here.
  void Add(std::string kind, std::string place, std::string problem) {
    findings.push_back({std::move(kind), std::move(place), std::move(problem)});
  }

  // The names of the mailbox's signature files as a save stores them: the
  // settings dialog gives an element to a file when these are equal.
  std::set<std::string> Catalogue(const std::string& dataFolder, const std::string& mailBox) {
    std::set<std::string> names;
    std::vector<std::string> entries;
    // A failed listing ends the method with one finding and an empty set. A failure to read a
    // single file, caught further down, costs only the checks on that file's text.
    try {
      entries = files::ListTxtEntries(dataFolder + mailBox);
    } catch (const std::exception& e) {
      Add("mailbox-unreadable", AnsiToUtf8(dataFolder + mailBox), AnsiToUtf8(e.what()));
      return names;
    }
    const std::string folder = files::IncludeTrailingDelimiter(dataFolder) + files::IncludeTrailingDelimiter(mailBox);
    std::map<std::string, std::string> firstFile;
    for (const std::string& entry : entries) {
      // Only entries that begin with "$$$" are taken as signature files. A shorter name compares
      // unequal and is skipped as well.
      if (entry.compare(0, 3, "$$$") != 0) continue;
      const std::string name = SavedSignatureName(SignatureDisplayName(entry));
      const std::string file = AnsiToUtf8(entry);
      // emplace leaves an existing entry alone, so `at` names the first file with this display
      // name. Of three files with one name, the second and the third are both reported against the
      // first.
      if (auto [at, added] = firstFile.emplace(name, file); !added) {
        Add("duplicate-signature-file-name", file,
            "has the display name \"" + AnsiToUtf8(name) + "\" as " + at->second +
                " does: the settings file cannot tell their domains apart, both get every domain of that name");
      }
      // Entered before the file is read, so a signature whose file cannot be read still counts as
      // being in the mailbox.
      names.insert(name);
      try {
        const std::string text = SignatureText(files::ReadWholeFile(folder + entry));
        // The limit counts UTF-16 units. The byte length is compared first to spare most files the
        // conversion, and it cannot decide alone: in Shift_JIS a two-byte character becomes one
        // unit, so a text over the limit in bytes may be well within it in units.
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

  // Reports at most one reason why the keyword cannot match, the first that applies, and then
  // looks separately for a repeat and for a missing message. `earlier` belongs to one kind of
  // keyword, so the same word as a feeling and as an attachment keyword is no duplicate.
  void Keyword(const Placed& placed, std::set<std::u16string>& earlier, bool feeling) {
    const std::u16string text = schema::OwnText(*placed.element);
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
    // Empty keywords are kept out of the set; two of them are reported as empty, not as duplicates
    // of each other.
    if (!text.empty() && !earlier.insert(text).second) {
      Add("duplicate-keyword", Path(placed), "the keyword " + Quoted(text) + " is registered twice");
    }
    if (feeling && placed.element->ChildElements(schema::kFeelingMessage).empty()) {
      Add("no-confirmation-message", Path(placed),
          "the feeling keyword " + Quoted(text) + " has no confirmation message: it is found but nothing is asked");
    }
  }

  void Signature(const Placed& placed, const std::set<std::string>& catalogue, std::set<std::string>& earlierNames) {
    const std::optional<std::u16string> name = placed.element->Attribute(schema::kSignName);
    if (!name) {
      Add("signature-without-name", Path(placed),
          "the signature has no name: the settings dialog never shows it and its next save drops it, yet the "
          "check still holds domains back with it");
    } else {
      // The catalogue holds names in ANSI, as a save stores them, so the name is converted before
      // it is looked up. Names that become equal in ANSI therefore count as the same signature
      // here.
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
    std::u16string text = schema::OwnText(*placed.element);
    // Line breaks do not count as text: a signature made of nothing but line breaks is reported as
    // empty.
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    if (text.empty()) Add("empty-signature", Path(placed), "the signature's text is empty: it never counts as used");
    // Made anew for each signature, so the same domain under two signatures is no duplicate.
    // Values are compared exactly as written, and a difference in case makes two domains.
    std::set<std::u16string> domains;
    std::size_t index = 0;
    for (const xml::NodePtr& domain : placed.element->ChildElements(schema::kDomain)) {
      ++index;
      const std::u16string value = schema::OwnText(*domain);
      if (!domains.insert(value).second) {
        Add("duplicate-domain", Path(placed) + "/" + Utf16ToUtf8(schema::kDomain) + "[" + std::to_string(index) + "]",
            "the domain " + Quoted(value) + " is allowed twice for this signature");
      }
    }
  }

  // Findings about the file as a whole carry its bare name as their place; those about an element
  // carry the element's path. Each way of failing to load gives a single finding and ends the
  // method, since there is no document to walk.
  void SettingsFile(const std::string& path, const std::set<std::string>& catalogue) {
    const std::string place = kSettingsFileName;
    // A settings file that does not exist is no finding.
    if (!files::Exists(path)) return;
    auto document = xml::Document::Create();
    bool loaded = false;
    try {
      loaded = document->Load(path);
    } catch (const files::FileTooLarge&) {
      Add("settings-too-large", place, TooLargeText() + ": the file does not load, every check passes");
      return;
    } catch (const std::exception& e) {
      Add("settings-unreadable", place, "the file could not be read: " + AnsiToUtf8(ErrorText(e)));
      return;
    }
    // Asked before the general failure below, because here the line where the long text begins can
    // be named.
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
    // The document did load, so this finding is added and the walk goes on.
    if (document->ReplacedInvalidBytes()) {
      Add("invalid-bytes", place, "the file holds bytes that are no Shift_JIS character; they are read as U+FFFD");
    }
    const xml::NodePtr root = document->DocumentElement();
    if (!root) return;
    Ancestry steps;
    // Room for a deep file from the start, so the stack need not grow on the way down. Nothing
    // keeps a reference to a step across a push, so this saves moves and is not needed for
    // correctness.
    steps.reserve(xml::Document::kMaxDepth + 1);
    steps.push_back({root, root->Name(), 1});
    Visit(steps, catalogue);
  }

 private:
  // The element at the end of `steps`, then each element below it, in
  // document order.
  void Visit(Ancestry& steps, const std::set<std::string>& catalogue) {
    // The root is only walked through, not looked at: Look reads the step above the last one, and
    // the root has none.
    if (steps.size() > 1) Look(steps, catalogue);
    std::vector<xml::NodePtr> children = steps.back().element->Children();
    // A new map for each parent, so numbers start again at 1 below every element. Children sign,
    // other, sign become sign[1], other[1] and sign[2].
    std::map<std::u16string, std::size_t> seen;
    for (xml::NodePtr& child : children) {
      if (child->Kind() != xml::NodeKind::Element) continue;
      std::u16string name = child->Name();
      // Must be taken before the next line moves the name away.
      const std::size_t number = ++seen[name];
      steps.push_back({std::move(child), std::move(name), number});
      Visit(steps, catalogue);
      // Puts the stack back as it was, so that the parent is the last step again when the next
      // sibling is pushed.
      steps.pop_back();
    }
  }

  // Needs at least two steps. A misplaced element is reported and still goes on to the method for
  // its kind, so one element can have several findings.
  void Look(const Ancestry& steps, const std::set<std::string>& catalogue) {
    const Step& self = steps.back();
    const Step& parentStep = steps[steps.size() - 2];
    const std::u16string& name = self.name;
    const auto expected = ExpectedParents().find(name);
    // Most elements of a large file are none that anyone reads.
    if (expected == ExpectedParents().end() && name != schema::kScopeElement && name != schema::kRecipientElement &&
        name != schema::kInternalDomain) {
      return;
    }
    const Placed placed{self.element, parentStep.element, &steps};
    if (expected != ExpectedParents().end()) {
      // For a child of the root the parent's name is replaced by the empty one that the table
      // uses, so what the root is called makes no difference.
      const std::u16string_view parent = steps.size() == 2 ? std::u16string_view() : parentStep.name;
      if (parent != expected->second) {
        Add("outside-group", Path(placed),
            expected->second.empty()
                ? "the group is not directly under the root: the settings dialog does not read it"
                : "the element is not directly under " + Utf16ToUtf8(expected->second) +
                      ": the settings dialog does not show it and its next save drops it" +
                      (name == schema::kDomain || name == schema::kFeelingMessage ? std::string()
                                                                            : ", yet the checks still use it"));
      }
    }
    if (name == schema::kScopeElement) Scope(placed, steps.front().element, scopes_);
    if (name == schema::kRecipientElement) Recipients(placed, steps.front().element, recipientElements_);
    // Only the parent's name is tested. Domains under a misplaced or repeated recipient element
    // get no finding of their own, as Recipients has already reported that element.
    if (name == schema::kInternalDomain && parentStep.name != schema::kRecipientElement) {
      Add("internal-domain-outside", Path(placed),
          "the entry is not directly under config_of_recipient_check: nothing reads it");
    }
    // The sets are members and not made per group, so a keyword repeated in another group is found
    // too.
    if (name == schema::kFeelingKeyword) Keyword(placed, feeling_, true);
    if (name == schema::kAttachKeyword) Keyword(placed, attachment_, false);
    if (name == schema::kSign) Signature(placed, catalogue, signNames_);
  }

  // What has been met so far in document order, which decides which of two equal entries is the
  // first and which the repeat.
  std::set<std::u16string> feeling_, attachment_;
  std::set<std::string> signNames_;
  std::size_t scopes_ = 0;
  std::size_t recipientElements_ = 0;
};

}  // namespace

// Findings about the signature files come before those about the settings file. Load and listing
// failures that the methods catch are returned as findings.
std::vector<LintFinding> Lint(const std::string& dataFolder, const std::string& mailBox) {
  Linter linter;
  const std::set<std::string> catalogue = linter.Catalogue(dataFolder, mailBox);
  linter.SettingsFile(SettingsFilePath(dataFolder), catalogue);
  return linter.findings;
}

std::string RenderLintText(const std::vector<LintFinding>& findings) {
  if (findings.empty()) return "nothing found\n";
  std::string out;
  for (const LintFinding& finding : findings) {
    // Places and problems may quote text from the files, so they are made visible; a line break
    // inside them is escaped and each finding stays on one line. The kinds are fixed words from
    // the calls to Add and need no escaping.
    out += VisibleText(finding.place) + ": " + VisibleText(finding.problem) + " [" + finding.kind + "]\n";
  }
  return out;
}

// Without findings the result is an empty array, so a script can read the output the same way in
// both cases.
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
