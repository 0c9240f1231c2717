#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "checks/Checker.h"
#include "settings/RunSettingsFile.h"
#include "settings/SettingsSchema.h"
#include "settings/SettingsStore.h"
#include "platform/xml.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

// The body holds a keyword of every kind and ends with the signature, so a
// check that read this settings file would prompt.
const char kEverything[] =
    "<config_group_of_sign><sign name=\"s\">Taro<domain>a.com</domain></sign></config_group_of_sign>"
    "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>"
    "<config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>M</message_of_custmized>"
    "</keyword_of_custmized></config_group_of_custmized>";

TEST(RunSettingsFileTest, EveryCheckPassesSilentlyWhenTheFileDoesNotLoad) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
  };
  const std::string wellFormed =
      Utf8ToAnsi(std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>") + kEverything + "</config_root>");
  // What an external entity names would make every check prompt, were it read.
  test::TempFolder elsewhere;
  const std::string named = elsewhere.Ansi() + "named.xml";
  test::WriteBytes(named, Utf8ToAnsi(kEverything));
  const Case kUnreadable[] = {
      {"missing", ""},
      {"cut short", wellFormed.substr(0, wellFormed.size() - 5)},
      {"not XML", "keyword=添付"},
  };
  std::vector<Case> cases(std::begin(kUnreadable), std::end(kUnreadable));
  for (test::RefusedFile& refused : test::RefusedSettingsFiles(Utf8ToAnsi(kEverything), named)) {
    cases.push_back({refused.name, std::move(refused.bytes)});
  }
  test::ScriptedPrompt prompt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDataFolder folder;
    if (!c.bytes.empty()) folder.WriteBytes(c.bytes);
    prompt.Answer({});
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(test::PlainMessage("結婚の書類を添付します。\r\nTaro"));
    checker.CollectRecipientDomains("x@other.com", "", "");
    EXPECT_EQ(checker.CheckFeeling(), 0);
    EXPECT_EQ(checker.CheckAttachment(), 0);
    EXPECT_EQ(checker.CheckSignature(), 0);
    EXPECT_TRUE(prompt.seen.empty());
  }
}

TEST(RunSettingsFileTest, EveryCheckReadsTheFileAnew) {
  test::CheckedFolder checked;
  auto& [folder, prompt, store, checker] = checked;
  checker.SetSource(test::PlainMessage("結婚の書類を添付します。\r\nTaro"));
  checker.CollectRecipientDomains("x@other.com", "", "");
  prompt.Answer({});
  EXPECT_EQ(checker.CheckFeeling(), 0);

  folder.WriteSettings(kEverything);
  prompt.Answer({true, true, true});
  EXPECT_EQ(checker.CheckFeeling(), 0);
  EXPECT_EQ(checker.CheckAttachment(), 0);
  EXPECT_EQ(checker.CheckSignature(), 0);
  EXPECT_EQ(prompt.seen.size(), 3u);
}

// One run parses the file once while it stays the same; a file changed
// between two checks of the run, even to one of the same size, counts from
// the next check on.
TEST(RunSettingsFileTest, AFileChangedWithinARunCountsFromTheNextCheck) {
  test::CheckedFolder checked;
  auto& [folder, prompt, store, checker] = checked;
  checker.SetSource(test::PlainMessage("結婚の書類を添付します。\r\nTaro"));
  checker.CollectRecipientDomains("x@other.com", "", "");
  auto settings = [](const char* attachmentKeyword) {
    return std::string("<config_group_of_attachfile><keyword_of_attachfile>") + attachmentKeyword +
           "</keyword_of_attachfile></config_group_of_attachfile>";
  };
  folder.WriteSettings(settings("請求"));
  prompt.Answer({});
  EXPECT_EQ(checker.CheckFeeling(), 0);
  EXPECT_EQ(checker.CheckAttachment(), 0);

  folder.WriteSettings(settings("添付"));
  prompt.Answer({false});
  EXPECT_EQ(checker.CheckAttachment(), -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_NE(prompt.seen[0].text.find("\"添付\""), std::string::npos);

  std::remove((folder.Path() + "Postwarden.xml").c_str());
  prompt.Answer({});
  EXPECT_EQ(checker.CheckAttachment(), 0);
}

// One walk over the body finds the keywords of both checks: each check still
// gets its own list's keywords, in its file order, where each first begins,
// and a keyword in both lists in both.
TEST(RunSettingsFileTest, BothKeywordChecksFindTheirOwnKeywordsInOneWalk) {
  test::CheckedFolder checked;
  auto& [folder, prompt, store, checker] = checked;
  folder.WriteSettings(
      "<config_group_of_custmized><keyword_of_custmized>添付</keyword_of_custmized>"
      "<keyword_of_custmized>結婚</keyword_of_custmized><keyword_of_custmized>退職</keyword_of_custmized>"
      "</config_group_of_custmized><config_group_of_attachfile>"
      "<keyword_of_attachfile>契約</keyword_of_attachfile><keyword_of_attachfile>見積書</keyword_of_attachfile>"
      "<keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>");
  checker.SetSource(test::PlainMessage("見積書と結婚の書類を添付します。添付"));
  auto digest = [](const std::vector<checks::KeywordFinding>& found) {
    std::string out;
    for (const checks::KeywordFinding& f : found) {
      out += std::to_string(f.element) + ":" + AnsiToUtf8(f.keyword) + "@" + std::to_string(f.position) + " ";
    }
    return out;
  };
  EXPECT_EQ(digest(checker.FindFeeling().keywords), "0:添付@10 1:結婚@4 ");
  EXPECT_EQ(digest(checker.FindAttachment().keywords), "1:見積書@0 2:添付@10 ");
}

// The keywords of a file are read together; each still reads as it would on
// its own, a character Shift_JIS cannot hold becoming its own '?'.
TEST(RunSettingsFileTest, KeywordsReadTogetherKeepTheirOwnTexts) {
  test::CheckedFolder checked;
  auto& [folder, prompt, store, checker] = checked;
  folder.WriteSettings(
      "<config_group_of_attachfile><keyword_of_attachfile>caf&#233;</keyword_of_attachfile>"
      "<keyword_of_attachfile/><keyword_of_attachfile>&#x1F600;x</keyword_of_attachfile>"
      "<keyword_of_attachfile>添付</keyword_of_attachfile><keyword_of_attachfile>請求</keyword_of_attachfile>"
      "</config_group_of_attachfile>");
  checker.SetSource(test::PlainMessage("caf? と ?x を添付します。"));
  prompt.Answer({true, true, true});
  EXPECT_EQ(checker.CheckAttachment(), 0);
  ASSERT_EQ(prompt.seen.size(), 3u);
  EXPECT_NE(prompt.seen[0].text.find("\"caf?\""), std::string::npos);
  EXPECT_NE(prompt.seen[1].text.find("\"?x\""), std::string::npos);
  EXPECT_NE(prompt.seen[2].text.find("\"添付\""), std::string::npos);
}

// What the checks read of the elements of one list, read the way they read
// it, as UTF-8 for readable failures.
std::string Digest(const std::vector<xml::NodePtr>& elements) {
  std::string out;
  auto text = [](const xml::Node& node) { return Utf16ToUtf8(schema::OwnText(node)); };
  for (const xml::NodePtr& element : elements) {
    out += "[" + text(*element);
    if (xml::NodePtr first = element->FirstChild()) out += "|kind " + std::to_string(static_cast<int>(first->Kind()));
    std::string message;
    if (schema::FirstChildOwnText(*element, u"message_of_custmized", message)) out += "|message " + AnsiToUtf8(message);
    if (auto name = element->Attribute(u"name")) out += "|name " + Utf16ToUtf8(*name);
    for (const xml::NodePtr& domain : element->ChildElements(u"domain")) out += "|domain " + text(*domain);
    out += "]";
  }
  return out;
}

// The root's child elements with their attributes, as a scope setting there
// is read.
std::string RootDigest(const xml::Node& root) {
  std::string out = Utf16ToUtf8(root.Name());
  for (const xml::NodePtr& child : root.ChildElements(u"*")) {
    out += "<" + Utf16ToUtf8(child->Name());
    for (const char16_t* name : {u"body", u"quote", u"x:y", u"name", u"other"}) {
      if (auto value = child->Attribute(name)) out += " " + Utf16ToUtf8(name) + "=" + Utf16ToUtf8(*value);
    }
    out += ">";
  }
  return out;
}

const std::u16string kListNames[] = {u"keyword_of_custmized", u"keyword_of_attachfile", u"sign"};

std::string ReadThroughTheDocument(const std::string& path) {
  auto document = xml::Document::Create();
  if (!document->Load(path)) return "not loaded";
  std::string out;
  for (const std::u16string& name : kListNames) out += Digest(document->ElementsByTagName(name)) + "\n";
  return out + RootDigest(*document->DocumentElement());
}

std::string ReadThroughTheSelection(const std::string& path) {
  std::optional<xml::Selection> selection = SelectSettings(path);
  if (!selection) return "not loaded";
  std::string out;
  for (std::size_t list : {schema::kFeelingList, schema::kAttachmentList, schema::kSignatureList}) {
    out += Digest(selection->elements[list]) + "\n";
  }
  return out + RootDigest(*selection->root);
}

void ExpectSameReading(const test::TempDataFolder& folder, const std::string& bytes) {
  folder.WriteBytes(bytes);
  const std::string path = folder.Path() + "Postwarden.xml";
  EXPECT_EQ(ReadThroughTheSelection(path), ReadThroughTheDocument(path)) << bytes;
}

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";

// The checks read only part of the file in one pass; what they read must be
// what the loaded document gives, for every file the tests and the demo use
// and for the forms a file may take.
TEST(RunSettingsFileTest, TheChecksReadWhatTheDocumentHolds) {
  test::TempDataFolder folder;
  const std::string groups[] = {
      kEverything,
      "<config_group_of_sign><sign name=\"営業部\">--&#13;\n株式会社&#13;\n<domain>a.example</domain>"
      "<domain>b.example</domain></sign><sign name=\"個人\"/><sign>Taro</sign></config_group_of_sign>",
      "<config_group_of_attachfile><keyword_of_attachfile>caf&#233;</keyword_of_attachfile>"
      "<keyword_of_attachfile/><keyword_of_attachfile>&#x1F600;x</keyword_of_attachfile></config_group_of_attachfile>",
      // A sub-element, comment or instruction in first place, texts split by
      // them, CDATA beside text, and entities.
      "<config_group_of_custmized><keyword_of_custmized><message_of_custmized>m</message_of_custmized>k"
      "</keyword_of_custmized><keyword_of_custmized><!--note-->k<message_of_custmized>x</message_of_custmized>"
      "<message_of_custmized>y</message_of_custmized></keyword_of_custmized>"
      "<keyword_of_custmized><?pi data?>k</keyword_of_custmized><keyword_of_custmized><?pi?></keyword_of_custmized>"
      "<keyword_of_custmized>a<!--c-->b</keyword_of_custmized><keyword_of_custmized>a&amp;b&lt;&gt;&quot;&apos;"
      "&#65;c<![CDATA[d]]>e</keyword_of_custmized><keyword_of_custmized><![CDATA[x]]><![CDATA[y]]>z"
      "</keyword_of_custmized><keyword_of_custmized>  \r\n </keyword_of_custmized>"
      "<keyword_of_custmized><message_of_custmized><!--c--></message_of_custmized></keyword_of_custmized>"
      "</config_group_of_custmized>",
      // Attribute values as the parser normalises them.
      "<config_of_keyword_scope body=\"yes\" quote=\"a&amp;b &lt; &#38;&#x26;c\t d\r\ne\" x:y=\"1\" xmlns:x=\"urn:x\"/>"
      "<config_group_of_sign><sign name=\"a&amp;b\tc\r\nd&#9;e&#10;f&#38;g\">T<domain>d</domain></sign>"
      "<sign name=\"\" other=\"o\">U</sign></config_group_of_sign><config_of_keyword_scope body=\"no\"/>",
      // Names with prefixes and a default namespace, and elements inside
      // elements of the same name.
      "<p:sign xmlns:p=\"urn:p\">P</p:sign><sign xmlns=\"urn:d\">D<domain>d</domain><p:domain xmlns:p=\"urn:p\">e"
      "</p:domain></sign><keyword_of_attachfile>outer<keyword_of_attachfile>inner</keyword_of_attachfile>"
      "</keyword_of_attachfile><sign><sign>in<domain>i</domain></sign><domain>o</domain></sign>",
      std::string("<keyword_of_custmized>") + std::string(5000, 'a') + "&amp;" + std::string(5000, 'b') +
          "<![CDATA[" + std::string(3000, 'c') + "]]></keyword_of_custmized>",
  };
  for (const std::string& g : groups) {
    ExpectSameReading(folder, Utf8ToAnsi(std::string(kDeclaration) + "<config_root>" + g + "</config_root>"));
  }
  // A large Shift_JIS file reaches the parser in blocks: double-byte
  // characters on every side of where a block may end, and a run of them
  // longer than a block.
  std::string many = "<config_group_of_custmized>";
  for (int i = 0; i < 4000; ++i) {
    many += "<keyword_of_custmized>結婚" + std::to_string(i) + "ｶﾅ<message_of_custmized>本当に送りますか？" +
            std::string(static_cast<std::size_t>(i % 7), ' ') + "</message_of_custmized></keyword_of_custmized>";
  }
  std::string run;
  for (int i = 0; i < 40000; ++i) run += "結";
  many += "<keyword_of_custmized>" + run + "</keyword_of_custmized></config_group_of_custmized>";
  ExpectSameReading(folder, Utf8ToAnsi(std::string(kDeclaration) + "<config_root>" + many + "</config_root>"));
  EXPECT_NE(ReadThroughTheSelection(folder.Path() + "Postwarden.xml"), "not loaded");
  // Files that do not load, other encodings, bytes Shift_JIS lacks, and a
  // root with text of its own.
  const std::string files[] = {
      "",
      "<config_root><sign>x</sign>",
      "<config_root><sign>&undefined;</sign></config_root>",
      "<!DOCTYPE config_root [<!ENTITY e \"x\">]><config_root><sign>&e;</sign></config_root>",
      "<config_root><sign a=\"1\" a=\"2\">x</sign></config_root>",
      "<config_root><p:sign>x</p:sign></config_root>",
      std::string(kDeclaration) + "<config_root><sign>\x82\xA0\x85\x40\x81</sign></config_root>",
      std::string(kDeclaration) + "<config_root><sign>a\0b</sign></config_root>",
      std::string(kDeclaration) + "\r\n<!--\x8C\x8B--><?pi \x8C\x8B?> <!DOCTYPE config_root><config_root/>",
      "\xEF\xBB\xBF<config_root><keyword_of_custmized>\xE7\xB5\x90</keyword_of_custmized></config_root>",
      std::string("\xFF\xFE<\0r\0>\0x\0<\0s\0i\0g\0n\0>\0y\0<\0/\0s\0i\0g\0n\0>\0<\0/\0r\0>\0", 44),
      "<config_root>text<!--c--><sign>x</sign></config_root>",
      "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><config_root/>",
      std::string(300, '<') ,
  };
  for (const std::string& f : files) ExpectSameReading(folder, f);
  std::string deep = "<config_root>";
  for (int i = 0; i < 300; ++i) deep += "<sign>";
  ExpectSameReading(folder, deep + std::string("x") + std::string(300 * 7, ' ') + "</config_root>");

  std::ifstream demo(POSTWARDEN_DEMO_MESSAGES "/../data/Postwarden.xml", std::ios::binary);
  ASSERT_TRUE(demo);
  ExpectSameReading(folder, std::string(std::istreambuf_iterator<char>(demo), {}));
}

// Files put together at random from the pieces a settings file is made of,
// well-formed or cut short.
TEST(RunSettingsFileTest, GeneratedFilesReadAsTheDocumentHoldsThem) {
  test::TempDataFolder folder;
  const char* const names[] = {"keyword_of_custmized", "keyword_of_attachfile", "sign", "message_of_custmized",
                               "domain", "config_of_keyword_scope", "group"};
  const char* const texts[] = {"", "結婚", "a&amp;b", "&#x41;", "<![CDATA[c]]>", "<!--n-->", "<?p d?>", " \r\n",
                               "&lt;x&gt;", "\xE9\x9B\x86"};
  const char* const attributes[] = {"", " name=\"n\"", " name=\"a&amp;b\"", " body=\"1\" quote=\"0\"",
                                    " name=\"t\tn\""};
  std::mt19937 random(7);
  auto pick = [&](const auto& items) { return items[random() % std::size(items)]; };
  for (int round = 0; round < 400; ++round) {
    std::string xml = "<config_root>";
    std::vector<std::string> open;
    for (int step = 0; step < 30; ++step) {
      switch (random() % 4) {
        case 0:
        case 1:
          xml += pick(texts);
          break;
        case 2:
          open.push_back(pick(names));
          xml += "<" + open.back() + pick(attributes) + ">";
          break;
        default:
          if (!open.empty()) {
            xml += "</" + open.back() + ">";
            open.pop_back();
          }
      }
    }
    while (!open.empty()) {
      xml += "</" + open.back() + ">";
      open.pop_back();
    }
    xml += "</config_root>";
    std::string bytes = std::string(kDeclaration) + Utf8ToAnsi(xml);
    if (round % 5 == 4) bytes.resize(random() % bytes.size());
    ExpectSameReading(folder, bytes);
  }
}

}  // namespace
}  // namespace pw

