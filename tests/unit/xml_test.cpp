/*
 * Checks reading, walking, changing and saving XML through Document, and the reading by name that
 * SelectFileBytes and Select do. Most tests write exact bytes into a folder of their own, load
 * them and compare the tree; others build a tree in memory and compare the text from Serialize or
 * the bytes from Save. Refused input is expected as a false or empty result, a failed save as an
 * Error. Where there are two ways to read the same bytes, the tests hold them to the same answer,
 * so a change to one usually needs the same change in the other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/error.h"
#include "platform/xml.h"

namespace pw::xml {
namespace {

namespace fs = std::filesystem;

// U+6DFB U+4ED8 ("attached") and U+30BD U+8868, whose Shift_JIS trail bytes are
// 0x5C, the backslash.
constexpr char16_t kTenpu[] = u"\u6DFB\u4ED8";
// The same two characters as kTenpu, spelled as escapes so that the bytes do not depend on how the
// compiler reads the source.
constexpr char kTenpuSjis[] = "\x93\x59\x95\x74";
constexpr char16_t kSoHyo[] = u"\u30BD\u8868";
constexpr char kSoHyoSjis[] = "\x83\x5C\x95\x5C";
constexpr char kTenpuUtf8[] = "\xE6\xB7\xBB\xE4\xBB\x98";

// Gives each test a folder of its own, so that tests running at the same time do not meet in one
// file and a listing of the folder shows just what the test left there.
class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tells apart repeated runs of one test within a process. It starts again in each new process,
    // so a folder left by an aborted run can have the same name and is removed first.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("pw_xml_" + std::string(info->name()) + "_" + std::to_string(++counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a file that cannot be deleted does not
    // fail a test that has passed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // The name may lead into a subfolder, which must exist already. The stream closes as the
  // function returns, so the bytes are on file before the caller loads them.
  std::string Write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps CR and LF as given; text mode on Windows would turn each LF into CR LF and
    // change what the cases test.
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
    return PathOf(name);
  }

  // A file that cannot be opened reads as an empty string, so a comparison with the expected bytes
  // then fails.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Gives null when the file is refused, and the document with it. Tests that ask a refused
  // document for the reason call Load on one they keep.
  static std::unique_ptr<Document> LoadFile(const std::string& path) {
    auto doc = Document::Create();
    if (!doc->Load(path)) return nullptr;
    return doc;
  }

  fs::path dir_;
};

// Bytes with NULs inside.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  // N counts the closing NUL of the literal, which is left off. Building the string from the bare
  // pointer would stop at the first NUL inside.
  return std::string(s, N - 1);
}

// The element is already in the tree when it is returned, so callers can fill it in the same
// expression.
NodePtr AppendElement(Document& doc, const NodePtr& parent, std::u16string_view name) {
  NodePtr element = doc.CreateElement(name);
  parent->AppendChild(element);
  return element;
}

std::vector<std::u16string> TextsOf(const std::vector<NodePtr>& nodes) {
  std::vector<std::u16string> out;
  for (const NodePtr& n : nodes) out.push_back(n->Text());
  return out;
}

// The settings file's shape, with the texts that escaping, white space and
// the encoding can get wrong.
TEST_F(XmlTest, SavesShiftJisBytesThatLoadBackUnchanged) {
  auto doc = Document::Create();
  doc->AppendChild(doc->CreateProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"Shift_JIS\""));
  doc->SetPreserveWhiteSpace(true);
  NodePtr root = doc->CreateElement(u"config_root");
  doc->AppendChild(root);

  NodePtr signs = AppendElement(*doc, root, u"config_group_of_sign");
  NodePtr name = doc->CreateAttribute(u"name");
  // Holds each character that an attribute value may need to escape: markup, both quotes, a tab
  // and a line break.
  name->SetText(u"a&b<c>\"d'\te\r\nf");
  NodePtr sign = AppendElement(*doc, signs, u"sign");
  sign->SetAttributeNode(name);
  sign->AppendChild(doc->CreateTextNode(u"  --\r\n  Taro \u6DFB\u4ED8 \r\n"));
  AppendElement(*doc, sign, u"domain")->SetText(u"example.jp");
  // Empty text leaves the element without a child, so it is written as an empty tag and has no
  // first child after loading.
  AppendElement(*doc, sign, u"domain")->SetText(u"");

  NodePtr attach = AppendElement(*doc, root, u"config_group_of_attachfile");
  AppendElement(*doc, attach, u"keyword_of_attachfile")->AppendChild(doc->CreateTextNode(u"<&>"));
  AppendElement(*doc, attach, u"keyword_of_attachfile")->AppendChild(doc->CreateTextNode(kSoHyo));

  AppendElement(*doc, root, u"config_group_of_custmized");

  const std::string path = PathOf("Postwarden.xml");
  doc->Save(path);

  // The escapes differ by place. A reader turns a raw tab or line break in an attribute value into
  // a blank, so there tab, CR and LF are written as references. In text a raw CR LF would be read
  // as LF alone, so CR becomes a reference while LF stays as it is. The sign > is escaped in text
  // but not in the attribute, and the quote only in the attribute.
  const std::string expected =
      std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>") +
      "<config_root><config_group_of_sign>"
      "<sign name=\"a&amp;b&lt;c>&quot;d'&#9;e&#13;&#10;f\">  --&#13;\n  Taro " + kTenpuSjis + " &#13;\n"
      "<domain>example.jp</domain><domain/></sign></config_group_of_sign>"
      "<config_group_of_attachfile><keyword_of_attachfile>&lt;&amp;&gt;</keyword_of_attachfile>"
      "<keyword_of_attachfile>" + kSoHyoSjis + "</keyword_of_attachfile></config_group_of_attachfile>"
      "<config_group_of_custmized/></config_root>";
  // Compares bytes and not trees: a fault that saving and loading share would cancel out in the
  // round trip below.
  EXPECT_EQ(Read(path), expected);

  auto back = LoadFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->DocumentElement()->Name(), u"config_root");
  auto signsBack = back->ElementsByTagName(u"sign");
  ASSERT_EQ(signsBack.size(), 1u);
  EXPECT_EQ(signsBack[0]->Attribute(u"name"), std::u16string(u"a&b<c>\"d'\te\r\nf"));
  // A missing attribute is nullopt, which callers can tell from one that is present and empty.
  EXPECT_EQ(signsBack[0]->Attribute(u"missing"), std::nullopt);
  NodePtr first = signsBack[0]->FirstChild();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Kind(), NodeKind::Text);
  EXPECT_EQ(first->Text(), u"  --\r\n  Taro \u6DFB\u4ED8 \r\n");
  auto domains = signsBack[0]->ChildElements(u"domain");
  ASSERT_EQ(domains.size(), 2u);
  EXPECT_EQ(domains[0]->Text(), u"example.jp");
  EXPECT_EQ(domains[1]->FirstChild(), nullptr);
  EXPECT_EQ(TextsOf(back->ElementsByTagName(u"keyword_of_attachfile")),
            (std::vector<std::u16string>{u"<&>", kSoHyo}));
  EXPECT_TRUE(back->ElementsByTagName(u"config_group_of_custmized")[0]->Children().empty());
}

// XML 1.0 cannot carry these even as references; written raw they would make
// the whole file unreadable.
TEST_F(XmlTest, ControlCharactersAreWrittenAsQuestionMarks) {
  auto doc = Document::Create();
  NodePtr root = doc->CreateElement(u"r");
  doc->AppendChild(root);
  NodePtr attribute = doc->CreateAttribute(u"a");
  attribute->SetText(u"x\x01y");
  root->SetAttributeNode(attribute);
  root->AppendChild(doc->CreateTextNode(u"sig\x0C\x1A\x1B"));
  EXPECT_EQ(Serialize(*doc), u"<r a=\"x?y\">sig???" u"</r>");

  const std::string path = PathOf("c.xml");
  doc->Save(path);
  auto back = LoadFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->DocumentElement()->Text(), u"sig???");
}

// Comments and CDATA sections are written as such, so that they still divide
// the texts around them; what they cannot hold is broken up, never written
// into a file that no longer loads.
TEST_F(XmlTest, CommentsAndCdataSectionsAreWrittenAsSuch) {
  auto doc = Document::Create();
  NodePtr root = doc->CreateElement(u"r");
  doc->AppendChild(root);
  root->AppendChild(doc->CreateTextNode(u"a"));
  root->AppendChild(doc->CreateComment(u" note "));
  root->AppendChild(doc->CreateCDataSection(u"<b>&"));
  root->AppendChild(doc->CreateComment(u"x--y-"));
  root->AppendChild(doc->CreateCDataSection(u"c]]>d"));
  // A comment may not hold two hyphens in a row or end in one, so a blank follows a hyphen where
  // needed: x--y- becomes x- -y- with a blank at the end. A CDATA section cannot hold its own end
  // mark, so it is split within it: the first section ends in ]] and the second begins with >.
  EXPECT_EQ(Serialize(*doc), u"<r>a<!-- note --><![CDATA[<b>&]]><!--x- -y- --><![CDATA[c]]]]><![CDATA[>d]]></r>");

  const std::string path = PathOf("c.xml");
  doc->Save(path);
  auto back = LoadFile(path);
  ASSERT_TRUE(back);
  const std::vector<NodePtr> children = back->DocumentElement()->Children();
  ASSERT_GE(children.size(), 5u);  // the two last sections may be read as one
  EXPECT_EQ(children[1]->Name(), u"#comment");
  EXPECT_EQ(children[1]->Text(), u" note ");
  EXPECT_EQ(children[2]->Name(), u"#cdata-section");
  EXPECT_EQ(children[2]->Text(), u"<b>&");
  // The element's text leaves out both comments and joins the split section again, so breaking up
  // the CDATA costs nothing, while a comment changed by its blanks stays changed.
  EXPECT_EQ(back->DocumentElement()->Text(), u"a<b>&c]]>d");
}

// One limit for every text, checked before either engine reads anything: a
// longer text refuses the file as a whole, on every platform and on every
// way in, and says where it begins. Wine's MSXML read a text over 10 MB by
// dropping the rest of the file, and libxml2 refused one as out of memory.
TEST_F(XmlTest, ATextLongerThanTheLimitRefusesTheFileAndSaysWhere) {
  struct Case {
    const char* name;
    std::string head;
    std::string unit;  // one character of the text
    // The instruction's text counts from its target: the p and the blank after it are already in
    // the head, so two fewer units are needed to reach the limit.
    std::size_t fixed;  // characters of the text besides the units
    std::string tail;
  };
  const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\n";
  const Case cases[] = {
      {"text", sjis + "<k>", "a", 0, "</k></r>"},
      {"double-byte text", sjis + "<k>", "\x93\x59", 0, "</k></r>"},
      {"references and line breaks", sjis + "<k>", "&amp;\r\n", 0, "</k></r>"},
      {"UTF-8 text", "<r>\n<k>", "\xE6\xB7\xBB", 0, "</k></r>"},
      {"attribute value", sjis + "<k a=\"", "a", 0, "\"/></r>"},
      {"comment", sjis + "<!--", "a", 0, "--></r>"},
      {"instruction", sjis + "<?p ", "a", 2, "?></r>"},
      {"CDATA section", sjis + "<![CDATA[", "a", 0, "]]></r>"},
  };
  for (const Case& c : cases) {
    // The longest text allowed and one character more, so that a limit off by one fails in one
    // direction or the other.
    for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(std::string(c.name) + (extra ? " over the limit" : " at the limit"));
      std::size_t units = kMaxTextLength + extra - c.fixed;
      // A reference and a line break are a character each.
      if (c.unit == "&amp;\r\n") units = (units + 1) / 2;
      std::string bytes = c.head;
      bytes.reserve(bytes.size() + units * c.unit.size() + c.tail.size());
      for (std::size_t i = 0; i < units; ++i) bytes += c.unit;
      // A unit of a reference and a line break counts as two characters, since CR LF is one, so
      // the number of units was halved and rounded up. An odd total is then one character too
      // long, and dropping the last CR LF corrects it: for 5 characters, 3 units give 6, less one
      // line break.
      if (c.unit == "&amp;\r\n" && (kMaxTextLength + extra) % 2 == 1) bytes.resize(bytes.size() - 2);
      bytes += c.tail;
      const std::string path = Write("long.xml", bytes);
      auto doc = Document::Create();
      const bool loaded = doc->Load(path);
      EXPECT_EQ(loaded, extra == 0);
      EXPECT_EQ(SelectFileBytes(bytes, {u"k"}).has_value(), extra == 0);
      // The third way to ask, on the bare bytes. It must agree with Load and SelectFileBytes on
      // whether the text is too long, and with Load on the line.
      const std::optional<OverlongText> found = FindOverlongText(bytes);
      if (extra == 0) {
        EXPECT_FALSE(doc->Overlong());
        EXPECT_FALSE(found);
      } else {
        ASSERT_TRUE(doc->Overlong());
        EXPECT_EQ(doc->Overlong()->line, 2u);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->line, 2u);
      }
    }
  }
  // Past what the engines themselves read whole.
  const std::string huge = sjis + "<k>" + std::string(10'000'001, 'a') + "</k><k>after</k></r>";
  // It is not enough that the load fails: Overlong must be set too, which shows that the limit
  // refused the file and not an engine that gave up on it.
  auto doc = Document::Create();
  EXPECT_FALSE(doc->Load(Write("huge.xml", huge)));
  EXPECT_TRUE(doc->Overlong());
  EXPECT_FALSE(SelectFileBytes(huge, {u"k"}));
}

TEST_F(XmlTest, NamesMatchWholeWithTheirPrefixAndStarMeansEveryElementOnly) {
  const std::string bytes =
      "<r xmlns:p=\"urn:p\"><k a=\"1\" p:a=\"2\">k</k><p:k>pk</p:k><kk>kk</kk>"
      "<\xE6\xB7\xBB\xE4\xBB\x98>t</\xE6\xB7\xBB\xE4\xBB\x98></r>";
  auto doc = LoadFile(Write("t.xml", bytes));
  ASSERT_TRUE(doc);
  // A name matches as written, prefix and case included: k does not find p:k, and K finds nothing.
  // Half a name beside a colon and a lone surrogate match no element instead of failing. For the
  // star, the first text is the root's own, joined from its descendants.
  const struct {
    std::u16string name;
    std::vector<std::u16string> texts;
  } cases[] = {
      {u"k", {u"k"}},
      {u"K", {}},
      {kTenpu, {u"t"}},
      {u"*", {u"kpkkkt", u"k", u"pk", u"kk", u"t"}},
      {u"p:k", {u"pk"}},
      {u"p:", {}},
      {u":k", {}},
      {u"\xD800", {}},
  };
  NodePtr root = doc->DocumentElement();
  for (const auto& c : cases) {
    EXPECT_EQ(TextsOf(doc->ElementsByTagName(c.name)), c.texts) << std::string(c.name.begin(), c.name.end());
    // Each element below the root is its direct child here, so both searches find the same ones
    // except for the root itself, which only the star brings in as the first entry.
    std::vector<std::u16string> children = c.texts;
    if (c.name == u"*") children.erase(children.begin());
    EXPECT_EQ(TextsOf(root->ChildElements(c.name)), children) << std::string(c.name.begin(), c.name.end());
  }
  // The checks' one-pass reading takes each name as it is.
  const std::optional<Selection> selection = SelectFileBytes(bytes, {u"k", u"p:k", u"*"});
  ASSERT_TRUE(selection);
  // Takes the first child without a check, so it suits just elements that begin with a text, as
  // the ones selected here do.
  auto ownTexts = [](const std::vector<NodePtr>& elements) {
    std::vector<std::u16string> texts;
    for (const NodePtr& element : elements) texts.push_back(element->FirstChild()->Text());
    return texts;
  };
  // One list for each name asked for, in the order of the names, also where nothing was found.
  ASSERT_EQ(selection->elements.size(), 3u);
  EXPECT_EQ(ownTexts(selection->elements[0]), (std::vector<std::u16string>{u"k"}));
  EXPECT_EQ(ownTexts(selection->elements[1]), (std::vector<std::u16string>{u"pk"}));
  // Here the star is a plain name that no element can have, unlike in ElementsByTagName, where it
  // stands for every element.
  EXPECT_TRUE(selection->elements[2].empty());
  // On Windows the attributes are the engine's own, and Wine's takes
  // prefixes its own way.
#ifndef _WIN32
  NodePtr k = root->ChildElements(u"k").at(0);
  // Attributes follow the same rule as elements: a and p:a are two attributes, case counts, and
  // the star is no wildcard.
  EXPECT_EQ(k->Attribute(u"a"), u"1");
  EXPECT_EQ(k->Attribute(u"p:a"), u"2");
  EXPECT_EQ(k->Attribute(u"*"), std::nullopt);
  EXPECT_EQ(k->Attribute(u"A"), std::nullopt);
#endif
}

// The checks read a file in the forms the settings dialog writes with a
// reader of their own, and every other file with the engine: whatever the
// plain reader reads, it must read as the engine does, and what it leaves
// to the engine must be the engine's to decide.
TEST(XmlSelectionTest, ThePlainReaderReadsWhatTheEngineReadsOrLeavesItToTheEngine) {
  const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  // Forty attributes on one element are well-formed XML, but the plain reader is expected to leave
  // them to the engine.
  std::string manyAttributes = "<r><k";
  for (int i = 0; i < 40; ++i) manyAttributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  manyAttributes += "/></r>";
  struct Case {
    const char* name;
    std::string bytes;
    // Whether the plain reader must take the file itself. False does not mean that the file is
    // bad: a comment or a prefix is left to the engine, which reads it, and so are two roots,
    // which are no XML document.
    bool plain;
  };
  const Case cases[] = {
      {"as the dialog writes", sjis + "<config_root><config_group_of_sign><sign name=\"" + kTenpuSjis +
                                   "\">--&#13;\n" + kSoHyoSjis + "&#13;\n<domain>a.example</domain><domain>b</domain>"
                                   "</sign><sign name=\"\"/></config_group_of_sign><k>" + kTenpuSjis + "<m>x</m></k></config_root>",
       true},
      {"white space and nesting", "\n<r>\n  <k>1</k><a><k>2<m>x</m></k><b><k>3</k></b></a>\n"
                                  "  <c x=\"\"><m>y</m>lead<k> 4 </k></c></r>\n",
       true},
      {"references", "<r><k a='&lt;&amp;&#x41;&#13;\"' b=\"'&#x1F600;\">&lt;&gt;&amp;&quot;&apos;&#65;&#x1F600;&#13;x</k></r>",
       true},
      {"tags with blanks", "<r ><k a = \"1\"\n b='2' /><k/><m>t</m ><m></m></r >", true},
      {"text after a child, brackets and a character outside the plane",
       "<r><k><m>1</m>tail ]] > </k><k>\xF0\x9F\x98\x80</k></r>", true},
      {"a comment", "<r><!--c--><k>1</k></r>", false},
      {"texts of a child divided by markup",
       "<r><k><m><!--c-->a<?p d?>b<![CDATA[c]]><n>x</n>d</m> <m/><o>\n <!--c-->e</o></k></r>", false},
      {"a CDATA section", "<r><k><![CDATA[x]]></k></r>", false},
      {"an instruction", "<r><?p d?><k/></r>", false},
      {"an instruction before the root", "<?p d?><r><k/></r>", false},
      {"many attributes", manyAttributes, false},
      {"a CR in text", "<r><k>a\r\nb</k></r>", false},
      {"a tab in a value", "<r><k a=\"x\ty\"/></r>", false},
      {"a prefix", "<r xmlns:p=\"urn:p\"><p:k/><k/></r>", false},
      {"a name starting with xml", "<r><k xmlid=\"1\"/></r>", false},
      {"a name beyond ASCII", std::string("<r><") + kTenpuUtf8 + "/><k/></r>", false},
      {"a C1 control", "<r><k>\xC2\x85</k></r>", false},
      {"an undefined entity", "<r><k>&nbsp;</k></r>", false},
      {"tags that do not match", "<r><k></r>", false},
      {"a repeated attribute", "<r a=\"1\" a=\"2\"/>", false},
      {"the end of a CDATA section in text", "<r>]]></r>", false},
      {"something after the root", "<r/>x", false},
      {"two roots", "<r/><r/>", false},
      {"a reference to NUL", "<r><k>&#0;</k></r>", false},
      {"a reference past Unicode", "<r><k>&#x110000;</k></r>", false},
      {"a reference to a surrogate", "<r><k>&#xD800;</k></r>", false},
      {"a stray ampersand", "<r><k>a & b</k></r>", false},
      {"no root", "  ", false},
  };
  // The names include parents and children, as k with m inside it, so an element found can lie
  // within another one that was found.
  const std::vector<std::u16string> names = {u"k", u"m", u"sign"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Decoding is a step of its own and succeeds for each case, the ill-formed ones too, since
    // whether the markup holds together is judged later.
    const std::optional<std::u16string> text = detail::XmlText(c.bytes, nullptr);
    ASSERT_TRUE(text);
    const std::optional<Selection> plain = detail::SelectPlain(*text, names);
    // Checked in both directions: taking a file meant for the engine is as much a failure as
    // passing on one that the dialog's forms cover.
    EXPECT_EQ(plain.has_value(), c.plain);
    const std::optional<Selection> engine = detail::SelectByEngine(c.bytes, names);
    const std::optional<Selection> selected = SelectFileBytes(c.bytes, names);
    // The public entry must accept just what the engine accepts, whichever reader did the work.
    ASSERT_EQ(selected.has_value(), engine.has_value());
    if (c.plain) {
      // Without this a file that the plain reader takes and the engine refuses would skip the
      // comparison below.
      ASSERT_TRUE(engine);
    }
    if (engine) {
      // Describe turns a selection into one text, so two selections from different readers can be
      // compared whole and a failure shows where they part.
      const std::u16string expected = detail::Describe(*engine);
      EXPECT_EQ(detail::Describe(*selected), expected);
      if (plain) {
        EXPECT_EQ(detail::Describe(*plain), expected);
      }
    }
  }
}

// A child element's own texts, read whole: the checks' selection and the
// document that lint and the settings dialog load give the same.
TEST_F(XmlTest, DirectTextSkipsCommentsInstructionsAndElements) {
  const std::string path =
      Write("d.xml", "<r><k><m><!-- HQ -->example.co.jp</m><m>\n  <!-- a -->b.<?p d?>ex<![CDATA[am]]>ple<n>x</n></m>"
                     "<m>plain</m><m/><m><!--only--></m></k></r>");
  // The second entry joins the pieces around a comment, an instruction and a CDATA section, but
  // leaves out the x, which belongs to the child n. An element with no child and one that holds
  // just a comment both give empty text.
  const std::vector<std::u16string> expected = {u"example.co.jp", u"\n  b.example", u"plain", u"", u""};
  const std::optional<Selection> selection = Select(path, {u"k"});
  ASSERT_TRUE(selection);
  ASSERT_EQ(selection->elements[0].size(), 1u);
  std::vector<std::u16string> selected;
  // Reaches each m through the selected k, so the selection must carry the children of what it
  // found, although m was not asked for.
  for (const NodePtr& m : selection->elements[0][0]->ChildElements(u"m")) selected.push_back(m->DirectText());
  EXPECT_EQ(selected, expected);
  auto doc = LoadFile(path);
  ASSERT_TRUE(doc);
  std::vector<std::u16string> loaded;
  for (const NodePtr& m : doc->ElementsByTagName(u"m")) loaded.push_back(m->DirectText());
  EXPECT_EQ(loaded, expected);
}

TEST_F(XmlTest, FindsElementsInDocumentOrderAndKeepsWhiteSpace) {
  auto doc = LoadFile(Write("t.xml",
                            "<r>\n  <k>1</k><a><k>2<m>x</m></k><b><k>3</k></b></a>\n"
                            "  <c x=\"\"><m>y</m>lead<k> 4 </k></c></r>"));
  ASSERT_TRUE(doc);
  auto keys = doc->ElementsByTagName(u"k");
  // Document order places the nested ones where they begin: 2 comes before 3 although both lie
  // deeper than the first. The second text is 2x because it includes the text of the child m.
  EXPECT_EQ(TextsOf(keys), (std::vector<std::u16string>{u"1", u"2x", u"3", u" 4 "}));
  EXPECT_TRUE(doc->ElementsByTagName(u"none").empty());

  NodePtr root = doc->DocumentElement();
  // Only direct children count, so the k elements within a, b and c are not among them.
  EXPECT_EQ(TextsOf(root->ChildElements(u"k")), (std::vector<std::u16string>{u"1"}));
  // The line break and indentation before the first element stay as a text node of their own, so
  // code that wants the first element cannot take the first child for it.
  NodePtr rootFirst = root->FirstChild();
  ASSERT_TRUE(rootFirst);
  EXPECT_EQ(rootFirst->Kind(), NodeKind::Text);
  EXPECT_EQ(rootFirst->Text(), u"\n  ");

  NodePtr withText = keys[1]->FirstChild();
  ASSERT_TRUE(withText);
  EXPECT_EQ(withText->Kind(), NodeKind::Text);
  EXPECT_EQ(withText->Text(), u"2");
  EXPECT_EQ(TextsOf(keys[1]->ChildElements(u"m")), (std::vector<std::u16string>{u"x"}));

  NodePtr c = root->ChildElements(u"c").at(0);
  // An attribute with an empty value is present and gives an empty string, not nullopt.
  EXPECT_EQ(c->Attribute(u"x"), std::u16string());
  EXPECT_EQ(c->FirstChild()->Kind(), NodeKind::Element);
  EXPECT_EQ(c->FirstChild()->Name(), u"m");
}

TEST_F(XmlTest, LoadsEveryAcceptedEncoding) {
  const std::string body = std::string("<r a=\"") + kTenpuSjis + "\">" + kSoHyoSjis + "</r>";
  const std::string utf8Body = std::string("<r a=\"") + kTenpuUtf8 + "\">\xE3\x82\xBD\xE8\xA1\xA8</r>";
  // Writes the byte order mark and then each unit in the same order. U+6DFB becomes 6D FB in
  // big-endian and FB 6D in little-endian form.
  auto utf16 = [](const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
      char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
  };
  const std::u16string text16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u6DFB\u4ED8\">\u30BD\u8868</r>";
  // Each row carries the same attribute and text, so one expectation serves them all and just the
  // way to the characters differs. Names of an encoding are accepted in either case, and without a
  // declared one the bytes are read as UTF-8.
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body},
      {"sjis, single quotes, standalone", "<?xml version='1.0' encoding='sjis' standalone='yes' ?>\r\n" + body},
      {"SHIFT-JIS", "<?xml version=\"1.0\" encoding=\"SHIFT-JIS\"?>" + body},
      {"x-sjis", "<?xml version=\"1.0\" encoding=\"x-sjis\"?>" + body},
      {"MS_Kanji", "<?xml version=\"1.0\" encoding=\"MS_Kanji\"?>" + body},
      {"Windows-31J", "<?xml version=\"1.0\" encoding=\"Windows-31J\"?>" + body},
      {"CP932", "<?xml version=\"1.0\" encoding=\"CP932\"?>" + body},
      {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + utf8Body},
      {"UTF-8 undeclared", utf8Body},
      {"UTF-8 without encoding", "<?xml version=\"1.0\"?>\n" + utf8Body},
      {"UTF-8 with BOM", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + utf8Body},
      {"UTF-16LE with BOM", utf16(text16, false)},
      {"UTF-16BE with BOM", utf16(text16, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto doc = LoadFile(Write("e.xml", c.bytes));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->DocumentElement()->Text(), kSoHyo);
    EXPECT_EQ(doc->DocumentElement()->Attribute(u"a"), std::u16string(kTenpu));
  }
}

TEST_F(XmlTest, RefusesWhatItCannotOrMustNotRead) {
  // The file really exists, so a refusal cannot come from an entity or DTD that points nowhere.
  const std::string secret = Write("secret.txt", "TOP-SECRET");
  std::string secretUrl = "file:///" + secret;
  // A URL takes forward slashes, while a Windows path has backslashes.
  for (char& ch : secretUrl) {
    if (ch == '\\') ch = '/';
  }
  // The last rows are faults of encoding rather than markup: a byte C3 whose follower cannot
  // continue it, an overlong form of the sign <, a NUL, a UTF-16 file with an odd number of bytes,
  // and a high surrogate followed by an ordinary character.
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not well-formed", "<r><k>1</r>"},
      {"two roots", "<r/><r/>"},
      {"text only", "hello"},
      {"internal DTD", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>"},
      {"DTD after a comment", "<?xml version=\"1.0\"?><!-- c --><!DOCTYPE r><r/>"},
      {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>"},
      {"external entity on a local file", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secretUrl + "\">]><r>&e;</r>"},
      {"external DTD", "<!DOCTYPE r SYSTEM \"" + secretUrl + "\"><r/>"},
      {"undeclared entity", "<r>&e;</r>"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC-JP\"?><r/>"},
      {"UTF-16 declared without BOM", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"},
      {"declaration without version", "<?xml encoding=\"UTF-8\"?><r/>"},
      {"unterminated declaration", "<?xml version=\"1.0\" <r/>"},
      {"invalid UTF-8", "<r>\xC3\x28</r>"},
      {"overlong UTF-8", "<r>\xC0\xBC</r>"},
      {"NUL inside", Bytes("<r>\0</r>")},
      {"odd UTF-16", Bytes("\xFF\xFE<\0r\0/\0>\0!")},
      {"lone surrogate", Bytes("\xFF\xFE<\0r\0>\0\x00\xD8<\0/\0r\0>\0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new document for each row, so that the result cannot depend on what an earlier load left
    // behind.
    auto doc = Document::Create();
    EXPECT_FALSE(doc->Load(Write("bad.xml", c.bytes)));
  }
  auto doc = Document::Create();
  // A missing file and a folder in place of a file are refused like bad content, with false and
  // not with an exception.
  EXPECT_FALSE(doc->Load(PathOf("missing.xml")));
  EXPECT_FALSE(doc->Load(dir_.string()));
}

// XML's blanks are four; engines differ on the others before the root (one
// skips them, the other refuses the file), so the same file must not switch
// the checks on under one system and off under the other.
TEST_F(XmlTest, OtherBlanksBeforeTheRootRefuseTheFileEverywhere) {
  const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string root = "<r><k>1</k></r>";
  // The bytes 81 40 are U+3000 in Shift_JIS, so the first two rows and the UTF-8 ones show that
  // the rule applies to decoded characters, whatever the encoding.
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"U+3000 in Shift_JIS", sjis + "\x81\x40" + root},
      {"U+3000 after a comment", sjis + "<!-- c -->\n\x81\x40" + root},
      {"U+3000", utf8 + "\xE3\x80\x80" + root},
      {"U+00A0", utf8 + "\xC2\xA0" + root},
      {"U+2003", utf8 + "\xE2\x80\x83" + root},
      {"U+0085", utf8 + "\xC2\x85" + root},
      {"U+2028", utf8 + "\xE2\x80\xA8" + root},
      {"U+3000 without a declaration", "\xE3\x80\x80" + root},
  };
  const std::vector<std::u16string> names = {u"k"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto doc = Document::Create();
    EXPECT_FALSE(doc->Load(Write("blank.xml", c.bytes)));
    // The selection must refuse the same files as Load, or the checks and the settings dialog
    // would disagree about one file.
    EXPECT_FALSE(SelectFileBytes(c.bytes, names));
  }
  // XML's own blanks, comments and instructions there are read.
  const std::string fine = sjis + "\r\n\t <!-- c --> <?p d?>\n" + root;
  // The counterpart to the rows above: it shows that they are refused for their blank and not for
  // having something between declaration and root.
  auto doc = Document::Create();
  EXPECT_TRUE(doc->Load(Write("fine.xml", fine)));
  EXPECT_TRUE(SelectFileBytes(fine, names));
}

// A bad byte costs one character, never the file: the checks still run on
// everything else, and the load says that something was replaced.
TEST_F(XmlTest, InvalidShiftJisIsReadOnAndReported) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  // A lead byte takes the next byte only if the two can form a pair. Before </k> the stray 81
  // becomes U+FFFD and leaves the < alone, or the end tag would be lost. In the UTF-8 row, E3 81
  // is read as the pair U+7E3A and the 82 left over becomes the replacement.
  const struct {
    const char* label;
    std::string bytes;
    std::u16string keyword;
    bool replaced;
  } cases[] = {
      {"stray lead byte before '<'", head + "<r><k>a\x81</k><k>b</k></r>", u"a\uFFFD", true},
      {"lead byte before a byte that cannot trail", head + "<r><k>\x9F" "1</k><k>b</k></r>", u"\uFFFD" u"1", true},
      {"pair missing from the table", head + "<r><k>\x85\x40</k><k>b</k></r>", u"\uFFFD", true},
      {"UTF-8 declared as Shift_JIS", head + "<r><k>\xE3\x81\x82</k><k>b</k></r>", u"\u7E3A\uFFFD", true},
      {"clean", head + "<r><k>" + kTenpuSjis + "</k><k>b</k></r>", kTenpu, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto doc = Document::Create();
    ASSERT_TRUE(doc->Load(Write("s.xml", c.bytes)));
    EXPECT_EQ(doc->ReplacedInvalidBytes(), c.replaced);
    // The b from the second element proves that reading went on in step after the bad byte.
    EXPECT_EQ(TextsOf(doc->ElementsByTagName(u"k")), (std::vector<std::u16string>{c.keyword, u"b"}));
  }
  auto doc = Document::Create();
  // The same document loads twice on purpose. The first load sets the flag; the second also holds
  // a bad byte but fails on the missing end tag, and must leave the flag cleared.
  ASSERT_TRUE(doc->Load(Write("bad.xml", head + "<r>\x81</r>")));
  ASSERT_FALSE(doc->Load(Write("bad.xml", head + "<r>\x81")));
  EXPECT_FALSE(doc->ReplacedInvalidBytes()) << "a failed load reports nothing";
}

TEST_F(XmlTest, NestingBeyondTheDepthLimitIsNotRead) {
  auto nested = [](int depth) {
    std::string bytes;
    for (int i = 0; i < depth; ++i) bytes += "<e>";
    for (int i = 0; i < depth; ++i) bytes += "</e>";
    return bytes;
  };
  auto doc = Document::Create();
  // The limit is inclusive: a file nested exactly kMaxDepth deep still loads.
  EXPECT_TRUE(doc->Load(Write("ok.xml", nested(Document::kMaxDepth))));
  EXPECT_FALSE(doc->Load(Write("deep.xml", nested(100000))));
}

// Trees built in memory know no depth limit: every walk must survive them.
TEST_F(XmlTest, WalksSurviveAnyDepth) {
  // Deep enough that a walk calling itself once per level would be likely to run out of stack.
  constexpr int kDepth = 100000;
  auto doc = Document::Create();
  // Built from the top down: moving a deep subtree makes some engines recurse.
  NodePtr deepest = doc->CreateElement(u"e");
  doc->AppendChild(deepest);
  // Starts at 1 because the root is the first of the kDepth elements.
  for (int i = 1; i < kDepth; ++i) deepest = AppendElement(*doc, deepest, u"e");
  deepest->AppendChild(doc->CreateTextNode(u"x"));

  EXPECT_EQ(doc->ElementsByTagName(u"e").size(), static_cast<size_t>(kDepth));
  const std::u16string text = Serialize(*doc);
  // Three characters for each start tag, four for each end tag and one for the x: 700001 in all.
  // Serialize adds no declaration to a tree that has none.
  EXPECT_EQ(text.size(), kDepth * (3 + 4) + 1u);
  EXPECT_EQ(text.substr(0, 6), u"<e><e>");
  // Starts at the last start tag, 3 before the end of the 300000 characters they take, and so
  // shows the x with the first two end tags behind it.
  EXPECT_EQ(text.substr(kDepth * 3 - 3, 12), u"<e>x</e></e>");
}

// The parsers refuse a DTD themselves too, for text that never went through Load.
TEST_F(XmlTest, ParseRefusesDtdAndForgetsThePreviousDocument) {
  auto doc = Document::Create();
  ASSERT_TRUE(doc->Parse(u"<r><k/></r>"));
  // A failed Parse still discards the old tree. Were it kept, a caller who overlooked the result
  // would go on working with the previous document.
  EXPECT_FALSE(doc->Parse(u"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"));
  EXPECT_EQ(doc->DocumentElement(), nullptr);
  EXPECT_TRUE(doc->ElementsByTagName(u"k").empty());
}

TEST_F(XmlTest, NodesOutliveTheirDocumentAndReplacedChildren) {
  // Declared outside the block so that these nodes are used after the document is gone: one from
  // the tree, one taken out of it and one that never was in it.
  NodePtr root, oldText, loose;
  {
    auto doc = Document::Create();
    root = doc->CreateElement(u"r");
    doc->AppendChild(root);
    oldText = doc->CreateTextNode(u"old");
    root->AppendChild(oldText);
    loose = doc->CreateElement(u"never_appended");
    // SetText replaces whatever children there are, so oldText leaves the tree here and lives on
    // through its pointer alone. Empty text then removes the child without adding another.
    root->SetText(u"new");
    EXPECT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(Serialize(*doc), u"<r>new</r>");
    root->SetText(u"");
    EXPECT_EQ(Serialize(*doc), u"<r/>");
  }
  EXPECT_EQ(oldText->Text(), u"old");
  EXPECT_EQ(root->Name(), u"r");
  EXPECT_EQ(loose->Name(), u"never_appended");
}

TEST_F(XmlTest, FailedSaveThrowsAndLeavesTheTargetAlone) {
  // A folder under the target's name makes the save fail on each platform, without relying on
  // permissions. The file within it keeps the folder from being empty.
  fs::create_directories(dir_ / "Postwarden.xml");
  const std::string inner = Write("Postwarden.xml/keep.txt", "keep me");
  auto doc = Document::Create();
  doc->AppendChild(doc->CreateElement(u"config_root"));
  // Caught by hand because the message matters as well: it must not be empty.
  try {
    doc->Save(PathOf("Postwarden.xml"));
    FAIL() << "saving over a folder succeeded";
  } catch (const Error& e) {
    EXPECT_STRNE(e.what(), "");
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "Postwarden.xml"));
  EXPECT_EQ(Read(inner), "keep me");
  // Lists the folder after the failure, since a temporary file left beside the target would show
  // up here.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"Postwarden.xml"});

  // A good save over an existing file replaces it whole.
  const std::string path = Write("s.xml", std::string(4096, 'x'));
  doc->Save(path);
  // Save puts the Shift_JIS declaration in front by itself when the tree has none, unlike
  // Serialize.
  EXPECT_EQ(Read(path), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root/>");
}

}  // namespace
}  // namespace pw::xml
