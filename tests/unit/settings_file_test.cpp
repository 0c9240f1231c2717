/*
 * Tests how the settings dialog's lists are loaded from Postwarden.xml and the signature files,
 * and saved back. A load fills a SettingsLists and a SettingsSession, a test edits the lists, and
 * a save takes the same pair again, because the session carries what the lists cannot show: signs
 * no signature took and whether the old file must be kept first. The results are then compared as
 * bytes of the file, as nodes of the reparsed document, or as a fresh load. Further tests make
 * single steps of the write fail, and cover the optional elements for keyword scope and
 * recipients, which must come back as they were read except for what was edited.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/com_win.h"
#else
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "checks/Checker.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSchema.h"
#include "settings_test_support.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

using pw::test::ReadBytes;
using pw::test::TempFolder;
using pw::test::WriteBytes;

std::filesystem::path FsPathOf(const std::string& ansi) { return pw::test::FsPath(ansi); }

// One line per root node: its text, then its children's texts in brackets.
std::vector<std::string> Dump(const SettingsTree& tree) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < tree.RootCount(); ++i) {
    const TreeNode* root = tree.Root(i);
    // The text comes first even when it is empty, so a keyword without text but with the message
    // m2 is dumped as " [m2]", with a leading space.
    std::string line = root->Text();
    if (root->ChildCount() > 0) {
      line += " [";
      // The comma goes before every child but the first, which gives "f1 [m1]" for one child and
      // "Work [a.example,b.example]" for two.
      for (std::size_t j = 0; j < root->ChildCount(); ++j) line += (j > 0 ? "," : "") + root->Child(j)->Text();
      line += "]";
    }
    lines.push_back(line);
  }
  return lines;
}

// The signature tree follows the file system's listing order, so it is compared sorted.
std::vector<std::string> SortedDump(const SettingsTree& tree) {
  std::vector<std::string> lines = Dump(tree);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Looks at the direct child elements of that name and keeps their order in the document, so a test
// can compare order and content at once.
std::vector<std::u16string> ChildTexts(const xml::Node& element, std::u16string_view name) {
  std::vector<std::u16string> texts;
  for (const xml::NodePtr& child : element.ChildElements(name)) texts.push_back(child->Text());
  return texts;
}

// Adds one set of lists with its session to the mailbox fixture. Tests that need several
// independent showings declare their own pair instead, since lists and session belong together
// from the load to the save.
class SettingsFileTest : public pw::test::MailboxTest {
 protected:
  // The root element of the saved file.
  xml::NodePtr SavedRoot() {
    // Held in a member rather than a local, so that the document outlives the call and a test can
    // also query it as a whole.
    saved = xml::Document::Create();
    // Has to be set before the load: the tests compare signature texts with their leading spaces
    // and line ends.
    saved->SetPreserveWhiteSpace(true);
    // An ASSERT macro cannot be used in a function that returns a value, so the callers check the
    // returned root themselves.
    EXPECT_TRUE(saved->Load(SettingsPath()));
    return saved->DocumentElement();
  }

  SettingsLists lists;

  // Filled by LoadSettings and read by SaveSettings. A save with the session of another load would
  // carry that load's signs and its decision about the backup.
  SettingsSession listsSession;
  // Null until SavedRoot has run.
  std::unique_ptr<xml::Document> saved;
};

// A missing file is the normal first start: no error at the load, no notice at the save, and all
// three groups are written although they are empty.
TEST_F(SettingsFileTest, SavingNothingWritesTheDeclarationAndThreeEmptyGroups) {
  EXPECT_TRUE(store->LoadSettings(lists, listsSession).errors.empty());
  EXPECT_TRUE(store->SaveSettings(lists, listsSession).notice.empty());
  EXPECT_EQ(ReadBytes(SettingsPath()),
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"
            "<config_root><config_group_of_sign/><config_group_of_attachfile/><config_group_of_custmized/>"
            "</config_root>");
}

TEST_F(SettingsFileTest, ListsComeBackAsSaved) {
  // The display name is what remains without the first eight bytes and the ending:
  // "$$$00001Work.txt" is shown as "Work".
  AddSignature("$$$00001Work.txt", "Work\n");
  AddSignature("$$$00002Home.txt", "Home\n");
  AddSignature("$$$00003Blank.txt", "");
  store->LoadSettings(lists, listsSession);
  for (std::size_t i = 0; i < lists.signatures.RootCount(); ++i) {
    TreeNode* signature = lists.signatures.Root(i);
    const std::string name = signature->Text();
    // The z domain is added before the a domain, so a save or load that sorted the domains would
    // show. The signature's name inside the domain reveals a domain that lands under the wrong
    // signature.
    lists.signatures.AddChild(*signature, "z." + name + ".example", kImageDomain);
    lists.signatures.AddChild(*signature, "a." + name + ".example", kImageDomain);
  }
  const std::string japanese = Utf8ToAnsi(" 添付 ");
  // One keyword with markup characters, one with spaces at both ends and one empty: none of them
  // may be escaped wrongly, trimmed or dropped.
  for (const std::string& keyword : {std::string("a<b&c>"), japanese, std::string()}) {
    lists.attachmentKeywords.AddRoot(keyword, kImageAttachKeyword);
  }
  // An empty keyword must still keep its message, and further down an empty message must keep its
  // place before a filled one.
  TreeNode* unnamed = lists.feelingKeywords.AddRoot("", kImageFeelingKeyword);
  lists.feelingKeywords.AddChild(*unnamed, "message of nothing", kImageMessage);
  TreeNode* proposal = lists.feelingKeywords.AddRoot(Utf8ToAnsi("結婚しよう"), kImageFeelingKeyword);
  lists.feelingKeywords.AddChild(*proposal, "", kImageMessage);
  lists.feelingKeywords.AddChild(*proposal, Utf8ToAnsi("本当に愛しているのか？"), kImageMessage);
  lists.feelingKeywords.AddRoot("x&<y", kImageFeelingKeyword);
  // Taken before the save, because the reload below fills the same lists again and there would be
  // nothing left to compare with.
  const std::vector<std::string> domains = SortedDump(lists.signatures);
  const std::vector<std::string> attach = Dump(lists.attachmentKeywords);
  const std::vector<std::string> feeling = Dump(lists.feelingKeywords);

  store->SaveSettings(lists, listsSession);
  EXPECT_NE(ReadBytes(SettingsPath()).find("a&lt;b&amp;c"), std::string::npos);
  // What the dialog writes, the checks read without the engine.
  const std::optional<std::u16string> text = xml::detail::XmlText(ReadBytes(SettingsPath()), nullptr);
  ASSERT_TRUE(text);
  EXPECT_TRUE(xml::detail::SelectPlain(*text, schema::CheckedElements()));

  // Loading again into the same lists must not keep anything of before.
  EXPECT_TRUE(store->LoadSettings(lists, listsSession).errors.empty());
  EXPECT_EQ(SortedDump(lists.signatures), domains);
  EXPECT_EQ(Dump(lists.attachmentKeywords), attach);
  EXPECT_EQ(Dump(lists.feelingKeywords), feeling);
  // For each tree the image of its roots and that of their children. Attachment keywords have no
  // children, so their -1 is never compared.
  const std::pair<const SettingsTree*, std::pair<int, int>> images[] = {
      {&lists.signatures, {kImageSignature, kImageDomain}},
      {&lists.attachmentKeywords, {kImageAttachKeyword, -1}},
      {&lists.feelingKeywords, {kImageFeelingKeyword, kImageMessage}},
  };
  for (const auto& [tree, image] : images) {
    for (const TreeNode* node : tree->AllNodes()) {
      EXPECT_EQ(node->ImageIndex(), node->IsRoot() ? image.first : image.second) << node->Text();
    }
  }
}

// The order inside a sign matters because the checks take the signature from the first child: a
// domain written ahead of the text would hide it.
TEST_F(SettingsFileTest, ASignatureTextIsStoredWholeBeforeItsDomains) {
  AddSignature("$$$00001Taro.txt", "  Taro Yamada\n  Example Corp.\n");
  AddSignature("$$$00002Blank.txt", "");
  test::SaveWithADomainForEverySignature(*store, lists);

  const xml::NodePtr root = SavedRoot();
  ASSERT_TRUE(root);
  const std::vector<xml::NodePtr> groups = root->ChildElements(u"config_group_of_sign");
  // Guards the groups[0] below as well as checking that a single group was written.
  ASSERT_EQ(groups.size(), 1u);
  for (const xml::NodePtr& sign : groups[0]->ChildElements(u"sign")) {
    const xml::NodePtr first = sign->FirstChild();
    ASSERT_TRUE(first);
    if (sign->Attribute(u"name") == u"Taro") {
      ASSERT_EQ(first->Kind(), xml::NodeKind::Text);
      // Leading spaces survive, and each line ends in CR LF whatever the signature had in the
      // file.
      EXPECT_EQ(first->Text(), u"  Taro Yamada\r\n  Example Corp.\r\n");
    } else {
      // A blank signature gets no text node at all, so its first child is the domain element.
      EXPECT_EQ(sign->Attribute(u"name"), u"Blank");
      EXPECT_EQ(first->Kind(), xml::NodeKind::Element);
      EXPECT_EQ(first->Name(), u"domain");
    }
    EXPECT_EQ(ChildTexts(*sign, u"domain"), std::vector<std::u16string>{u"a.example"});
  }
}

// The root is called "settings" here, yet the groups below it are read; the save then writes the
// usual root name.
TEST_F(SettingsFileTest, RepeatedGroupsAreReadInOrderAndSavedAsOne) {
  WriteBytes(SettingsPath(),
             "<settings>"
             "<config_group_of_attachfile><keyword_of_attachfile>k1</keyword_of_attachfile>"
             "<keyword_of_attachfile>k2</keyword_of_attachfile></config_group_of_attachfile>"
             "<config_group_of_custmized><keyword_of_custmized>f1<message_of_custmized>m1</message_of_custmized>"
             "</keyword_of_custmized></config_group_of_custmized>"
             "<config_group_of_attachfile><keyword_of_attachfile>k3</keyword_of_attachfile>"
             "</config_group_of_attachfile>"
             "<config_group_of_custmized><keyword_of_custmized><message_of_custmized>m2</message_of_custmized>"
             "</keyword_of_custmized></config_group_of_custmized>"
             "</settings>");
  store->LoadSettings(lists, listsSession);
  EXPECT_EQ(Dump(lists.attachmentKeywords), (std::vector<std::string>{"k1", "k2", "k3"}));
  // The second keyword element has a message but no text of its own. It is kept as a keyword with
  // an empty text, not skipped.
  EXPECT_EQ(Dump(lists.feelingKeywords), (std::vector<std::string>{"f1 [m1]", " [m2]"}));

  store->SaveSettings(lists, listsSession);
  const xml::NodePtr root = SavedRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), u"config_root");
  const std::vector<xml::NodePtr> attach = root->ChildElements(u"config_group_of_attachfile");
  ASSERT_EQ(attach.size(), 1u);
  EXPECT_EQ(ChildTexts(*attach[0], u"keyword_of_attachfile"), (std::vector<std::u16string>{u"k1", u"k2", u"k3"}));
  EXPECT_EQ(root->ChildElements(u"config_group_of_custmized").size(), 1u);
}

// Two signature files can share a display name, and the file tells signs apart by that name only.
// So the domains of all signs called Work are joined, across both groups and in file order, and
// given to both signatures.
TEST_F(SettingsFileTest, EverySignatureOfANameGetsTheDomainsOfEverySignOfThatName) {
  AddSignature("$$$00001Work.txt", "one");
  AddSignature("$$$00002Work.txt", "two");
  WriteBytes(SettingsPath(),
             "<config_root><config_group_of_sign>"
             "<sign name=\"Work\">one\r\n<domain>a.example</domain></sign>"
             "<sign name=\"Work\"><domain>b.example</domain></sign>"
             "</config_group_of_sign><config_group_of_sign>"
             "<sign name=\"Work\"><domain>c.example</domain></sign>"
             "</config_group_of_sign></config_root>");
  store->LoadSettings(lists, listsSession);
  EXPECT_EQ(Dump(lists.signatures), (std::vector<std::string>{"Work [a.example,b.example,c.example]",
                                                             "Work [a.example,b.example,c.example]"}));
}

// Signs that no listed signature takes (another mailbox's, an unreadable
// signature's, one whose file is gone, a name in other letter case) are
// carried through a save unchanged, after the listed ones.
TEST_F(SettingsFileTest, SignsNoSignatureTookAreKeptAfterTheListedOnes) {
  AddSignature("$$$00001Fine.txt", "fine");
  // A folder with a signature's name is listed like a signature but cannot be read as a file,
  // which produces the one error expected below.
  std::filesystem::create_directory(temp.Path() / "box" / "$$$00002Broken.txt");
  WriteBytes(SettingsPath(),
             "<config_root><config_group_of_sign>"
             "<sign name=\"Broken\" kind=\"old\">broken text&#13;\n<domain>b.example</domain></sign>"
             "<sign name=\"fine\"><domain>case.example</domain></sign>"
             "<sign name=\"Fine\">old fine text<domain>f.example</domain></sign>"
             "<sign><domain>nameless.example</domain></sign>"
             "</config_group_of_sign><config_group_of_sign>"
             "<sign name=\"Gone\"><domain>g1.example</domain><domain>g2.example</domain></sign>"
             "</config_group_of_sign></config_root>");

  const SettingsLoadResult loaded = store->LoadSettings(lists, listsSession);
  // One unreadable signature must not stop the load: Fine still gets its domain.
  EXPECT_EQ(loaded.errors.size(), 1u);
  EXPECT_EQ(Dump(lists.signatures), (std::vector<std::string>{"Fine [f.example]"}));

  // A second showing of the same file must not carry the untaken signs twice.
  store->SaveSettings(lists, listsSession);
  store->LoadSettings(lists, listsSession);
  store->SaveSettings(lists, listsSession);

  // Fine comes first and carries the text of its signature file, not the "old fine text" of the
  // settings file. The others follow in file order with their attributes, and the sign of the
  // second group joins the first. The CR is written as a character reference, since an XML parser
  // turns a literal CR LF into a bare LF.
  EXPECT_NE(ReadBytes(SettingsPath())
                .find("<config_group_of_sign>"
                      "<sign name=\"Fine\">fine&#13;\n<domain>f.example</domain></sign>"
                      "<sign name=\"Broken\" kind=\"old\">broken text&#13;\n<domain>b.example</domain></sign>"
                      "<sign name=\"fine\"><domain>case.example</domain></sign>"
                      "<sign><domain>nameless.example</domain></sign>"
                      "<sign name=\"Gone\"><domain>g1.example</domain><domain>g2.example</domain></sign>"
                      "</config_group_of_sign>"),
            std::string::npos)
      << ReadBytes(SettingsPath());
}

// The checks take a kept sign's text, and a domain's, from the first child
// alone: what a comment, an instruction or a CDATA section divides must stay
// divided, or the text they compare changes with a save.
TEST_F(SettingsFileTest, AKeptSignDividedByACommentAnInstructionOrCdataIsSavedBackExactly) {
  AddSignature("$$$00001Work.txt", "Work");
  // Each sign has its first text end at "--Other" and its domain's first text at "a", divided by a
  // comment, an instruction or a CDATA section.
  const char* const signs[] = {
      "<sign name=\"Other\">--Other<!-- kept for the other mailbox --> Team<domain>a<!--x-->.example</domain></sign>",
      "<sign name=\"Other\">--Other<?note Team?> Team<domain>a<?x y?>.example</domain></sign>",
      "<sign name=\"Other\">--Other<![CDATA[ Team]]><domain>a<![CDATA[.example]]></domain></sign>",
  };
  for (const char* sign : signs) {
    SCOPED_TRACE(sign);
    WriteBytes(SettingsPath(), std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>"
                                           "<config_group_of_sign>") +
                                   sign + "</config_group_of_sign></config_root>");
    SettingsLists showing;
    SettingsSession showingSession;
    store->LoadSettings(showing, showingSession);
    store->SaveSettings(showing, showingSession);
    // Searched as raw text, because a comparison of parsed texts could join the divided pieces and
    // hide a difference.
    EXPECT_NE(ReadBytes(SettingsPath()).find(sign), std::string::npos) << ReadBytes(SettingsPath());

    test::ScriptedPrompt prompt;
    prompt.Answer({false});
    // A store and a checker of their own, so the check works from the saved file and not from the
    // lists of the showing above.
    SettingsStore sendingStore(temp.Ansi().c_str(), mailBox.c_str());
    Checker sending(sendingStore, prompt.Callable());
    // The body ends with the signature "--Other" but without "Team". Had the save joined the
    // pieces to "--Other Team", the signature would no longer be found and the check would pass.
    sending.SetSource(test::PlainMessage("Hello\r\n\r\n--\r\nOther"));
    // The address lies at a.example, while the domain's first text is just "a", so the recipient
    // counts as foreign and the check asks. A domain joined to "a.example" would let it pass
    // without a question.
    sending.CollectRecipientDomains("x@a.example", "", "");
    EXPECT_EQ(sending.CheckSignature(), -1) << "the signature still counts as \"--Other\"";
  }
}

// Every name the file could be read with is written back: a name with a
// half-width katakana, which only the newer XML name tables hold, once made
// every save of such a file fail.
TEST_F(SettingsFileTest, KeptSignsWithNamesOfEveryKindAreSavedBack) {
  const std::string file = Utf8ToAnsi(
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign>"
      "<sign namｪe=\"x\" ｱ=\"1\"><ｲ>t</ｲ><domain>a.example</domain></sign>"
      "</config_group_of_sign><config_group_of_attachfile/><config_group_of_custmized/></config_root>");
  WriteBytes(SettingsPath(), file);
  store->LoadSettings(lists, listsSession);
  // No signature file was added, so the sign can only reach the save through the session.
  ASSERT_EQ(listsSession.untakenSigns.size(), 1u);
  store->SaveSettings(lists, listsSession);
  EXPECT_NE(ReadBytes(SettingsPath()).find(Utf8ToAnsi("<sign namｪe=\"x\" ｱ=\"1\"><ｲ>t</ｲ><domain>a.example</domain></sign>")),
            std::string::npos)
      << ReadBytes(SettingsPath());
}

// A name Shift_JIS cannot hold would come out with a '?' and make the saved
// file unreadable: the element or attribute is left out, after the file was
// kept beside it.
TEST_F(SettingsFileTest, KeptNamesThatShiftJisCannotHoldAreLeftOutOnceTheFileIsKept) {
  AddSignature("$$$00001Taro.txt", "Taro");
  // The string is split before "a=" because a hex escape takes in every hex digit that follows it,
  // and 'a' is one.
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><config_root><config_group_of_sign>"
      "<sign name=\"Taro\"><domain>t.example</domain></sign>"
      "<sign name=\"Gone\" \xE1\xBC\x9F" "a=\"1\" b=\"2\"><\xE1\xBC\x9F>x<k/></\xE1\xBC\x9F><domain>g.example</domain></sign>"
      "</config_group_of_sign></config_root>";
  WriteBytes(SettingsPath(), file);
  store->LoadSettings(lists, listsSession);
  // The notice is the sign that a copy was made; a save that loses nothing returns an empty one.
  EXPECT_FALSE(store->SaveSettings(lists, listsSession).notice.empty());
  EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), file);
  // An element that is left out takes its whole content with it, here the text and the k element.
  // The sign itself, its attribute b and its domain stay.
  EXPECT_NE(ReadBytes(SettingsPath())
                .find("<sign name=\"Taro\">Taro&#13;\n<domain>t.example</domain></sign>"
                      "<sign name=\"Gone\" b=\"2\"><domain>g.example</domain></sign>"),
            std::string::npos)
      << ReadBytes(SettingsPath());

  SettingsLists again;

  SettingsSession againSession;
  EXPECT_TRUE(store->LoadSettings(again, againSession).errors.empty());
  EXPECT_EQ(Dump(again.signatures), (std::vector<std::string>{"Taro [t.example]"}));
  // The new file holds nothing that the next save would drop, so a reload must not ask for another
  // backup.
  EXPECT_FALSE(againSession.keepOldFile);
}

TEST_F(SettingsFileTest, ASaveOverAFolderFailsAndLeavesItThere) {
  const std::filesystem::path target = temp.Path() / "Postwarden.xml";
  // The folder may be there when the settings are loaded or appear only afterwards; the save has
  // to fail in both orders and not rely on what the load saw.
  for (const bool folderAtLoad : {true, false}) {
    SCOPED_TRACE(folderAtLoad ? "folder there when loading" : "folder made after loading");
    // Clears away the empty folder of the pass before; in the first pass there is nothing to
    // remove, which is no error.
    std::filesystem::remove(target);
    if (folderAtLoad) std::filesystem::create_directory(target);
    SettingsLists showing;
    SettingsSession showingSession;
    store->LoadSettings(showing, showingSession);
    // In the pass where the folder exists already this does nothing, since create_directory
    // accepts a folder that is there.
    std::filesystem::create_directory(target);
    showing.attachmentKeywords.AddRoot("k", kImageAttachKeyword);
    try {
      store->SaveSettings(showing, showingSession);
      // Reached only if the save did not throw. The try block is used in place of EXPECT_THROW so
      // that the message of the error can be examined too.
      ADD_FAILURE() << "the save succeeded";
    } catch (const Error& e) {
      EXPECT_STRNE(e.what(), "");
    }
    EXPECT_TRUE(std::filesystem::is_directory(target));
  }
}

TEST_F(SettingsFileTest, ASaveIntoAFolderThatRefusesWritingKeepsTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder's read-only attribute does not refuse writing on Windows";
#else
  // Permission bits do not hold root back, so the save would succeed and the test would fail
  // without a reason in the code.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const std::string old = "<config_root/>";
  WriteBytes(SettingsPath(), old);
  store->LoadSettings(lists, listsSession);
  lists.attachmentKeywords.AddRoot("k", kImageAttachKeyword);
  // Takes the write right from the folder, not from the file. Overwriting the file in place would
  // still work, but a save that creates a new file beside it cannot start.
  std::filesystem::permissions(temp.Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_THROW(store->SaveSettings(lists, listsSession), Error);
  EXPECT_EQ(ReadBytes(SettingsPath()), old);
#endif
}

TEST_F(SettingsFileTest, AnUnparseableFileIsKeptBesideItOnceBeforeItIsReplaced) {
  const std::string old = "<config_root><config_group_of_attachfile>";
  WriteBytes(SettingsPath(), old);
  // Content that cannot be parsed is not reported as an error at the load; it shows in the notice
  // of the first save.
  EXPECT_TRUE(store->LoadSettings(lists, listsSession).errors.empty());
  lists.attachmentKeywords.AddRoot("k", kImageAttachKeyword);

  EXPECT_FALSE(store->SaveSettings(lists, listsSession).notice.empty());
  EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), old);
  // The second save of the same showing replaces a good file; the kept one stays.
  EXPECT_TRUE(store->SaveSettings(lists, listsSession).notice.empty());
  EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), old);

  // A new pair stands for opening the dialog again. The file is good now, so neither the load nor
  // the save may touch the backup.
  SettingsLists again;

  SettingsSession againSession;
  store->LoadSettings(again, againSession);
  EXPECT_EQ(Dump(again.attachmentKeywords), std::vector<std::string>{"k"});
  EXPECT_TRUE(store->SaveSettings(again, againSession).notice.empty());
  EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), old);
}

// The dialog says why it shows nothing of a file too large to read, and its
// save keeps that file first, as it keeps any file it could not read.
TEST_F(SettingsFileTest, AFileOverTheSizeLimitIsNotReadAndSaysWhy) {
  WriteBytes(SettingsPath(), "<config_root/>");
  // 1 << 30 bytes is 1 GiB, far beyond the 64 MB that the error text names.
  test::Lengthen(SettingsPath(), std::uint64_t{1} << 30);
  const SettingsLoadResult result = store->LoadSettings(lists, listsSession);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("64 MB"), std::string::npos) << result.errors[0];
  // Without this mark a save of the empty lists would replace a file whose content the user never
  // saw.
  EXPECT_TRUE(listsSession.keepOldFile);
}

TEST_F(SettingsFileTest, AnUnparseableFileThatCannotBeKeptIsNotReplaced) {
  // Every backup name is longer than a file name may be, while the settings
  // file's own name still fits.
  const std::string settingsPath = temp.Ansi() + std::string(250, 'p') + ".xml";
  const std::string old = "not xml";
  WriteBytes(settingsPath, old);
  // If the long name could not even be written, there is no old file to protect and the test has
  // no subject.
  if (ReadBytes(settingsPath) != old) GTEST_SKIP() << "this system refuses the long name itself";
  // Calls the functions beneath the store directly, because they take the path of the settings
  // file as an argument.
  LoadSettingsFile(temp.Ansi(), mailBox, settingsPath, lists, listsSession);

  // The failed backup has to end the save before the old file is replaced, otherwise its content
  // would be lost.
  EXPECT_THROW(SaveSettingsFile(settingsPath, lists, listsSession), Error);
  EXPECT_EQ(ReadBytes(settingsPath), old);
}

// The backup is never written over an existing one: it may be the user's
// only good copy, as when an emptied settings file follows a good backup.
TEST_F(SettingsFileTest, TheOldFileIsKeptUnderTheFirstFreeBackupName) {
  // The names taken beforehand and the one that must be chosen. In the last case ".bak" is a
  // folder and ".1.bak" a file; both count as taken, so the copy goes to ".2.bak".
  const struct {
    const char* label;
    std::vector<std::string> takenFiles;
    std::vector<std::string> takenFolders;
    std::string expected;
  } cases[] = {
      {"no backup yet", {}, {}, ".bak"},
      {"a good backup", {".bak"}, {}, ".1.bak"},
      {"a folder and a backup", {".1.bak"}, {".bak"}, ".2.bak"},
  };
  const std::string good = "<config_root><config_group_of_attachfile><keyword_of_attachfile>k"
                           "</keyword_of_attachfile></config_group_of_attachfile></config_root>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts from an empty folder, so that no backup of an earlier case takes a name. The box
    // folder is the mailbox and has to be made again.
    std::filesystem::remove_all(temp.Path());
    std::filesystem::create_directories(temp.Path() / "box");
    for (const std::string& name : c.takenFiles) WriteBytes(SettingsPath() + name, good);
    for (const std::string& name : c.takenFolders) std::filesystem::create_directory(FsPathOf(SettingsPath() + name));
    // An empty file is not well-formed XML, so the save has to keep it like any other file it
    // could not parse.
    WriteBytes(SettingsPath(), "");
    SettingsLists showing;
    SettingsSession showingSession;
    store->LoadSettings(showing, showingSession);

    const std::string notice = store->SaveSettings(showing, showingSession).notice;
    // The user is told the full path of the copy, as its name is not the same every time.
    EXPECT_NE(notice.find(SettingsPath() + c.expected), std::string::npos) << AnsiToUtf8(notice);
    EXPECT_EQ(ReadBytes(SettingsPath() + c.expected), "");
    // What was there before must be untouched, both the good backups and the folders.
    for (const std::string& name : c.takenFiles) EXPECT_EQ(ReadBytes(SettingsPath() + name), good) << name;
    for (const std::string& name : c.takenFolders) {
      EXPECT_TRUE(std::filesystem::is_directory(FsPathOf(SettingsPath() + name))) << name;
    }
  }
}

// The file of each save, loaded and saved again, without edits in between.
std::vector<std::string> SavesInARow(const SettingsStore& store, const std::string& path, int count) {
  std::vector<std::string> saves;
  for (int i = 0; i < count; ++i) {
    // New lists and a new session in each round, as if the dialog were closed and opened again;
    // nothing may pass from one round to the next except through the file.
    SettingsLists showing;
    SettingsSession showingSession;
    store.LoadSettings(showing, showingSession);
    store.SaveSettings(showing, showingSession);
    saves.push_back(ReadBytes(path));
  }
  return saves;
}

// The first save may tidy up the file, for instance join groups or replace bad bytes. From then on
// a save without edits has to be a fixed point, or the file would drift every time the dialog is
// confirmed.
TEST_F(SettingsFileTest, ASecondSaveWithoutEditsWritesTheSameBytes) {
  AddSignature("$$$00001Work.txt", "  Work\n\nline");
  AddSignature("$$$00002Work.txt", "");
  // The string is split after the second byte because the digit 1 would otherwise be read as part
  // of the hex escape.
  AddSignature("$$$1234\x88\x9F" "1.txt", "cut\r\n");
  const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  // Inputs that a save has to change in some way: groups to join, signs without a signature, bytes
  // that are no Shift_JIS, and content that cannot be parsed.
  const struct {
    const char* label;
    std::string file;
  } cases[] = {
      {"no file", ""},
      {"domains, also under the other names",
       "<config_root><config_group_of_sign><sign name=\"Work\">x<domain>a.example</domain></sign>"
       "<sign name=\"?1\"><domain>b.example</domain></sign><sign name=\"Gone\" k=\"v\">g<domain>g.example"
       "</domain><x>y</x></sign></config_group_of_sign></config_root>"},
      {"repeated groups under another root",
       "<settings><config_group_of_attachfile><keyword_of_attachfile>k1</keyword_of_attachfile>"
       "</config_group_of_attachfile><config_group_of_attachfile><keyword_of_attachfile> k&amp;2 "
       "</keyword_of_attachfile></config_group_of_attachfile><config_group_of_custmized><keyword_of_custmized>"
       "<message_of_custmized/></keyword_of_custmized></config_group_of_custmized></settings>"},
      {"invalid bytes",
       head + "<config_root><config_group_of_attachfile><keyword_of_attachfile>\x81<</keyword_of_attachfile>"
              "<keyword_of_attachfile>\xE3\x81\x82</keyword_of_attachfile></config_group_of_attachfile>"
              "</config_root>"},
      {"not well-formed", "<config_root><config_group_of_attachfile>"},
      {"a sign under the root", "<config_root><sign name=\"Work\"><domain>a.example</domain></sign></config_root>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes the file of the case before, so that "no file" really begins without one.
    std::filesystem::remove(temp.Path() / "Postwarden.xml");
    if (!c.file.empty()) WriteBytes(SettingsPath(), c.file);
    const std::vector<std::string> saves = SavesInARow(*store, SettingsPath(), 3);
    // Compared with the first save and not with the input, which may differ from it.
    EXPECT_EQ(saves[1], saves[0]);
    EXPECT_EQ(saves[2], saves[0]);
  }
}

// A display name that the 8-byte prefix cuts inside a double-byte character
// ("$$$1234" and 亜, whose trail byte 0x9F is left) does not survive the way
// through UTF-16 as it was: its stored element must still be found again.
TEST_F(SettingsFileTest, ANameCutInsideACharacterTakesItsStoredSign) {
  AddSignature("$$$1234\x88\x9F" "1.txt", "Taro\n");
  store->LoadSettings(lists, listsSession);
  ASSERT_EQ(lists.signatures.RootCount(), 1u);
  // "$$$1234" and the lead byte make up the eight bytes that are cut off. The trail byte and the 1
  // remain as the shown name.
  EXPECT_EQ(lists.signatures.Root(0)->Text(), "\x9F" "1");
  lists.signatures.AddChild(*lists.signatures.Root(0), "a.example", kImageDomain);
  store->SaveSettings(lists, listsSession);

  const std::vector<std::string> saves = SavesInARow(*store, SettingsPath(), 3);
  EXPECT_EQ(saves[0], ReadBytes(SettingsPath()));
  EXPECT_EQ(saves[1], saves[0]);
  EXPECT_EQ(saves[2], saves[0]);
  const xml::NodePtr root = SavedRoot();
  ASSERT_TRUE(root);
  // If the name were not recognised, the stored sign would be carried along as untaken beside a
  // newly written one, and there would be two.
  EXPECT_EQ(saved->ElementsByTagName(u"sign").size(), 1u);
  store->LoadSettings(lists, listsSession);
  EXPECT_EQ(Dump(lists.signatures), std::vector<std::string>{"\x9F" "1 [a.example]"});
}

TEST_F(SettingsFileTest, SignaturesOfOneNameKeepTheirDomainsOnceAcrossSaves) {
  AddSignature("$$$00001Work.txt", "one\n");
  AddSignature("$$$00002Work.txt", "two\n");
  store->LoadSettings(lists, listsSession);
  // Only the first of the two signatures gets the domain here. After the save both have it, as
  // domains belong to the name.
  lists.signatures.AddChild(*lists.signatures.Root(0), "a.example", kImageDomain);
  store->SaveSettings(lists, listsSession);

  // Both signs are written with the domain. A load that joined them without removing repeats would
  // give each signature two copies, then four, and the file would grow with every save.
  const std::vector<std::string> saves = SavesInARow(*store, SettingsPath(), 4);
  for (const std::string& bytes : saves) EXPECT_EQ(bytes, saves[0]);
  store->LoadSettings(lists, listsSession);
  EXPECT_EQ(Dump(lists.signatures), (std::vector<std::string>{"Work [a.example]", "Work [a.example]"}));

  // Repeats inside the file are taken once as well.
  WriteBytes(SettingsPath(),
             "<config_root><config_group_of_sign><sign name=\"Work\"><domain>a.example</domain>"
             "<domain>b.example</domain><domain>a.example</domain></sign>"
             "<sign name=\"Work\"><domain>b.example</domain></sign></config_group_of_sign></config_root>");
  // The list a, b, a of the first sign and the b of the second become a, b: the first occurrence
  // decides the place.
  store->LoadSettings(lists, listsSession);
  EXPECT_EQ(Dump(lists.signatures),
            (std::vector<std::string>{"Work [a.example,b.example]", "Work [a.example,b.example]"}));
}

// Bad bytes cost a character, not the file: the rest loads, the user is told,
// and the first save keeps the original.
TEST_F(SettingsFileTest, AFileWithInvalidBytesLoadsWithAWarningAndIsKept) {
  // The byte 0x81 begins a double-byte character, but the '<' after it cannot end one. The reader
  // has to replace just that byte and still see the closing tag.
  const std::string old = std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>") +
                          "<config_group_of_attachfile><keyword_of_attachfile>a\x81</keyword_of_attachfile>"
                          "<keyword_of_attachfile>b</keyword_of_attachfile></config_group_of_attachfile>"
                          "<config_group_of_custmized><keyword_of_custmized>\xE7\xB5\x90\xE5\xA9\x9A"
                          "<message_of_custmized>m</message_of_custmized></keyword_of_custmized>"
                          "</config_group_of_custmized></config_root>";
  WriteBytes(SettingsPath(), old);
  const SettingsLoadResult loaded = store->LoadSettings(lists, listsSession);
  EXPECT_TRUE(loaded.errors.empty());
  // Both the attachment keyword and the feeling keyword hold bad bytes, yet there is one warning
  // for the whole file.
  ASSERT_EQ(loaded.warnings.size(), 1u);
  EXPECT_EQ(Dump(lists.attachmentKeywords), (std::vector<std::string>{"a?", "b"}));
  ASSERT_EQ(lists.feelingKeywords.RootCount(), 1u);

  EXPECT_FALSE(store->SaveSettings(lists, listsSession).notice.empty());
  EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), old);
  // The saved file has plain '?' characters in place of the bad bytes, so later loads find nothing
  // to warn about or to keep.
  const std::vector<std::string> saves = SavesInARow(*store, SettingsPath(), 2);
  EXPECT_EQ(saves[0], saves[1]);
  EXPECT_FALSE(std::filesystem::exists(FsPathOf(SettingsPath() + ".1.bak"))) << "a clean file needs no backup";
}

// Elements that the checks read but the settings dialog does not would be
// gone after the first save: the file is kept first.
TEST_F(SettingsFileTest, AFileHoldingWhatTheSaveDropsIsKeptFirst) {
  AddSignature("$$$00001Work.txt", "Work\n");
  // A case with kept set to true has content that the checks or the dialog would read differently
  // after a save. The last case shows the limit: an element that neither of them reads is no
  // reason for a copy.
  const struct {
    const char* label;
    std::string groups;
    bool kept;
  } cases[] = {
      {"a sign under the root", "<sign name=\"Work\"><domain>a.example</domain></sign>", true},
      {"an attachment keyword under the root", "<keyword_of_attachfile>k</keyword_of_attachfile>", true},
      {"a sign in a group inside another element",
       "<x><config_group_of_sign><sign name=\"Work\"/></config_group_of_sign></x>", true},
      {"a feeling keyword whose text follows a comment",
       "<config_group_of_custmized><keyword_of_custmized><!-- c -->k<message_of_custmized>m"
       "</message_of_custmized></keyword_of_custmized></config_group_of_custmized>",
       true},
      {"an attachment keyword with a sub-element",
       "<config_group_of_attachfile><keyword_of_attachfile>a<b/>c</keyword_of_attachfile>"
       "</config_group_of_attachfile>",
       true},
      {"a domain behind a comment",
       "<config_group_of_sign><sign name=\"Work\"><domain><!-- c -->a.example</domain></sign>"
       "</config_group_of_sign>",
       true},
      {"only what the dialog reads",
       "<config_group_of_sign><sign name=\"Work\">Work&#13;\n<domain>a.example</domain></sign>"
       "<sign name=\"Gone\"><domain>g.example</domain></sign></config_group_of_sign>"
       "<config_group_of_attachfile><keyword_of_attachfile>k</keyword_of_attachfile>"
       "</config_group_of_attachfile><config_group_of_custmized><keyword_of_custmized>f"
       "<message_of_custmized>m</message_of_custmized></keyword_of_custmized></config_group_of_custmized>"
       "<note>not read by anyone</note>",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The copy of an earlier case would otherwise take the name and be mistaken for the one of
    // this case.
    std::filesystem::remove(FsPathOf(SettingsPath() + ".bak"));
    const std::string old = "<config_root>" + c.groups + "</config_root>";
    WriteBytes(SettingsPath(), old);
    SettingsLists showing;
    SettingsSession showingSession;
    store->LoadSettings(showing, showingSession);
    EXPECT_EQ(store->SaveSettings(showing, showingSession).notice.empty(), !c.kept);
    // ReadBytes gives an empty string for a file that is not there, so "" stands for no copy.
    EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), c.kept ? old : "");
  }
}

// One step of writing fails, as a full disk, a failing disk or a virus
// scanner holding the file would make it fail.
struct InjectedFault {
  files::WriteStep step;
  std::string pathSuffix;  // the file whose step fails: the settings file or its backup
  int code;
  // Lets a test see that the chosen step was really reached. Assigning a new fault without this
  // value sets it back to 0.
  int hits = 0;
} injected;

// Called for the steps of a file write. A result of 0 lets the step go on; another value makes it
// fail with that system error code. The suffix ".xml" matches the settings file but not its
// backup, whose path ends in ".xml.bak", so a fault hits one of the two writes.
int FailInjectedStep(files::WriteStep step, const std::string& path) {
  if (step != injected.step || !path.ends_with(injected.pathSuffix)) return 0;
  ++injected.hits;
  return injected.code;
}

// Sets the hook for a block and removes it when the block is left, also by an exception, so that
// no later save or test meets the fault.
struct FaultHookScope {
  FaultHookScope() { files::SetFaultHook(&FailInjectedStep); }
  ~FaultHookScope() { files::SetFaultHook(nullptr); }
};

#ifdef _WIN32
// The same four kinds of failure as codes of the running system, which lets one table of cases
// serve both platforms.
const int kNoAccess = ERROR_ACCESS_DENIED, kDiskFull = ERROR_DISK_FULL, kDeviceFault = ERROR_WRITE_FAULT,
          kFileBusy = ERROR_SHARING_VIOLATION;
// Converts the system's message to the ANSI code page, the encoding in which an Error carries its
// text.
std::string SystemText(int code) { return Utf16ToAnsi(com::SystemMessage(static_cast<DWORD>(code))); }
#else
const int kNoAccess = EACCES, kDiskFull = ENOSPC, kDeviceFault = EIO, kFileBusy = EBUSY;
std::string SystemText(int code) { return Utf8ToAnsi(std::strerror(code)); }
#endif

// The names directly inside the folder. They are sorted because a directory iterator promises no
// order and two listings are compared.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(pw::test::AnsiPath(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SettingsFileTest, AFailingStepOfTheSaveKeepsTheOldFileLeavesNothingAndSaysWhy) {
  const std::string good = "<config_root><config_group_of_attachfile><keyword_of_attachfile>old"
                           "</keyword_of_attachfile></config_group_of_attachfile></config_root>";
  // A file that is kept beside itself before the first save replaces it.
  const std::string broken = "<config_root><config_group_of_attachfile>";
  using files::WriteStep;
  const struct {
    const char* label;
    WriteStep step;
    const char* pathSuffix;
    int code;
  } cases[] = {
      {"the temporary file cannot be created", WriteStep::Create, ".xml", kNoAccess},
      {"the disk fills half-way through the write", WriteStep::Write, ".xml", kDiskFull},
      {"the flush fails", WriteStep::Flush, ".xml", kDeviceFault},
      {"the replace fails", WriteStep::Replace, ".xml", kFileBusy},
      {"the backup cannot be created", WriteStep::Create, ".bak", kNoAccess},
      {"the disk fills half-way through the backup", WriteStep::Write, ".bak", kDiskFull},
      {"the backup's flush fails", WriteStep::Flush, ".bak", kDeviceFault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A backup is written only when the old file must be kept, so the cases that break the backup
    // have to start from the file that does not parse.
    const bool backup = std::string(c.pathSuffix) == ".bak";
    const std::string old = backup ? broken : good;
    std::filesystem::remove_all(temp.Path());
    std::filesystem::create_directories(temp.Path() / "box");
    WriteBytes(SettingsPath(), old);
    // Taken before the load, so that a leftover temporary file or a half-written backup shows as a
    // difference afterwards.
    const std::vector<std::string> before = FolderEntries(temp.Path());
    SettingsLists showing;
    SettingsSession showingSession;
    store->LoadSettings(showing, showingSession);
    showing.attachmentKeywords.AddRoot(std::string(4000, 'n'), kImageAttachKeyword);

    // Also puts the hit counter back to 0 for this case.
    injected = {c.step, c.pathSuffix, c.code};
    {
      // The scope closes before the second save below, which has to run without the fault.
      FaultHookScope hook;
      try {
        store->SaveSettings(showing, showingSession);
        ADD_FAILURE() << "the save succeeded";
      } catch (const Error& e) {
        // What the settings dialog shows: the file and the system's reason.
        const std::string text = e.what();
        const std::string reason = SystemText(c.code);
        EXPECT_FALSE(reason.empty());
        // The message must name the file that failed, the backup's path when the backup failed,
        // followed by the system's own reason.
        EXPECT_NE(text.find(Utf8ToAnsi("ファイル \"") + SettingsPath() + (backup ? ".bak" : "") +
                            Utf8ToAnsi("\" を保存できません。") + reason),
                  std::string::npos)
            << AnsiToUtf8(text);
      }
    }
    // Exactly one hit: the step was reached, and the save gave up instead of trying again.
    EXPECT_EQ(injected.hits, 1);
    EXPECT_EQ(ReadBytes(SettingsPath()), old);
    EXPECT_EQ(FolderEntries(temp.Path()), before);

    // Nothing of the showing was lost: the next save goes through, keeping
    // the old file first where it had to.
    EXPECT_EQ(store->SaveSettings(showing, showingSession).notice.empty(), !backup);
    EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), backup ? old : "");
    SettingsLists reloaded;
    SettingsSession reloadedSession;
    store->LoadSettings(reloaded, reloadedSession);
    // The good file held one keyword and the edit added one, which makes 2. From the broken file
    // nothing was read, so only the added one is there.
    EXPECT_EQ(reloaded.attachmentKeywords.RootCount(), backup ? 1u : 2u);
  }
}

// A tree built in memory has no depth limit: keeping an untaken element and
// writing it back must survive any nesting.
TEST_F(SettingsFileTest, KeepingAndWritingBackSurviveAnyDepth) {
  // Deep enough that code calling itself once per level would run out of stack.
  constexpr int kDepth = 100000;
  std::unique_ptr<xml::Document> source = xml::Document::Create();
  xml::NodePtr sign = source->CreateElement(u"sign");
  source->AppendChild(sign);
  xml::NodePtr deepest = sign;
  // Starts at 1 because the sign element is the first level: one sign and 99,999 x elements make
  // kDepth.
  for (int i = 1; i < kDepth; ++i) {
    xml::NodePtr child = source->CreateElement(u"x");
    deepest->AppendChild(child);
    deepest = child;
  }
  xml::NodePtr domain = source->CreateElement(u"domain");
  deepest->AppendChild(domain);
  domain->AppendChild(source->CreateTextNode(u"deep"));

  KeptXml kept = KeepElement(*sign);
  // The kept form is a flat list. Each of the kDepth + 1 elements, the domain included, takes an
  // entry where it opens and one where it closes, and the text takes one: 2 * 100,001 + 1 =
  // 200,003.
  EXPECT_EQ(kept.size(), 2u * (kDepth + 1) + 1);
  std::unique_ptr<xml::Document> target = xml::Document::Create();
  xml::NodePtr group = target->CreateElement(u"config_group_of_sign");
  target->AppendChild(group);
  AppendKept(*target, *group, kept);
  // The written elements must stand without the kept list they were made from.
  kept.clear();
  // Comparing the serialized texts covers all levels at once: the target must be the source with
  // the group's tags around it.
  EXPECT_EQ(xml::Serialize(*target), u"<config_group_of_sign>" + xml::Serialize(*source) + u"</config_group_of_sign>");
  EXPECT_EQ(target->ElementsByTagName(u"domain").size(), 1u);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
// The root element is left open on purpose: a test appends the element it is about and then the
// closing tag.
constexpr char kGroups[] =
    "<config_root><config_group_of_sign/><config_group_of_attachfile><keyword_of_attachfile>k</keyword_of_attachfile>"
    "</config_group_of_attachfile><config_group_of_custmized/>";

// The file's scope element after one showing that applies `edit` and saves.
std::string SaveWith(const SettingsStore& store, const std::string& path, void (*edit)(KeywordScopeSettings&)) {
  SettingsLists showing;
  SettingsSession showingSession;
  store.LoadSettings(showing, showingSession);
  edit(showing.scope);
  store.SaveSettings(showing, showingSession);
  return ReadBytes(path);
}

TEST_F(SettingsFileTest, AFileWithoutTheScopeElementLoadsAllOffAndStaysWithoutIt) {
  const std::string file = std::string(kHead) + kGroups + "</config_root>";
  WriteBytes(SettingsPath(), file);
  store->LoadSettings(lists, listsSession);
  EXPECT_FALSE(lists.scope.switches.attachment.Any());
  EXPECT_FALSE(lists.scope.switches.feeling.Any());
  // An absent element is distinct from one whose switches are all off; the save uses that to leave
  // the file without it.
  EXPECT_FALSE(lists.scope.element);
  EXPECT_EQ(SavesInARow(*store, SettingsPath(), 2), (std::vector<std::string>{file, file}));

  // A switch turned on brings the element, after the groups, with all four.
  EXPECT_EQ(SaveWith(*store, SettingsPath(), [](KeywordScopeSettings& s) { s.switches.feeling.quotes = true; }),
            std::string(kHead) + kGroups +
                "<config_of_keyword_scope skip_quote_of_attachfile=\"0\" skip_sign_of_attachfile=\"0\" "
                "skip_quote_of_custmized=\"1\" skip_sign_of_custmized=\"0\"/></config_root>");
}

TEST_F(SettingsFileTest, TheScopeElementIsWrittenBackAsReadWithOnlyTheChangedSwitches) {
  // Has attributes and a child the program does not know, a value that is neither "0" nor "1", and
  // no skip_sign_of_attachfile.
  const std::string element =
      "<config_of_keyword_scope mine=\"a\" skip_sign_of_custmized=\"1\" skip_quote_of_attachfile=\"yes\" "
      "other=\"b\"><note>kept &amp; here</note></config_of_keyword_scope>";
  const std::string file = std::string(kHead) + kGroups + element + "</config_root>";
  WriteBytes(SettingsPath(), file);
  store->LoadSettings(lists, listsSession);
  EXPECT_FALSE(lists.scope.switches.attachment.quotes) << "only \"1\" is on";
  EXPECT_FALSE(lists.scope.switches.attachment.signature);
  EXPECT_FALSE(lists.scope.switches.feeling.quotes);
  EXPECT_TRUE(lists.scope.switches.feeling.signature);
  // As no switch was edited, even the odd value "yes" has to come back byte for byte.
  EXPECT_EQ(SavesInARow(*store, SettingsPath(), 2), (std::vector<std::string>{file, file}));

  // Three switches change. Attributes that exist get the new value in their place, so "yes"
  // becomes "1", and the missing one is added after the last. The unknown attributes and the note
  // stay.
  EXPECT_EQ(SaveWith(*store, SettingsPath(),
                     [](KeywordScopeSettings& s) {
                       s.switches.attachment.quotes = true;
                       s.switches.attachment.signature = true;
                       s.switches.feeling.signature = false;
                     }),
            std::string(kHead) + kGroups +
                "<config_of_keyword_scope mine=\"a\" skip_sign_of_custmized=\"0\" skip_quote_of_attachfile=\"1\" "
                "other=\"b\" skip_sign_of_attachfile=\"1\"><note>kept &amp; here</note></config_of_keyword_scope>"
                "</config_root>");

  // What the dialog wrote is what the checks read.
  Checker checker(*store, Prompt());
  // The only k stands in a quoted line, and the switch saved above leaves quotes out. The same
  // letter in a plain line is found.
  checker.SetSource(test::PlainMessage("> k"));
  EXPECT_TRUE(checker.FindAttachment().keywords.empty());
  checker.SetSource(test::PlainMessage("k"));
  EXPECT_EQ(checker.FindAttachment().keywords.size(), 1u);
}

// The recipient element after one showing that applies `edit` and saves.
std::string SaveRecipientsWith(const SettingsStore& store, const std::string& path,
                               const std::function<void(RecipientCheckSettings&)>& edit) {
  SettingsLists showing;
  SettingsSession showingSession;
  store.LoadSettings(showing, showingSession);
  edit(showing.recipients);
  store.SaveSettings(showing, showingSession);
  return ReadBytes(path);
}

std::vector<std::string> RootTexts(const SettingsTree& tree) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < tree.RootCount(); ++i) texts.push_back(tree.Root(i)->Text());
  return texts;
}

// What counts is the value at the time of the save, not that something was touched: a switch
// turned on and off again or the count 10 typed anew must leave the file without the element.
TEST_F(SettingsFileTest, AFileWithoutTheRecipientElementGetsItOnlyOnceSomethingDiffersFromTheDefaults) {
  const std::string file = std::string(kHead) + kGroups + "</config_root>";
  WriteBytes(SettingsPath(), file);
  store->LoadSettings(lists, listsSession);
  EXPECT_EQ(lists.recipients.switches, RecipientSwitches{});
  EXPECT_EQ(lists.recipients.switches.bccThreshold, 10);
  EXPECT_TRUE(lists.recipients.internalDomains.Empty());
  EXPECT_FALSE(lists.recipients.element);

  struct Case {
    const char* what;
    std::function<void(RecipientCheckSettings&)> edit;
    // The whole element as it must appear in the file, directly before the closing tag of the
    // root.
    std::string element;  // empty: none is written
  };
  // Any difference from the defaults writes the complete set of attributes, also the ones still at
  // their default.
  const std::string allOff =
      "confirm_outside_recipients=\"0\" only_several_outside_domains=\"0\" bcc_guard=\"0\" bcc_guard_count=\"10\"";
  const Case cases[] = {
      {"no edit", [](RecipientCheckSettings&) {}, ""},
      {"a switch on and off again",
       [](RecipientCheckSettings& r) {
         r.switches.bccGuard = true;
         r.switches.bccGuard = false;
       },
       ""},
      {"the count typed as it was", [](RecipientCheckSettings& r) { r.switches.bccThreshold = 10; }, ""},
      {"an internal domain", [](RecipientCheckSettings& r) { r.internalDomains.AddRoot("example.co.jp", 3); },
       "<config_of_recipient_check " + allOff + "><internal_domain>example.co.jp</internal_domain>"
       "</config_of_recipient_check>"},
      {"another count", [](RecipientCheckSettings& r) { r.switches.bccThreshold = 999; },
       "<config_of_recipient_check confirm_outside_recipients=\"0\" only_several_outside_domains=\"0\" "
       "bcc_guard=\"0\" bcc_guard_count=\"999\"/>"},
      {"every switch",
       [](RecipientCheckSettings& r) {
         r.switches.confirmOutside = r.switches.onlySeveralDomains = r.switches.bccGuard = true;
         r.internalDomains.AddRoot("*.example.co.jp", 3);
         r.internalDomains.AddRoot("a&b<c", 3);
       },
       "<config_of_recipient_check confirm_outside_recipients=\"1\" only_several_outside_domains=\"1\" "
       "bcc_guard=\"1\" bcc_guard_count=\"10\"><internal_domain>*.example.co.jp</internal_domain>"
       "<internal_domain>a&amp;b&lt;c</internal_domain></config_of_recipient_check>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(SettingsPath(), file);
    const std::string saved = SaveRecipientsWith(*store, SettingsPath(), c.edit);
    EXPECT_EQ(saved, std::string(kHead) + kGroups + c.element + "</config_root>");
    // The new element must be read back as what it says, or the next save without edits would
    // change it.
    EXPECT_EQ(SavesInARow(*store, SettingsPath(), 1), std::vector<std::string>{saved});
  }

  // After the scope element, and read back as written.
  WriteBytes(SettingsPath(), file);
  // Puts the scope element into the file first, so the next save has to find the right place
  // behind it.
  SaveWith(*store, SettingsPath(), [](KeywordScopeSettings& s) { s.switches.attachment.quotes = true; });
  // Index 5 is the case "every switch"; a case inserted before it would change which edit is used
  // here.
  const std::string saved = SaveRecipientsWith(*store, SettingsPath(), cases[5].edit);
  EXPECT_NE(saved.find("skip_sign_of_custmized=\"0\"/><config_of_recipient_check "), std::string::npos) << saved;
  SettingsLists again;
  SettingsSession againSession;
  store->LoadSettings(again, againSession);
  EXPECT_EQ(again.recipients.switches, (RecipientSwitches{true, true, true, 10}));
  EXPECT_EQ(RootTexts(again.recipients.internalDomains), (std::vector<std::string>{"*.example.co.jp", "a&b<c"}));
}

TEST_F(SettingsFileTest, TheRecipientElementIsWrittenBackAsReadButForWhatTheUserChanged) {
  const std::string head = std::string(kHead) + kGroups + "<config_of_keyword_scope skip_sign_of_custmized=\"1\"/>";
  // The value "yes" counts as off, "010" is read as 10, and only_several_outside_domains is
  // missing and so off.
  const std::string open =
      "<config_of_recipient_check mine=\"a\" bcc_guard=\"yes\" bcc_guard_count=\"010\" "
      "confirm_outside_recipients=\"1\">";
  // The domains are divided by other nodes. Their text is joined across a comment and an
  // instruction, so the last one is shown as "hq.example", while the file must keep the nodes.
  const std::string content =
      "<note>kept &amp; here</note><internal_domain>Example.co.jp</internal_domain><!--c-->"
      "<internal_domain>*.sub.example<x/></internal_domain><internal_domain><!-- HQ -->hq.<?p?>example</internal_domain>";
  const std::string file = head + open + content + "</config_of_recipient_check></config_root>";
  WriteBytes(SettingsPath(), file);
  store->LoadSettings(lists, listsSession);
  EXPECT_EQ(lists.recipients.switches, (RecipientSwitches{true, false, false, 10})) << "only \"1\" is on";
  EXPECT_EQ(RootTexts(lists.recipients.internalDomains),
            (std::vector<std::string>{"Example.co.jp", "*.sub.example", "hq.example"}));
  EXPECT_FALSE(listsSession.keepOldFile) << "nothing of the element is lost on a save";
  // The count was read as the number 10, yet "010" must be written back, because the number did
  // not change.
  EXPECT_EQ(SavesInARow(*store, SettingsPath(), 2), (std::vector<std::string>{file, file}));

  struct Case {
    const char* what;
    std::function<void(RecipientCheckSettings&)> edit;
    std::string element;
  };
  // Each edit may alter only its own attribute or domain. The count 5 replaces "010", and a switch
  // that the element lacked is added after the existing attributes.
  const Case cases[] = {
      {"the count", [](RecipientCheckSettings& r) { r.switches.bccThreshold = 5; },
       "<config_of_recipient_check mine=\"a\" bcc_guard=\"yes\" bcc_guard_count=\"5\" "
       "confirm_outside_recipients=\"1\">" + content},
      {"two switches",
       [](RecipientCheckSettings& r) {
         r.switches.bccGuard = true;
         r.switches.confirmOutside = false;
       },
       "<config_of_recipient_check mine=\"a\" bcc_guard=\"1\" bcc_guard_count=\"010\" "
       "confirm_outside_recipients=\"0\">" + content},
      {"a switch the element did not hold", [](RecipientCheckSettings& r) { r.switches.onlySeveralDomains = true; },
       "<config_of_recipient_check mine=\"a\" bcc_guard=\"yes\" bcc_guard_count=\"010\" "
       "confirm_outside_recipients=\"1\" only_several_outside_domains=\"1\">" + content},
      {"one domain deleted, one added",
       [](RecipientCheckSettings& r) {
         // Removes Example.co.jp. The remaining domains are then written together where the first
         // one stood, with their inner nodes and the new one last, and the comment that followed
         // the first domain comes after them.
         r.internalDomains.Delete(r.internalDomains.Root(0));
         r.internalDomains.AddRoot("new.example", 3);
       },
       open + "<note>kept &amp; here</note><internal_domain>*.sub.example<x/></internal_domain>"
              "<internal_domain><!-- HQ -->hq.<?p?>example</internal_domain>"
              "<internal_domain>new.example</internal_domain><!--c-->"},
      {"every domain deleted", [](RecipientCheckSettings& r) { r.internalDomains.Clear(); },
       open + "<note>kept &amp; here</note><!--c-->"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the original file again, so the edits do not add up.
    WriteBytes(SettingsPath(), file);
    EXPECT_EQ(SaveRecipientsWith(*store, SettingsPath(), c.edit),
              head + c.element + "</config_of_recipient_check></config_root>");
  }
}

TEST(BccThresholdTest, OnlyDecimalDigitsFromOneTo999AreACount) {
  // Leading zeros do not count against the range, so thirteen digits can still mean 7. Signs,
  // spaces, letters and digits outside ASCII are refused, and the twenty nines check that a number
  // too large for an int is refused and does not wrap into the range.
  const std::pair<std::u16string, std::optional<int>> cases[] = {
      {u"1", 1},          {u"999", 999},  {u"010", 10},   {u"0000000000007", 7}, {u"0", std::nullopt},
      {u"1000", std::nullopt}, {u"", std::nullopt}, {u" 5", std::nullopt}, {u"+5", std::nullopt},
      {u"-1", std::nullopt}, {u"5a", std::nullopt}, {u"\uFF15", std::nullopt},
      {u"99999999999999999999", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(schema::ParseBccThreshold(text), expected) << Utf16ToUtf8(text);
  }
  // A missing attribute and an unusable one both fall back to the default of 10, so a bad value in
  // the file cannot stop the load.
  EXPECT_EQ(schema::ReadBccThreshold(std::nullopt), 10);
  EXPECT_EQ(schema::ReadBccThreshold(u"abc"), 10);
  EXPECT_EQ(schema::ReadBccThreshold(u"25"), 25);
}

}  // namespace
}  // namespace pw
