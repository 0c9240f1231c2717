/*
 * Runs the feeling, attachment, signature and recipient checks on one message and tells what each
 * found, where, and which prompts would follow. Explain drives the checker in a fixed order and
 * gathers findings, excerpts and prompts in an Explanation; RenderText and RenderJson then read
 * that and run no check themselves. Texts from the settings and the addresses are ANSI and are
 * converted while rendering, whereas excerpts and tail windows are made UTF-8 in Explain and must
 * not be converted again. Element numbers count from 0 inside and from 1 in both outputs.
 */
#include "explain/Explain.h"

#include <algorithm>
#include <exception>
#include <set>

#include "checks/Checker.h"
#include "explain/Json.h"
#include "explain/Visible.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "ui/Caption.h"

namespace pw::explain {

// The shift divides by 1048576 and rounds down: a limit of 8388608 bytes would read as 8 MB, while
// one that is not a whole number of MB would be shown too small.
std::string TooLargeText() {
  return "the file is larger than " + std::to_string(xml::kMaxFileBytes >> 20) +
         " MB, the most a settings file may hold, and is not read";
}

namespace {

// The context kept on each side of a match, counted in UTF-16 code units of the body, not in bytes
// of the UTF-8 result.
constexpr std::size_t kExcerptReach = 16;

// Cuts a match and its surroundings out of the body. In a body of 100 units, position 10 and
// length 5 give from = 0 and to = 31: 10 units before, 5 matched and 16 after.
Excerpt ExcerptAt(const DividedMessage& message, std::size_t position, std::size_t length) {
  const std::u16string_view body = message.Body();
  // The position is clamped before the length, whose limit is worked out from it; otherwise the
  // unsigned subtraction below could wrap round and substr could throw.
  position = std::min(position, body.size());
  length = std::min(length, body.size() - position);
  // Compared before subtracting because the sizes are unsigned: position 40 starts the context at
  // 24, position 10 at 0 instead of at a huge number.
  const std::size_t from = position > kExcerptReach ? position - kExcerptReach : 0;
  const std::size_t to = std::min(body.size(), position + length + kExcerptReach);
  Excerpt excerpt;
  excerpt.place = PlaceInBody(message.LineStarts(), position);
  excerpt.before = Utf16ToUtf8(body.substr(from, position - from));
  excerpt.match = Utf16ToUtf8(body.substr(position, length));
  excerpt.after = Utf16ToUtf8(body.substr(position + length, to - position - length));
  return excerpt;
}

// Gives one entry for each finding, in the checker's order, so an empty result means that the
// check found no keyword; RenderText relies on this when it picks its wording.
std::vector<KeywordExplained> ExplainKeywords(const DividedMessage& message,
                                              const std::vector<checks::KeywordFinding>& findings) {
  std::vector<KeywordExplained> explained;
  explained.reserve(findings.size());
  for (const checks::KeywordFinding& found : findings) {
    explained.push_back({found, ExcerptAt(message, found.position, found.length)});
  }
  return explained;
}

// Works as ExplainKeywords does, but the position lies one level deeper: each finding here wraps a
// keyword finding together with the reason it was left out.
std::vector<LeftOutExplained> ExplainLeftOut(const DividedMessage& message,
                                             const std::vector<checks::LeftOutFinding>& findings) {
  std::vector<LeftOutExplained> explained;
  explained.reserve(findings.size());
  for (const checks::LeftOutFinding& found : findings) {
    explained.push_back({found, ExcerptAt(message, found.finding.position, found.finding.length)});
  }
  return explained;
}

// The names of the mailbox's signature files as a save stores them, so that
// an element counts as a file's exactly when the settings dialog gives it to
// that file.
std::set<std::string> CatalogueNames(const SettingsStore& store) {
  std::set<std::string> names;
  // Folder and mailbox are joined as they are, so a separator between them has to come from one of
  // the two.
  for (const std::string& entry : files::ListTxtEntries(store.DataFolder() + store.MailBox())) {
    // An entry shorter than three characters compares unequal here instead of throwing. Two
    // entries that end up with the same saved name become one, which does no harm as the set is
    // only asked whether it holds a name.
    if (entry.compare(0, 3, "$$$") == 0) names.insert(SavedSignatureName(SignatureDisplayName(entry)));
  }
  return names;
}

std::string Utf8(const std::string& ansi) { return AnsiToUtf8(ansi); }

// An ANSI text as the terminal shows it, every control escaped.
std::string Shown(const std::string& ansi) { return VisibleText(AnsiToUtf8(ansi)); }

// A prompt's captions as the terminal shows them, without their accelerator
// marks.
std::string PlainCaption(const std::string& ansi) {
  return VisibleText(ui::PlainCaption(Utf8(ansi)));
}

// A prompt's text line by line as the prompt shows it: CR LF, a lone CR and
// a lone LF each end a line.
std::string Indented(const std::string& utf8, const std::string& indent) {
  // Lines are split before VisibleText sees them, since it would escape the line breaks too. With
  // the indent "| ", the text "a\r\nb" becomes "| a\n| b"; the last line gets no line break, which
  // is left to the caller.
  std::string out = indent;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '\r' && utf8[i] != '\n') continue;
    out += VisibleText(std::string_view(utf8).substr(lineStart, i - lineStart)) + "\n";
    // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add an
    // empty line.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    lineStart = i + 1;
    // A break at the very end of the text starts no new line, so no indent is left dangling after
    // it.
    if (lineStart < utf8.size()) out += indent;
  }
  return out + VisibleText(std::string_view(utf8).substr(std::min(lineStart, utf8.size())));
}

// The brackets enclose the match. The dots are fixed text and appear even where the excerpt
// reaches the start or the end of the body. The excerpt is UTF-8 already, hence VisibleText and
// not Shown, which would convert it a second time.
std::string PlaceText(const Excerpt& excerpt) {
  return "line " + std::to_string(excerpt.place.line) + ", column " + std::to_string(excerpt.place.column) + ": ..." +
         VisibleText(excerpt.before) + "[" + VisibleText(excerpt.match) + "]" + VisibleText(excerpt.after) + "...";
}

void TextPrompts(std::string& out, const std::vector<PromptRequest>& prompts) {
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    const PromptRequest& prompt = prompts[i];
    out += "  prompt " + std::to_string(i + 1) + ": [" + Shown(prompt.title) + "] " + PlainCaption(prompt.yesCaption) +
           " / " + PlainCaption(prompt.noCaption) + "\n";
    out += Indented(Utf8(prompt.text), "    | ") + "\n";
  }
}

// These words also go into the "result" members of the JSON, so rewording them here changes both
// outputs.
std::string Verdict(const std::vector<PromptRequest>& prompts) { return prompts.empty() ? "would pass" : "would ask"; }

// Quotes any list of ANSI texts, not just domains: TextRecipients passes file names through it as
// well.
std::string DomainList(const std::vector<std::string>& domains) {
  if (domains.empty()) return "(none)";
  std::string out;
  // Each entry adds at least its two quotes, so an empty `out` marks the first entry even if a
  // domain is itself empty: the list a, "" gives "a", "".
  for (const std::string& domain : domains) out += (out.empty() ? "\"" : ", \"") + Shown(domain) + "\"";
  return out;
}

void TextKeywords(std::string& out, const std::vector<KeywordExplained>& keywords, bool feeling) {
  for (const KeywordExplained& keyword : keywords) {
    out += "  keyword #" + std::to_string(keyword.finding.element + 1) + " \"" + Shown(keyword.finding.keyword) +
           "\" found at " + PlaceText(keyword.excerpt) + "\n";
    // Such a keyword is listed as found although it leads to no question, so a listing with
    // keywords can still stand under "would pass". For the attachment check the message means
    // nothing, hence `feeling`.
    if (feeling && !keyword.finding.message) out += "    no confirmation message: passes silently\n";
  }
}

void JsonPrompts(JsonWriter& json, const std::vector<PromptRequest>& prompts) {
  json.Key("prompts").BeginArray();
  for (const PromptRequest& prompt : prompts) {
    json.BeginObject()
        .Key("title").String(Utf8(prompt.title))
        .Key("text").String(Utf8(prompt.text))
        .Key("yes").String(Utf8(prompt.yesCaption))
        .Key("no").String(Utf8(prompt.noCaption))
        .EndObject();
  }
  json.EndArray();
}

// Adds its members to the object the caller has open and neither begins nor ends one. The texts
// are UTF-8 already and go in without Utf8.
void JsonExcerpt(JsonWriter& json, const Excerpt& excerpt) {
  json.Key("line").Number(excerpt.place.line)
      .Key("column").Number(excerpt.place.column)
      .Key("before").String(excerpt.before)
      .Key("match").String(excerpt.match)
      .Key("after").String(excerpt.after);
}

void JsonKeywords(JsonWriter& json, const std::vector<KeywordExplained>& keywords, bool feeling) {
  json.Key("findings").BeginArray();
  for (const KeywordExplained& keyword : keywords) {
    json.BeginObject().Key("element").Number(keyword.finding.element + 1).Key("keyword").String(Utf8(keyword.finding.keyword));
    JsonExcerpt(json, keyword.excerpt);
    // The "message" member exists for the feeling check alone. There, null tells a keyword without
    // a message from one whose message is an empty text.
    if (feeling) {
      json.Key("message");
      if (keyword.finding.message) json.String(Utf8(*keyword.finding.message));
      else json.Null();
    }
    json.EndObject();
  }
  json.EndArray();
}

// Expects at least one switch to be on: with both off it would name the signature. TextLeftOut
// returns before calling it in that case.
std::string ScopeText(const checks::ScopeSwitches& scope) {
  if (scope.quotes && scope.signature) return "quoted lines and the signature at the end of the body";
  return scope.quotes ? "quoted lines" : "the signature at the end of the body";
}

std::string WhyText(const checks::LeftOut& leftOut) {
  return leftOut.why == checks::LeftOut::Why::QuotedLine ? "quoted line " + std::to_string(leftOut.line)
                                                         : std::string("signature");
}

// With both switches off it writes nothing. With one on, the heading comes even if no keyword was
// left out, so the reader learns that part of the body was not searched.
void TextLeftOut(std::string& out, const checks::ScopeSwitches& scope, const std::vector<LeftOutExplained>& leftOut) {
  if (!scope.Any()) return;
  out += "  left out of the search: " + ScopeText(scope) + "\n";
  for (const LeftOutExplained& left : leftOut) {
    out += "  keyword #" + std::to_string(left.finding.finding.element + 1) + " \"" +
           Shown(left.finding.finding.keyword) + "\" left out (" + WhyText(left.finding.leftOut) + ") at " +
           PlaceText(left.excerpt) + "\n";
  }
}

// Unlike the text form, this writes its members with both switches off too, so a reader of the
// JSON finds the same keys for each scope.
void JsonLeftOut(JsonWriter& json, const checks::ScopeSwitches& scope, const std::vector<LeftOutExplained>& leftOut) {
  json.Key("left_out_parts").BeginObject()
      .Key("quoted_lines").Bool(scope.quotes)
      .Key("signature").Bool(scope.signature)
      .EndObject();
  json.Key("left_out").BeginArray();
  for (const LeftOutExplained& left : leftOut) {
    const checks::LeftOut& why = left.finding.leftOut;
    json.BeginObject()
        .Key("element").Number(left.finding.finding.element + 1)
        .Key("keyword").String(Utf8(left.finding.finding.keyword))
        .Key("reason").String(why.why == checks::LeftOut::Why::QuotedLine ? "quoted_line" : "signature");
    // The line number has a meaning only for a quoted line, so for a signature the member is
    // absent rather than null.
    if (why.why == checks::LeftOut::Why::QuotedLine) json.Key("quoted_line").Number(why.line);
    JsonExcerpt(json, left.excerpt);
    json.EndObject();
  }
  json.EndArray();
}

void JsonDomains(JsonWriter& json, const char* key, const std::vector<std::string>& domains) {
  json.Key(key).BeginArray();
  for (const std::string& domain : domains) json.String(Utf8(domain));
  json.EndArray();
}

// The recipient check says something only when the settings ask for it: a
// file without its element explains as it always has.
bool RecipientRulesInUse(const checks::RecipientFindings& findings) {
  // Internal domains alone are enough, even with the switches off. Only the text output asks this;
  // the JSON carries the recipient check regardless.
  return findings.settingsLoaded && (findings.rules.AnyOn() || !findings.rules.internalDomains.empty());
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

void TextRecipients(std::string& out, const Explanation& e) {
  const checks::RecipientFindings& f = e.recipients;
  const checks::RecipientRules& rules = f.rules;
  out += "4. recipient check: " + Verdict(e.recipientPrompts) + "\n";
  out += "  internal domains: " + DomainList(rules.internalDomains) + "\n";
  out += "  confirm outside recipients: " + OnOff(rules.confirmOutside) +
         " (only when they span two or more domains: " + OnOff(rules.onlySeveralDomains) + ")\n";
  out += "  Bcc guard: " + OnOff(rules.bccGuard) + ", from " + std::to_string(rules.bccThreshold) +
         " outside addresses in To and Cc\n";
  if (f.recipients.empty()) out += "  no recipient\n";
  for (const checks::RecipientFinding& r : f.recipients) {
    out += "  " + std::string(HeaderName(r.recipient.header)) + " \"" + Shown(r.recipient.address) + "\": ";
    // The first test that holds gives the reason, so their order matters: the last branch may
    // quote the domain because the address is by then known to be readable, to have an at sign and
    // to be one that an internal domain could cover.
    if (r.internalEntry) {
      // The entry is a zero-based index used without a range check, so findings and rules must
      // come from the same run: index 0 is shown as internal domain #1.
      out += "internal (internal domain #" + std::to_string(*r.internalEntry + 1) + " \"" +
             Shown(rules.internalDomains[*r.internalEntry]) + "\")\n";
    } else if (r.recipient.unreadable) {
      out += "outside (unreadable: not exactly one address)\n";
    } else if (!r.recipient.hasAtSign) {
      out += "outside (no domain)\n";
    } else if (!r.recipient.MayBeInternal()) {
      out += "outside (a domain literal, which no internal domain covers)\n";
    } else {
      out += "outside (no internal domain covers \"" + Shown(r.recipient.domain) + "\")\n";
    }
  }
  out += "  outside domains:";
  if (f.outsideDomains.empty()) out += " (none)";
  for (const checks::OutsideDomain& d : f.outsideDomains) {
    // Unreadable is asked before the empty domain, so a group that is both is called unreadable
    // and not merely without a domain.
    const std::string name = d.unreadable      ? std::string("(unreadable)")
                             : d.domain.empty() ? std::string("(no domain)")
                                                : "\"" + Shown(d.domain) + "\"";
    out += " " + name + " (" +
           std::to_string(d.recipients.size()) + ")";
  }
  out += "\n  outside addresses in To and Cc: " + std::to_string(f.outsideInToCc) + " (the Bcc guard warns from " +
         std::to_string(rules.bccThreshold) + ")\n";
  // The names are brought into their displayed form here, while the JSON gives the names as found;
  // the two outputs may therefore differ for the same file.
  std::vector<std::string> shownNames;
  for (const std::string& name : f.attachmentNames) shownNames.push_back(checks::FileNameAsShown(name));
  out += "  attached files: " + DomainList(shownNames) + "\n";
  TextPrompts(out, e.recipientPrompts);
}

void JsonRecipients(JsonWriter& json, const Explanation& e) {
  const checks::RecipientFindings& f = e.recipients;
  const checks::RecipientRules& rules = f.rules;
  json.BeginObject().Key("check").String("recipients").Key("result").String(Verdict(e.recipientPrompts))
      .Key("settings_loaded").Bool(f.settingsLoaded)
      .Key("confirm_outside").Bool(rules.confirmOutside)
      .Key("only_several_domains").Bool(rules.onlySeveralDomains)
      .Key("bcc_guard").Bool(rules.bccGuard)
      .Key("bcc_threshold").Number(static_cast<std::size_t>(rules.bccThreshold));
  JsonDomains(json, "internal_domains", rules.internalDomains);
  json.Key("recipients").BeginArray();
  for (const checks::RecipientFinding& r : f.recipients) {
    json.BeginObject().Key("header").String(HeaderName(r.recipient.header))
        .Key("address").String(Utf8(r.recipient.address)).Key("unreadable").Bool(r.recipient.unreadable)
        .Key("domain");
    // Null stands for an address without an at sign, which keeps it apart from a domain that is
    // present but empty.
    if (r.recipient.hasAtSign) json.String(Utf8(r.recipient.domain));
    else json.Null();
    json.Key("outside").Bool(r.Outside()).Key("internal_entry");
    if (r.internalEntry) {
      json.BeginObject().Key("element").Number(*r.internalEntry + 1)
          .Key("entry").String(Utf8(rules.internalDomains[*r.internalEntry])).EndObject();
    } else {
      json.Null();
    }
    json.EndObject();
  }
  json.EndArray().Key("outside_domains").BeginArray();
  for (const checks::OutsideDomain& d : f.outsideDomains) {
    json.BeginObject().Key("unreadable").Bool(d.unreadable).Key("domain");
    // Here the empty text itself decides on null; the "unreadable" member before it tells whether
    // the addresses could not be read or just had no domain.
    if (d.domain.empty()) json.Null();
    else json.String(Utf8(d.domain));
    json.Key("addresses").BeginArray();
    for (const RecipientAddress& a : d.recipients) {
      json.BeginObject().Key("header").String(HeaderName(a.header)).Key("address").String(Utf8(a.address)).EndObject();
    }
    json.EndArray().EndObject();
  }
  json.EndArray().Key("outside_in_to_cc").Number(f.outsideInToCc);
  JsonDomains(json, "attached_files", f.attachmentNames);
  JsonPrompts(json, e.recipientPrompts);
  json.EndObject();
}

}  // namespace

Place PlaceInBody(const LineStarts& lineStarts, std::size_t position) {
  // An empty line begins where the next one does: a position belongs to the
  // last line that begins at or before it.
  const std::size_t line = lineStarts.CountUpTo(position);
  // No line begins at or before the position, so there is no start to measure from; going on would
  // index with 0 - 1, which wraps round.
  if (line == 0) return {};
  return {line, position - lineStarts[line - 1] + 1};
}

// The order of the checker calls counts: source first, then the feeling and attachment checks,
// then the addresses, then the two checks that depend on them, and EndRun last. The settings and
// the signature files are looked into afterwards, for explanation only.
Explanation Explain(Checker& checker, const SettingsStore& store, const std::u16string& source, const char* to,
                    const char* cc, const char* bcc) {
  Explanation explanation;
  checker.SetSource(source);
  // Dereferenced without a test, so the source must be set before. The reference is used again
  // after EndRun, for windows and excerpts, so the divided message has to outlast the run.
  const DividedMessage& message = *checker.Message();

  // WithLeftOut also asks for the keywords in the parts not searched; they feed the explanation,
  // not the search result shown as keywords.
  explanation.feeling = checker.FindFeeling(checks::KeywordDetail::WithLeftOut);
  explanation.feelingKeywords = ExplainKeywords(message, explanation.feeling.keywords);
  explanation.feelingLeftOut = ExplainLeftOut(message, explanation.feeling.leftOut);
  explanation.feelingPrompts = checks::FeelingPrompts(explanation.feeling);

  explanation.attachment = checker.FindAttachment(checks::KeywordDetail::WithLeftOut);
  explanation.attachmentKeywords = ExplainKeywords(message, explanation.attachment.keywords);
  explanation.attachmentLeftOut = ExplainLeftOut(message, explanation.attachment.leftOut);
  explanation.attachmentPrompts = checks::AttachmentPrompts(explanation.attachment);

  // The signature and recipient checks take no addresses as arguments, so these must reach the
  // checker before either of them is called.
  checker.CollectRecipientDomains(to, cc, bcc);
  // Signatures that were not used are wanted as well, since the report says of each one why it was
  // not.
  explanation.signature = checker.FindSignatures(checks::SignatureDetail::Every);
  explanation.signaturePrompts = checks::SignaturePrompts(explanation.signature);
  explanation.recipients = checker.FindRecipients(checks::NamesDetail::Always);
  explanation.recipientPrompts = checks::RecipientPrompts(explanation.recipients);
  checker.EndRun();

  // The findings tell that loading failed but not why, so the file is read a second time to look
  // for a reason, and only after a failure. If neither known reason applies, settingsProblem stays
  // empty and the report gives none.
  if (!explanation.feeling.settingsLoaded || !explanation.attachment.settingsLoaded ||
      !explanation.signature.settingsLoaded) {
    try {
      const std::string bytes = files::ReadWholeFile(store.SettingsFilePath(), xml::kMaxFileBytes);
      if (const std::optional<xml::OverlongText> overlong = xml::FindOverlongText(bytes)) {
        explanation.settingsProblem = "line " + std::to_string(overlong->line) + " begins a text longer than " +
                                      std::to_string(xml::kMaxTextLength) + " characters, the most it may hold";
      }
    } catch (const files::FileTooLarge&) {
      explanation.settingsProblem = TooLargeText();
    } catch (const Error&) {
      // A file that cannot be read at all has nothing more to tell.
    }
  }

  // Stays empty if listing the files fails, which is not the same as an empty set: without a
  // catalogue nothing can be said about a name, with an empty one each name is known to be absent.
  std::optional<std::set<std::string>> catalogue;
  try {
    catalogue = CatalogueNames(store);
  } catch (const std::exception& e) {
    explanation.catalogueError = e.what();
  }
  const std::u16string_view body = message.Body();
  for (const checks::SignatureFinding& found : explanation.signature.signatures) {
    SignatureExplained& signature = explanation.signatures.emplace_back();
    signature.finding = found;
    // Has three states: true, false, and unset if the catalogue could not be read. A signature
    // without a name counts as false.
    if (catalogue) signature.inCatalogue = found.name && catalogue->contains(*found.name);
    // substr throws if the start lies beyond the body, so the window must come from this same
    // message.
    signature.window = Utf16ToUtf8(body.substr(found.windowStart, found.windowLength));
    if (found.used) {
      // The matched length is that of the search form, not of the stored text, whose size counts
      // ANSI bytes while the body is measured in UTF-16 units. The excerpt is set exactly when the
      // signature is used, which RenderText relies on.
      signature.excerpt = ExcerptAt(message, found.position, checks::SearchForm(found.text).size());
    }
  }
  return explanation;
}

namespace {

std::string NotLoaded(const Explanation& e) {
  return "  the settings file does not load" + (e.settingsProblem ? " (" + *e.settingsProblem + ")" : std::string()) +
         ": the check passes\n";
}

}  // namespace

std::string RenderText(const Explanation& e) {
  std::string out;
  out += "1. feeling check: " + Verdict(e.feelingPrompts) + "\n";
  // With parts left out, the keyword may still stand in the body, so the wording then claims no
  // more than the text searched.
  if (!e.feeling.settingsLoaded) out += NotLoaded(e);
  else if (e.feelingKeywords.empty()) out += e.feeling.scope.Any() ? "  no feeling keyword occurs in the text searched\n"
                                                                     : "  no feeling keyword occurs in the body\n";
  TextKeywords(out, e.feelingKeywords, true);
  TextLeftOut(out, e.feeling.scope, e.feelingLeftOut);
  TextPrompts(out, e.feelingPrompts);

  out += "2. attachment check: " + Verdict(e.attachmentPrompts) + "\n";
  // An attached file is asked about first: it settles the check by itself, so a settings file that
  // did not load is not mentioned here.
  if (e.attachment.attached) out += "  a file is attached (multipart/mixed): the keywords are not looked for\n";
  else if (!e.attachment.settingsLoaded) out += NotLoaded(e);
  else if (e.attachmentKeywords.empty() && e.attachment.scope.Any())
    out += "  no file is attached, and no attachment keyword occurs in the text searched\n";
  else if (e.attachmentKeywords.empty()) out += "  no file is attached, and no attachment keyword occurs in the body\n";
  else out += "  no file is attached\n";
  TextKeywords(out, e.attachmentKeywords, false);
  TextLeftOut(out, e.attachment.scope, e.attachmentLeftOut);
  TextPrompts(out, e.attachmentPrompts);

  out += "3. signature check: " + Verdict(e.signaturePrompts) + "\n";
  if (!e.signature.settingsLoaded) {
    out += NotLoaded(e);
  } else {
    out += "  recipient domains: " + DomainList(e.signature.recipientDomains) + "\n";
    if (e.signatures.empty()) out += "  the settings file holds no signature\n";
    if (e.catalogueError) out += "  the mailbox's signature files could not be listed: " + Shown(*e.catalogueError) + "\n";
  }
  for (const SignatureExplained& s : e.signatures) {
    const checks::SignatureFinding& f = s.finding;
    out += "  signature #" + std::to_string(f.element + 1) + " " +
           (f.name ? "\"" + Shown(*f.name) + "\"" : std::string("(no name)"));
    // Both tests are needed: an unset value means the files could not be listed, and then no claim
    // is made about the name.
    if (s.inCatalogue && !*s.inCatalogue) out += " -- no signature file of this mailbox has this name; it still holds domains back";
    // The two sizes have different units, body characters against stored bytes, so they need not
    // agree even when the signature fits exactly.
    out += "\n    tail window (" + std::to_string(f.windowLength) + " characters, for " +
           std::to_string(f.text.size()) + " bytes of signature): \"" + VisibleText(s.window) + "\"\n";
    if (f.used) out += "    used: found at " + PlaceText(*s.excerpt) + "\n";
    else if (f.text.empty()) out += "    not used: its text is empty\n";
    else out += "    not used: its text is not in the tail window\n";
    // An empty list is no restriction, the opposite of allowing nobody. This is why the held back
    // line below is written only for a signature that is used and has a list.
    out += "    allowed: " + (f.allowed.empty() ? std::string("(none: every domain may receive it)") : DomainList(f.allowed)) + "\n";
    if (f.used && !f.allowed.empty()) out += "    held back: " + DomainList(f.heldBack) + "\n";
  }
  TextPrompts(out, e.signaturePrompts);

  if (RecipientRulesInUse(e.recipients)) TextRecipients(out, e);

  // This only names the exit status and does not set it; other numbers here would change the text
  // alone.
  out += e.WouldAsk() ? "result: some check would ask (exit status 1)\n"
                      : "result: the message would go without a question (exit status 0)\n";
  return out;
}

// Each key has to be followed by one value, hence the null branches for what is unset. The array
// holds the checks in a fixed order: feeling, attachment, signature, recipients.
std::string RenderJson(const Explanation& e) {
  JsonWriter json;
  json.BeginObject().Key("would_ask").Bool(e.WouldAsk()).Key("settings_problem");
  // Built in Explain as plain text and written unconverted, whereas the catalogue error further
  // down goes through Utf8.
  if (e.settingsProblem) json.String(*e.settingsProblem);
  else json.Null();
  json.Key("checks").BeginArray();

  json.BeginObject().Key("check").String("feeling").Key("result").String(Verdict(e.feelingPrompts))
      .Key("settings_loaded").Bool(e.feeling.settingsLoaded);
  JsonKeywords(json, e.feelingKeywords, true);
  JsonLeftOut(json, e.feeling.scope, e.feelingLeftOut);
  JsonPrompts(json, e.feelingPrompts);
  json.EndObject();

  json.BeginObject().Key("check").String("attachment").Key("result").String(Verdict(e.attachmentPrompts))
      .Key("attached").Bool(e.attachment.attached).Key("settings_loaded").Bool(e.attachment.settingsLoaded);
  JsonKeywords(json, e.attachmentKeywords, false);
  JsonLeftOut(json, e.attachment.scope, e.attachmentLeftOut);
  JsonPrompts(json, e.attachmentPrompts);
  json.EndObject();

  json.BeginObject().Key("check").String("signature").Key("result").String(Verdict(e.signaturePrompts))
      .Key("settings_loaded").Bool(e.signature.settingsLoaded);
  JsonDomains(json, "recipient_domains", e.signature.recipientDomains);
  json.Key("catalogue_error");
  if (e.catalogueError) json.String(Utf8(*e.catalogueError));
  else json.Null();
  json.Key("signatures").BeginArray();
  for (const SignatureExplained& s : e.signatures) {
    const checks::SignatureFinding& f = s.finding;
    json.BeginObject().Key("element").Number(f.element + 1).Key("name");
    if (f.name) json.String(Utf8(*f.name));
    else json.Null();
    json.Key("in_catalogue");
    if (s.inCatalogue) json.Bool(*s.inCatalogue);
    else json.Null();
    json.Key("text").String(Utf8(f.text)).Key("window").String(s.window).Key("used").Bool(f.used);
    // The place members are left out for an unused signature, not set to null; a reader has to
    // look at "used" or test for the keys.
    if (s.excerpt) JsonExcerpt(json, *s.excerpt);
    JsonDomains(json, "allowed", f.allowed);
    JsonDomains(json, "held_back", f.heldBack);
    json.EndObject();
  }
  json.EndArray();
  JsonPrompts(json, e.signaturePrompts);
  json.EndObject();

  // Written without asking RecipientRulesInUse, so the fourth entry is there even if the rules are
  // off or not loaded; "settings_loaded" and the switches tell which.
  JsonRecipients(json, e);

  json.EndArray().EndObject();
  return json.Text() + "\n";
}

}  // namespace pw::explain
