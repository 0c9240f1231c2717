/*
 * Drives the settings dialog's model without a window: a mailbox and a settings file are set up,
 * the model is opened over them, commands are executed, and the lists, the messages and the bytes
 * on disk are checked. ScriptedUser stands in for the person at the dialog and records what the
 * model asks and reports. SettingsDialogTest::Show makes and opens a fresh model, so calling it
 * again after Close reads back what was saved. CommandStateTest skips Open and fills the lists by
 * hand, to check a table of button states. Texts go into the model in the ANSI code page and are
 * mostly turned back to UTF-8 for comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SettingsDialogModel.h"
#include "settings_test_support.h"

namespace pw {
namespace {

using pw::test::ReadBytes;
using pw::test::TempFolder;
using pw::test::WriteBytes;

// The sources are UTF-8 while the model works with ANSI strings, so a Japanese literal must pass
// through here before it is typed into the model or compared with its texts.
std::string A(const char* utf8) { return Utf8ToAnsi(utf8); }

// The fixed part of a proposed text; ProposedText puts a number of at least two digits behind it,
// as in 添付確認キーワード01.
const std::string kAttachBase = A("添付確認キーワード");
const std::string kFeelingBase = A("意志確認キーワード");
const std::string kDomainBase = A("ドメイン");
const std::string kMessageBase = A("意志確認メッセージ");

// The dialog's questions answered from scripts, every request recorded.
struct ScriptedUser {
  // nullopt cancels the input dialog; a text confirms it with that text; an
  // empty script confirms the proposal unchanged.
  std::deque<std::optional<std::string>> inputs;
  // Unlike an empty input script, an empty script here answers no, so a test that wants a deletion
  // to go through must queue true.
  std::deque<bool> confirms;
  // The text as the model handed it over, recorded before the answer is applied, so a cancelled
  // input leaves its proposal here too.
  std::vector<std::string> proposals;
  // Filled together with proposals: the same index in both belongs to the same input.
  std::vector<std::string> inputCaptions;
  std::vector<PromptRequest> confirmations;
  std::vector<std::string> errors;

  // The callbacks capture this, so the object must stay at its address and outlive each model that
  // got its services. Assigning a new ScriptedUser to it is fine: the callbacks then see the
  // emptied scripts and records.
  SettingsDialogServices Services() {
    SettingsDialogServices services;
    // The last argument goes both ways: it comes in holding the proposal and goes out holding what
    // was typed. It stays untouched when the script is empty or the input is cancelled.
    services.inputKeyword = [this](const std::string& caption, const std::string&, std::string& text) {
      proposals.push_back(text);
      inputCaptions.push_back(caption);
      if (inputs.empty()) return true;
      const std::optional<std::string> answer = inputs.front();
      inputs.pop_front();
      if (!answer) return false;
      text = *answer;
      return true;
    };
    services.confirm = [this](const PromptRequest& request) {
      confirmations.push_back(request);
      if (confirms.empty()) return false;
      const bool answer = confirms.front();
      confirms.pop_front();
      return answer;
    };
    services.errorBox = [this](const std::string& text) { errors.push_back(text); };
    return services;
  }
};

// Gives each test a model over the store of the mailbox fixture. Signatures and the settings file
// must be in place before Show, because the lists are filled when the model opens.
class SettingsDialogTest : public pw::test::MailboxTest {
 protected:
  // Replaces the model of an earlier call, so references to that one, to its trees and to its
  // nodes are dead afterwards. The scripts and records in user carry over unless the test resets
  // them.
  SettingsDialogModel& Show() {
    model = std::make_unique<SettingsDialogModel>(*store, user.Services());
    model->Open();
    return *model;
  }

  // Looks through the roots only, so the name of a domain is not found. A missing name records a
  // failure and returns null; callers use the result at once, so the signature must exist.
  TreeNode* Signature(const std::string& name) {
    SettingsTree& tree = model->Tree(SettingsPage::Signatures);
    for (std::size_t i = 0; i < tree.RootCount(); ++i) {
      if (tree.Root(i)->Text() == name) return tree.Root(i);
    }
    ADD_FAILURE() << "no signature " << name;
    return nullptr;
  }

  // Declared before model and thus destroyed after it, which keeps the callbacks of the model
  // pointing at a living object.
  ScriptedUser user;
  std::unique_ptr<SettingsDialogModel> model;
};

// The common starting file: Work with two domains, Elsewhere with one, a single attachment
// keyword, and a feeling keyword that already has its message. Some tests compare a saved file
// with it byte for byte, so a change in its layout shows up there. The text of each signature ends
// in CR LF, written as &#13; and a newline.
constexpr char kTwoSignaturesFile[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>"
    "<config_group_of_sign><sign name=\"Work\">old text&#13;\n<domain>work.example</domain>"
    "<domain>partner.example</domain></sign>"
    "<sign name=\"Elsewhere\">another mailbox&#13;\n<domain>else.example</domain></sign></config_group_of_sign>"
    "<config_group_of_attachfile><keyword_of_attachfile>report</keyword_of_attachfile></config_group_of_attachfile>"
    "<config_group_of_custmized><keyword_of_custmized>sorry<message_of_custmized>really?</message_of_custmized>"
    "</keyword_of_custmized></config_group_of_custmized></config_root>";

TEST_F(SettingsDialogTest, OpensOnTheFirstSignatureWithItsTextInThePreviewAndEverythingExpanded) {
  AddSignature("$$$00001Work.txt", "Work line\n");
  AddSignature("$$$00002Home.txt", "Home line\n");
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();

  EXPECT_FALSE(dialog.SavesOnClose());
  EXPECT_TRUE(user.errors.empty());
  EXPECT_EQ(dialog.Page(), SettingsPage::Signatures);
  const SettingsTree& signatures = dialog.Tree(SettingsPage::Signatures);
  ASSERT_EQ(signatures.RootCount(), 2u);
  ASSERT_EQ(signatures.Selected(), signatures.Root(0));
  // Compared through the first root rather than with a fixed text, so the check does not depend on
  // which of the two signatures comes first.
  EXPECT_EQ(dialog.Preview(), signatures.Root(0)->Sign()->Text());
  for (SettingsPage page : {SettingsPage::Signatures, SettingsPage::AttachmentKeywords, SettingsPage::FeelingKeywords}) {
    for (const TreeNode* node : dialog.Tree(page).AllNodes()) EXPECT_TRUE(node->Expanded()) << node->Text();
  }

  TreeNode* work = Signature("Work");
  TreeNode* home = Signature("Home");
  dialog.Select(SettingsPage::Signatures, home);
  EXPECT_EQ(dialog.Preview(), "Home line\r\n");
  // Child(1) is partner.example. A chosen domain shows the text of the signature it belongs to,
  // and that text is the mailbox's "Work line", not the "old text" of the settings file.
  dialog.Select(SettingsPage::Signatures, work->Child(1));
  EXPECT_EQ(dialog.Preview(), "Work line\r\n");
  // Losing the selection does not clear the preview; the last text stays.
  dialog.Select(SettingsPage::Signatures, nullptr);
  EXPECT_EQ(dialog.Preview(), "Work line\r\n");
}

TEST_F(SettingsDialogTest, AMailboxWithoutSignaturesOpensWithAnEmptyPreviewAndNothingToDo) {
  SettingsDialogModel& dialog = Show();
  EXPECT_TRUE(dialog.Tree(SettingsPage::Signatures).Empty());
  EXPECT_EQ(dialog.Preview(), "");
  EXPECT_FALSE(dialog.State(SettingsCommand::AddChild).enabled);
  EXPECT_FALSE(dialog.State(SettingsCommand::Delete).enabled);
  // Execute returns false for a disabled command and does nothing. True means only that the
  // command ran: it is also returned when the user cancels or declines.
  EXPECT_FALSE(dialog.Execute(SettingsCommand::Delete));
  EXPECT_TRUE(user.confirmations.empty());
}

// The last node in tree order that contains the base is the only one looked at. What follows the
// base there is read as a number and raised by one, with at least two digits; when it is no
// number, counting starts again at 01 and earlier nodes are not tried.
TEST(ProposedTextTest, TheLastNodeHoldingTheBaseDecides) {
  const std::string b = kAttachBase;
  const std::string other = A("見積書");
  struct Case {
    std::vector<std::string> keywords;
    std::string expected;
  };
  // "07" then "02" gives 03, so the last counts and not the highest. "05x" after "04" gives 01,
  // not 05. Leading blanks and a sign are accepted, a trailing blank is not. 99999999999 is out of
  // range and gives 01, yet 2147483647 still counts up to 2147483648, so the increment must not
  // overflow 32 bits. With the base twice in a text, the number is sought after the first, where
  // "3", the base and "8" do not make one.
  const Case cases[] = {
      {{}, b + "01"},
      {{b + "01"}, b + "02"},
      {{b + "09"}, b + "10"},
      {{b + "12"}, b + "13"},
      {{b + "07", b + "02"}, b + "03"},
      {{b + "04", other}, b + "05"},
      {{other, "05"}, b + "01"},
      {{b + "04", b + "05x"}, b + "01"},
      {{b}, b + "01"},
      {{"x" + b + "  7"}, b + "08"},
      {{b + "+7"}, b + "08"},
      {{b + "-5"}, b + "-04"},
      {{b + "7 "}, b + "01"},
      {{b + "99999999999"}, b + "01"},
      {{b + "2147483647"}, b + "2147483648"},
      {{b + "3" + b + "8"}, b + "01"},
  };
  for (const Case& c : cases) {
    SettingsTree tree;
    for (const std::string& keyword : c.keywords) tree.AddRoot(keyword, kImageAttachKeyword);
    SCOPED_TRACE(AnsiToUtf8(c.keywords.empty() ? "(none)" : c.keywords.back()));
    // Both sides are turned into UTF-8 so that a mismatch prints as readable text.
    EXPECT_EQ(AnsiToUtf8(ProposedText(tree, b)), AnsiToUtf8(c.expected));
  }
}

TEST_F(SettingsDialogTest, ProposalsCountOverTheWholeTreeOfThePage) {
  AddSignature("$$$00001Work.txt", "Work\n");
  AddSignature("$$$00002Home.txt", "Home\n");
  SettingsDialogModel& dialog = Show();

  dialog.SetPage(SettingsPage::AttachmentKeywords);
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  // The third proposal is 03, but 09 is typed over it; the next Add therefore proposes 10.
  user.inputs = {kAttachBase + "09"};
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));

  // The second domain goes to the last signature, so it is the last in tree order.
  dialog.SetPage(SettingsPage::Signatures);
  SettingsTree& signatures = dialog.Tree(SettingsPage::Signatures);
  dialog.Select(SettingsPage::Signatures, signatures.Root(0));
  EXPECT_TRUE(dialog.Execute(SettingsCommand::AddChild));
  dialog.Select(SettingsPage::Signatures, signatures.Root(1));
  user.inputs = {kDomainBase + "12"};
  EXPECT_TRUE(dialog.Execute(SettingsCommand::AddChild));
  // The new domain goes under the first signature, but the number follows the 12 under the second,
  // so 13 is proposed. Counting only among the children of the selected signature would give 02.
  dialog.Select(SettingsPage::Signatures, signatures.Root(0));
  EXPECT_TRUE(dialog.Execute(SettingsCommand::AddChild));

  dialog.SetPage(SettingsPage::FeelingKeywords);
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  SettingsTree& feelings = dialog.Tree(SettingsPage::FeelingKeywords);
  // The message goes to the second keyword first and then to the first one, which has none. The
  // second proposal is still 02, because the page's whole tree is searched.
  dialog.Select(SettingsPage::FeelingKeywords, feelings.Root(1));
  EXPECT_TRUE(dialog.Execute(SettingsCommand::AddChild));
  dialog.Select(SettingsPage::FeelingKeywords, feelings.Root(0));
  EXPECT_TRUE(dialog.Execute(SettingsCommand::AddChild));

  std::vector<std::string> proposals;
  for (const std::string& proposal : user.proposals) proposals.push_back(AnsiToUtf8(proposal));
  // One entry for each input in the order above: four attachment keywords, three domains, two
  // feeling keywords, two messages. The caption checks below pick the first of each group, at 0,
  // 4, 7 and 9.
  EXPECT_EQ(proposals, (std::vector<std::string>{
                           "添付確認キーワード01", "添付確認キーワード02", "添付確認キーワード03", "添付確認キーワード10",
                           "ドメイン01", "ドメイン02", "ドメイン13",
                           "意志確認キーワード01", "意志確認キーワード02",
                           "意志確認メッセージ01", "意志確認メッセージ02"}));
  EXPECT_EQ(AnsiToUtf8(user.inputCaptions[0]), "添付確認キーワード\r\nの追加(&A)");
  EXPECT_EQ(AnsiToUtf8(user.inputCaptions[4]), "新規ドメインの追加(&A)");
  EXPECT_EQ(AnsiToUtf8(user.inputCaptions[7]), "意志確認キーワード\r\nの追加(&A)");
  EXPECT_EQ(AnsiToUtf8(user.inputCaptions[9]), "意志確認メッセージ\r\nの追加(&N)");
  EXPECT_EQ(feelings.Root(0)->Child(0)->ImageIndex(), kImageMessage);
  EXPECT_EQ(signatures.Root(1)->Child(0)->ImageIndex(), kImageDomain);
  // Root 3 is the keyword added last, with the proposed text ending in 10.
  EXPECT_EQ(dialog.Tree(SettingsPage::AttachmentKeywords).Root(3)->ImageIndex(), kImageAttachKeyword);
  EXPECT_EQ(feelings.Root(1)->ImageIndex(), kImageFeelingKeyword);
}

TEST_F(SettingsDialogTest, AnAddedNodeIsNeverSelectedAndItsParentIsExpanded) {
  AddSignature("$$$00001Work.txt", "Work\n");
  SettingsDialogModel& dialog = Show();
  TreeNode* work = Signature("Work");
  // Collapsed by hand, since opening expands everything and the effect of the command would not
  // show.
  work->SetExpanded(false);
  // The blanks at both ends must survive: a typed text is taken as it is, without trimming.
  user.inputs = {std::string(" ex.example ")};
  EXPECT_TRUE(dialog.Execute(SettingsCommand::AddChild));
  ASSERT_EQ(work->ChildCount(), 1u);
  EXPECT_EQ(work->Child(0)->Text(), " ex.example ");
  EXPECT_TRUE(work->Expanded());
  EXPECT_TRUE(work->Child(0)->Expanded());
  // The selection stays on the signature, so another domain can be added to it straight away.
  EXPECT_EQ(dialog.Tree(SettingsPage::Signatures).Selected(), work);

  dialog.SetPage(SettingsPage::AttachmentKeywords);
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  EXPECT_EQ(dialog.Tree(SettingsPage::AttachmentKeywords).Selected(), nullptr);
}

TEST_F(SettingsDialogTest, CancellingTheInputDialogChangesNothingButEmptyAndRepeatedTextsAreTaken) {
  SettingsDialogModel& dialog = Show();
  dialog.SetPage(SettingsPage::AttachmentKeywords);
  // One answer for each of four adds: the cancelled one leaves no node, the empty text makes one,
  // and the same text twice makes two, which leaves three roots.
  user.inputs = {std::nullopt, std::string(), std::string("same"), std::string("same")};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  const SettingsTree& tree = dialog.Tree(SettingsPage::AttachmentKeywords);
  ASSERT_EQ(tree.RootCount(), 3u);
  EXPECT_EQ(tree.Root(0)->Text(), "");
  EXPECT_EQ(tree.Root(1)->Text(), "same");
  EXPECT_EQ(tree.Root(2)->Text(), "same");
}

// How each command looks for a page and a selection.
struct StateCase {
  SettingsPage page;
  const char* selection;  // a node's text, or "" for none
  // The page's tree is cleared after it was filled. This separates "nothing selected" from
  // "nothing there": on the two keyword pages delete is enabled in the first case and disabled in
  // the second.
  bool emptyTree;
  bool addVisible;
  bool addEnabled;
  bool deleteEnabled;
  // Visible and enabled are told apart because the feeling page keeps this button in view even
  // when it cannot be used, while the attachment and recipient pages do not show it.
  bool childVisible;
  bool childEnabled;
};

// Printed as what it means rather than as raw bytes, which would read the
// struct's uninitialised padding.
void PrintTo(const StateCase& c, std::ostream* out) {
  *out << "page " << static_cast<int>(c.page) << ", selection \"" << c.selection << "\""
       << (c.emptyTree ? ", empty" : "");
}

// Runs each row of the table below against lists built by hand, so no mailbox or settings file
// takes part.
class CommandStateTest : public ::testing::TestWithParam<StateCase> {
 protected:
  // Signature S1 with domain D1, signature S2; keyword K1; feeling F1 with
  // message M1, feeling F2; internal domain I1.
  void Fill(SettingsLists& lists) {
    // A signature root owns its MailboxSignature, which is moved into the tree; domains and
    // keywords are nodes with a text only.
    TreeNode* s1 = lists.signatures.AddRoot("S1", kImageSignature, std::make_unique<MailboxSignature>("one\r\n"));
    lists.signatures.AddChild(*s1, "D1", kImageDomain);
    lists.signatures.AddRoot("S2", kImageSignature, std::make_unique<MailboxSignature>("two\r\n"));
    lists.attachmentKeywords.AddRoot("K1", kImageAttachKeyword);
    TreeNode* f1 = lists.feelingKeywords.AddRoot("F1", kImageFeelingKeyword);
    lists.feelingKeywords.AddChild(*f1, "M1", kImageMessage);
    lists.feelingKeywords.AddRoot("F2", kImageFeelingKeyword);
    lists.recipients.internalDomains.AddRoot("I1", kImageInternalDomain);
  }

  // Returns the first node with this text, at either level; the texts used in Fill are unique.
  // Null comes back when there is none, which Select takes as no selection.
  static TreeNode* Named(SettingsTree& tree, const std::string& text) {
    for (TreeNode* node : tree.AllNodes()) {
      if (node->Text() == text) return node;
    }
    return nullptr;
  }

  // Where every command was disabled: a message selected disables both
  // adds, a signature page without selection the delete.
  static void DisableAll(SettingsDialogModel& dialog) {
    // No single selection disables all three commands, so it takes two steps: M1 on the feeling
    // page for both adds, then the signature page without a selection for delete.
    dialog.SetPage(SettingsPage::FeelingKeywords);
    dialog.Select(SettingsPage::FeelingKeywords, Named(dialog.Tree(SettingsPage::FeelingKeywords), "M1"));
    // A failed ASSERT leaves only this function, and the test goes on with its row.
    ASSERT_FALSE(dialog.State(SettingsCommand::Add).enabled);
    dialog.SetPage(SettingsPage::Signatures);
    // The signature selection is put back afterwards. The feeling page keeps M1 selected, which
    // does not matter because the test sets the selection of its own page itself.
    TreeNode* selected = dialog.Tree(SettingsPage::Signatures).Selected();
    dialog.Select(SettingsPage::Signatures, nullptr);
    ASSERT_FALSE(dialog.State(SettingsCommand::Delete).enabled);
    dialog.Select(SettingsPage::Signatures, selected);
  }
};

TEST_P(CommandStateTest, FollowsThePageAndTheSelectedNode) {
  const StateCase& c = GetParam();
  SettingsStore store("", "");
  ScriptedUser user;
  // What the commands showed before makes no difference.
  for (const bool startDisabled : {false, true}) {
    SCOPED_TRACE(startDisabled ? "every command disabled before" : "every command enabled before");
    SettingsDialogModel dialog(store, user.Services());
    // Open is not called here; the lists hold just what Fill puts into them.
    Fill(dialog.Lists());
    if (startDisabled) DisableAll(dialog);
    SettingsTree& tree = dialog.Tree(c.page);
    if (c.emptyTree) tree.Clear();
    dialog.SetPage(c.page);
    // The page and its selection are set after the tree may have been cleared, so the states read
    // below belong to the final tree.
    dialog.Select(c.page, *c.selection != '\0' ? Named(tree, c.selection) : nullptr);

    const CommandState add = dialog.State(SettingsCommand::Add);
    const CommandState del = dialog.State(SettingsCommand::Delete);
    const CommandState child = dialog.State(SettingsCommand::AddChild);
    EXPECT_EQ(add.visible, c.addVisible);
    EXPECT_EQ(add.enabled, c.addEnabled);
    EXPECT_TRUE(del.visible);
    EXPECT_EQ(del.enabled, c.deleteEnabled);
    EXPECT_EQ(child.visible, c.childVisible);
    EXPECT_EQ(child.enabled, c.childEnabled);
  }
}

using P = SettingsPage;
// The values after the selection are emptyTree, add visible and enabled, delete enabled, child
// visible and enabled. Signatures cannot be added or deleted here: a signature takes domains, and
// only a domain can be deleted. F1 already has its message, so only F2 can take one, and M1 blocks
// both adds. Without a selection, delete is enabled on a filled keyword page but not on the
// recipient page.
INSTANTIATE_TEST_SUITE_P(
    Pages, CommandStateTest,
    ::testing::Values(
        StateCase{P::Signatures, "", false, false, false, false, false, false},
        StateCase{P::Signatures, "S2", false, false, false, false, true, true},
        StateCase{P::Signatures, "S1", false, false, false, false, true, true},
        StateCase{P::Signatures, "D1", false, false, false, true, false, false},
        StateCase{P::Signatures, "", true, false, false, false, false, false},
        StateCase{P::AttachmentKeywords, "", false, true, true, true, false, false},
        StateCase{P::AttachmentKeywords, "K1", false, true, true, true, false, false},
        StateCase{P::AttachmentKeywords, "", true, true, true, false, false, false},
        StateCase{P::FeelingKeywords, "", false, true, true, true, true, false},
        StateCase{P::FeelingKeywords, "F1", false, true, true, true, true, false},
        StateCase{P::FeelingKeywords, "F2", false, true, true, true, true, true},
        StateCase{P::FeelingKeywords, "M1", false, true, false, true, true, false},
        StateCase{P::FeelingKeywords, "", true, true, true, false, true, false},
        StateCase{P::Recipients, "", false, true, true, false, false, false},
        StateCase{P::Recipients, "I1", false, true, true, true, false, false},
        StateCase{P::Recipients, "", true, true, true, false, false, false}));

TEST_F(SettingsDialogTest, AFeelingKeywordWithAMessageCannotGetASecondOne) {
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();
  dialog.SetPage(SettingsPage::FeelingKeywords);
  SettingsTree& feelings = dialog.Tree(SettingsPage::FeelingKeywords);
  dialog.Select(SettingsPage::FeelingKeywords, feelings.Root(0));
  EXPECT_FALSE(dialog.Execute(SettingsCommand::AddChild));
  // The command is turned away before the input dialog opens, so the user never types a text that
  // would then be dropped.
  EXPECT_TRUE(user.proposals.empty());
  EXPECT_EQ(feelings.Root(0)->ChildCount(), 1u);
}

TEST_F(SettingsDialogTest, DeleteAsksFirstAndTakesTheChildrenWithTheNode) {
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();
  dialog.SetPage(SettingsPage::FeelingKeywords);
  SettingsTree& feelings = dialog.Tree(SettingsPage::FeelingKeywords);
  dialog.Select(SettingsPage::FeelingKeywords, feelings.Root(0));

  user.confirms = {false};
  // True although the user said no: the command ran, and the unchanged root count below shows that
  // nothing was removed.
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Delete));
  ASSERT_EQ(user.confirmations.size(), 1u);
  // This refers to an element of the vector, which the next question may reallocate, so it must
  // not be used after the second delete.
  const PromptRequest& asked = user.confirmations[0];
  EXPECT_EQ(AnsiToUtf8(asked.title), "確認");
  EXPECT_EQ(AnsiToUtf8(asked.text), "削除してよろしいですか？");
  EXPECT_EQ(AnsiToUtf8(asked.yesCaption), "はい(&Y)");
  EXPECT_EQ(AnsiToUtf8(asked.noCaption), "いいえ(&N)");
  EXPECT_TRUE(asked.question);
  EXPECT_EQ(feelings.RootCount(), 1u);

  user.confirms = {true};
  // The declined question left the keyword selected, so the command can be repeated without a new
  // Select. The message below the keyword goes with it, which is why the tree ends up empty.
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Delete));
  EXPECT_TRUE(feelings.Empty());
  EXPECT_EQ(feelings.Selected(), nullptr);
}

TEST_F(SettingsDialogTest, DeleteWithNothingSelectedDeletesNothing) {
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();
  dialog.SetPage(SettingsPage::AttachmentKeywords);
  // A yes is queued so that the surviving keyword cannot be explained by a declined question.
  // Delete is enabled here because the tree is not empty, and the command returns true without a
  // node to remove.
  user.confirms = {true};
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Delete));
  EXPECT_EQ(dialog.Tree(SettingsPage::AttachmentKeywords).RootCount(), 1u);
}

TEST_F(SettingsDialogTest, AnErrorInACommandIsReportedAndTheDialogGoesOn) {
  // Only the input callback is replaced in this copy; errorBox still writes into user, where the
  // message is checked.
  SettingsDialogServices services = user.Services();
  services.inputKeyword = [](const std::string&, const std::string&, std::string&) -> bool {
    // The exception must not leave Execute: its text goes to the error box unchanged, no node is
    // added, and the dialog can still be closed.
    throw Error("input failed");
  };
  SettingsDialogModel dialog(*store, services);
  dialog.Open();
  dialog.SetPage(SettingsPage::AttachmentKeywords);
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  EXPECT_EQ(user.errors, std::vector<std::string>{"input failed"});
  EXPECT_TRUE(dialog.Tree(SettingsPage::AttachmentKeywords).Empty());
  EXPECT_TRUE(dialog.Close(false));
}

TEST_F(SettingsDialogTest, CancelAfterEditsLeavesTheFileByteForByte) {
  AddSignature("$$$00001Work.txt", "Work\n");
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();
  dialog.SetPage(SettingsPage::AttachmentKeywords);
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  dialog.SetPage(SettingsPage::Signatures);
  // Child 0 is the domain work.example, the kind of node on this page that can be deleted. One
  // list has then grown and another has shrunk before Cancel.
  dialog.Select(SettingsPage::Signatures, Signature("Work")->Child(0));
  user.confirms = {true};
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Delete));

  EXPECT_TRUE(dialog.Close(false));
  EXPECT_FALSE(dialog.SavesOnClose());
  EXPECT_EQ(ReadBytes(SettingsPath()), kTwoSignaturesFile);
}

// Each keyword page's check boxes stand for its own check's switches; OK
// stores them with the lists, Cancel drops them.
TEST_F(SettingsDialogTest, TheScopeCheckBoxesAreSavedOnOkAndDroppedOnCancel) {
  std::string file = kTwoSignaturesFile;
  // Placed just before the closing root tag, with one of the four switches on, so the loop below
  // can tell the pages and the switches apart.
  file.insert(file.find("</config_root>"), "<config_of_keyword_scope skip_sign_of_custmized=\"1\"/>");
  WriteBytes(SettingsPath(), file);
  const SettingsPage pages[] = {SettingsPage::AttachmentKeywords, SettingsPage::FeelingKeywords};
  const ScopeSwitch switches[] = {ScopeSwitch::Quotes, ScopeSwitch::Signature};

  SettingsDialogModel& first = Show();
  EXPECT_FALSE(SettingsDialogModel::HasScopeSwitches(SettingsPage::Signatures));
  EXPECT_FALSE(first.ScopeSwitchOn(SettingsPage::Signatures, ScopeSwitch::Signature));
  for (const SettingsPage page : pages) {
    EXPECT_TRUE(SettingsDialogModel::HasScopeSwitches(page));
    for (const ScopeSwitch which : switches) {
      EXPECT_EQ(first.ScopeSwitchOn(page, which),
                page == SettingsPage::FeelingKeywords && which == ScopeSwitch::Signature);
    }
  }
  first.SetScopeSwitch(SettingsPage::AttachmentKeywords, ScopeSwitch::Quotes, true);
  first.SetScopeSwitch(SettingsPage::FeelingKeywords, ScopeSwitch::Signature, false);
  EXPECT_TRUE(first.Close(false));
  EXPECT_EQ(ReadBytes(SettingsPath()), file);

  SettingsDialogModel& second = Show();
  // The file still has its old bytes, and this model was loaded from it anew.
  EXPECT_FALSE(second.ScopeSwitchOn(SettingsPage::AttachmentKeywords, ScopeSwitch::Quotes)) << "Cancel dropped it";
  second.SetScopeSwitch(SettingsPage::AttachmentKeywords, ScopeSwitch::Quotes, true);
  second.SetScopeSwitch(SettingsPage::FeelingKeywords, ScopeSwitch::Signature, false);
  // The signature page has no such switches, so this call must leave no trace in the saved
  // element.
  second.SetScopeSwitch(SettingsPage::Signatures, ScopeSwitch::Quotes, true);
  EXPECT_TRUE(second.Close(true));
  // The attribute that was there stays in its place and becomes "0" instead of being removed; the
  // newly switched one follows it. The two switches that were off and not touched are not written.
  EXPECT_NE(ReadBytes(SettingsPath()).find("<config_of_keyword_scope skip_sign_of_custmized=\"0\" "
                                           "skip_quote_of_attachfile=\"1\"/></config_root>"),
            std::string::npos);

  SettingsDialogModel& third = Show();
  EXPECT_TRUE(third.ScopeSwitchOn(SettingsPage::AttachmentKeywords, ScopeSwitch::Quotes));
  EXPECT_FALSE(third.ScopeSwitchOn(SettingsPage::AttachmentKeywords, ScopeSwitch::Signature));
  EXPECT_FALSE(third.ScopeSwitchOn(SettingsPage::FeelingKeywords, ScopeSwitch::Signature));
}

// A file the engines refuse shows empty lists; Cancel leaves it as it was,
// and OK keeps it beside the new file first. What an entity names never
// enters the lists or the new file.
TEST_F(SettingsDialogTest, AFileThatIsRefusedIsOnlyReplacedOnOkAndThenKept) {
  AddSignature("$$$00001Work.txt", "Work\n");
  const std::string named = temp.Ansi() + "named.txt";
  // A complete keyword group, so that expanding an entity that names this file would put SECRET
  // into the attachment list and from there into the saved file.
  WriteBytes(named, "<config_group_of_attachfile><keyword_of_attachfile>SECRET</keyword_of_attachfile>"
                    "</config_group_of_attachfile>");
  const std::string keyword =
      "<config_group_of_attachfile><keyword_of_attachfile>k</keyword_of_attachfile></config_group_of_attachfile>";
  const std::vector<test::RefusedFile> cases = test::RefusedSettingsFiles(keyword, named);
  for (const test::RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(SettingsPath(), c.bytes);
    // Emptied in place between the rounds, so the error counts below belong to one file only.
    user = ScriptedUser{};
    SettingsDialogModel& dialog = Show();
    EXPECT_TRUE(user.errors.empty());
    EXPECT_TRUE(dialog.Tree(SettingsPage::AttachmentKeywords).Empty());
    EXPECT_TRUE(dialog.Tree(SettingsPage::FeelingKeywords).Empty());
    // The signature comes from the mailbox and is listed all the same; only its domains, which are
    // kept in the settings file, are absent.
    EXPECT_EQ(Signature("Work")->ChildCount(), 0u);
    EXPECT_TRUE(dialog.Close(false));
    EXPECT_EQ(ReadBytes(SettingsPath()), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "Postwarden.xml.bak"));

    // A second model is opened, because the first was closed by Cancel. Opening reported nothing,
    // so the one error counted next comes from this Close, which tells the user where the refused
    // file was kept.
    EXPECT_TRUE(Show().Close(true));
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_NE(user.errors[0].find("Postwarden.xml.bak"), std::string::npos) << "the notice names the kept file";
    EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), c.bytes);
    const std::string saved = ReadBytes(SettingsPath());
    EXPECT_EQ(saved.find("DOCTYPE"), std::string::npos);
    EXPECT_EQ(saved.find("SECRET"), std::string::npos);
    // The next round checks that Cancel creates no such file, so the one from this round has to
    // go.
    std::filesystem::remove(temp.Path() / "Postwarden.xml.bak");
  }
}

TEST_F(SettingsDialogTest, OkWithoutEditsRewritesTheFileFromTheListsAndKeepsOtherMailboxesSignatures) {
  AddSignature("$$$00001Work.txt", "new text\n");
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();
  EXPECT_TRUE(dialog.Close(true));
  EXPECT_TRUE(dialog.SavesOnClose());
  EXPECT_TRUE(user.errors.empty());
  std::string expected = kTwoSignaturesFile;
  // Work takes its text from the mailbox, while its domains and all of Elsewhere, which this
  // mailbox lacks, must come out exactly as they were. Every other byte is the same, so the writer
  // has to reproduce this layout.
  expected.replace(expected.find("old text"), 8, "new text");
  EXPECT_EQ(ReadBytes(SettingsPath()), expected);
}

// The user learns of the bad bytes when the dialog opens, before any OK.
TEST_F(SettingsDialogTest, AFileWithInvalidBytesIsReportedWhenTheDialogOpens) {
  AddSignature("$$$00001Work.txt", "Work\n");
  // In Shift_JIS, 0x81 begins a two-byte character, and the "<" after it cannot be the second
  // byte. The domain therefore shows as "a.example?", while the markup behind it is still read.
  WriteBytes(SettingsPath(), std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>"
                                         "<config_group_of_sign><sign name=\"Work\"><domain>a.example\x81</domain>"
                                         "</sign></config_group_of_sign></config_root>"));
  SettingsDialogModel& dialog = Show();
  ASSERT_EQ(user.errors.size(), 1u);
  EXPECT_NE(user.errors[0].find(A("読み取れない文字")), std::string::npos) << AnsiToUtf8(user.errors[0]);
  ASSERT_EQ(Signature("Work")->ChildCount(), 1u);
  EXPECT_EQ(Signature("Work")->Child(0)->Text(), "a.example?");
  EXPECT_TRUE(dialog.Close(false));
}

// A text beyond the limit is named as what it is when the dialog opens; the
// file is then kept before OK replaces it, and a signature that long is not
// taken into a file that nothing would read.
TEST_F(SettingsDialogTest, ATextBeyondTheLimitIsReportedAndItsFileKeptBeforeOk) {
  AddSignature("$$$00001Work.txt", "Work\n");
  const std::string file = std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>\n") +
                           "<config_group_of_sign><sign name=\"Work\">Work&#13;\n<domain>w.example</domain></sign>"
                           "</config_group_of_sign>\n<config_group_of_attachfile><keyword_of_attachfile>" +
                           std::string(xml::kMaxTextLength + 1, 'k') +
                           "</keyword_of_attachfile><keyword_of_attachfile>after</keyword_of_attachfile>"
                           "</config_group_of_attachfile></config_root>";
  WriteBytes(SettingsPath(), file);
  SettingsDialogModel& dialog = Show();
  ASSERT_EQ(user.errors.size(), 1u);
  const std::string told = AnsiToUtf8(user.errors[0]);
  EXPECT_NE(told.find("4 行目"), std::string::npos) << told;
  EXPECT_NE(told.find("1,000,000 文字"), std::string::npos) << told;
  // The message must give the length limit as the cause and not speak of memory.
  EXPECT_EQ(told.find("メモリ"), std::string::npos) << told;
  // The short keyword "after" is not listed either: one text that is too long makes the whole file
  // unread, not just its own entry.
  EXPECT_TRUE(dialog.Tree(SettingsPage::AttachmentKeywords).Empty());

  EXPECT_TRUE(dialog.Close(true));
  // The first message came at opening, the second comes with OK and gives the limit again as the
  // reason why the old file was kept.
  ASSERT_EQ(user.errors.size(), 2u);
  EXPECT_NE(AnsiToUtf8(user.errors[1]).find("1,000,000 文字"), std::string::npos) << AnsiToUtf8(user.errors[1]);
  EXPECT_EQ(ReadBytes(SettingsPath() + ".bak"), file);

  // The same limit from the other side: here the mailbox's signature file is too long, while the
  // settings file is readable.
  AddSignature("$$$00002Long.txt", std::string(xml::kMaxTextLength + 1, 's'));
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  std::string withLong = kTwoSignaturesFile;
  // Elsewhere is renamed to Long, so the settings file has an older text and a domain for the very
  // signature that cannot be taken.
  withLong.replace(withLong.find("Elsewhere"), 9, "Long");
  WriteBytes(SettingsPath(), withLong);
  user = ScriptedUser{};
  SettingsDialogModel& again = Show();
  ASSERT_EQ(user.errors.size(), 1u);
  EXPECT_NE(user.errors[0].find("$$$00002Long.txt"), std::string::npos) << AnsiToUtf8(user.errors[0]);
  // Only Work is listed. Long is left out, but its entry in the settings file must survive the
  // save below with its older text.
  EXPECT_EQ(again.Tree(SettingsPage::Signatures).RootCount(), 1u);
  EXPECT_TRUE(again.Close(true));
  const std::string saved = ReadBytes(SettingsPath());
  EXPECT_NE(saved.find("<sign name=\"Long\">another mailbox&#13;\n<domain>else.example</domain></sign>"),
            std::string::npos);
  // A size this small shows that the text of a million characters was not written under any name.
  EXPECT_LT(saved.size(), 4096u);
}

TEST_F(SettingsDialogTest, ASignatureThatCouldNotBeReadIsReportedAndItsDomainsSurviveTheSave) {
  AddSignature("$$$00001Work.txt", "Work\n");
  // A folder in the place of a signature file cannot be read as text, which makes the reading fail
  // on each platform.
  std::filesystem::create_directory(temp.Path() / "box" / "$$$00002Elsewhere.txt");
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();
  ASSERT_EQ(user.errors.size(), 1u);
  EXPECT_FALSE(user.errors[0].empty());
  EXPECT_EQ(dialog.Tree(SettingsPage::Signatures).RootCount(), 1u);

  EXPECT_TRUE(dialog.Close(true));
  // Saving from the list alone would drop Elsewhere and its domain, because it is not in the tree.
  // Its entry is carried over from the old file instead.
  EXPECT_NE(ReadBytes(SettingsPath()).find("<sign name=\"Elsewhere\">another mailbox&#13;\n<domain>else.example</domain>"),
            std::string::npos);
}

TEST_F(SettingsDialogTest, AFailedSaveKeepsTheDialogOpenAndTheUserCanStillLeave) {
  AddSignature("$$$00001Work.txt", "Work\n");
  SettingsDialogModel& dialog = Show();
  dialog.SetPage(SettingsPage::AttachmentKeywords);
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  // A folder with the name of the settings file makes the save fail. It is created after Show, so
  // opening and adding the keyword are not affected.
  std::filesystem::create_directory(temp.Path() / "Postwarden.xml");

  EXPECT_FALSE(dialog.Close(true));
  ASSERT_EQ(user.errors.size(), 1u);
  const std::string failure = user.errors[0];
  EXPECT_FALSE(failure.empty());
  // A failed save leaves this on, so a later Cancel tries to save as well instead of dropping what
  // the user confirmed with OK.
  EXPECT_TRUE(dialog.SavesOnClose());
  EXPECT_EQ(dialog.Tree(SettingsPage::AttachmentKeywords).RootCount(), 1u);
  EXPECT_TRUE(user.confirmations.empty());

  // Cancel saves again, and when that fails too asks whether to leave.
  user.confirms = {false, true};
  // The first answer is no: the user stays in the dialog, and a further Close tries again and asks
  // again.
  EXPECT_FALSE(dialog.Close(false));
  ASSERT_EQ(user.confirmations.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(user.confirmations[0].title), "確認");
  EXPECT_TRUE(user.confirmations[0].question);
  // Finding the text at position 0 means the question begins with the reason of the failure; it is
  // told there and not in a second error box.
  EXPECT_EQ(user.confirmations[0].text.rfind(failure, 0), 0u);
  EXPECT_EQ(user.errors.size(), 1u);
  EXPECT_TRUE(dialog.Close(false));
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "Postwarden.xml"));
}

TEST_F(SettingsDialogTest, OkAfterAFailedSaveSavesOnceTheFileCanBeWritten) {
  SettingsDialogModel& dialog = Show();
  std::filesystem::create_directory(temp.Path() / "Postwarden.xml");
  EXPECT_FALSE(dialog.Close(true));
  std::filesystem::remove(temp.Path() / "Postwarden.xml");
  // Although this is Cancel, the OK that failed before still counts, so the file is written now
  // and no question is needed.
  EXPECT_TRUE(dialog.Close(false));
  EXPECT_TRUE(user.confirmations.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(temp.Path() / "Postwarden.xml"));
}

TEST_F(SettingsDialogTest, TheListingShowsTheThreeListsAsLoaded) {
  AddSignature("$$$00001Work.txt", "Work\n");
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  // Elsewhere is missing because the mailbox has no such signature. With every switch off and no
  // recipient settings, neither check box lines nor the recipient section appear.
  EXPECT_EQ(SettingsListing(Show()),
            "[署名をポストワーデン]\n  Work\n    work.example\n    partner.example\n"
            "[添付ファイルをポストワーデン]\n  report\n"
            "[気持ちをポストワーデン]\n  sorry\n    really?\n");

  std::string file = kTwoSignaturesFile;
  file.insert(file.find("</config_root>"), "<config_of_keyword_scope skip_quote_of_attachfile=\"1\" "
                                           "skip_quote_of_custmized=\"1\" skip_sign_of_custmized=\"1\"/>"
                                           "<config_of_recipient_check confirm_outside_recipients=\"1\" "
                                           "bcc_guard=\"1\" bcc_guard_count=\"25\"><internal_domain>"
                                           "example.co.jp</internal_domain></config_of_recipient_check>");
  WriteBytes(SettingsPath(), file);
  // Only switches that are on get a line: the attachment page shows one and the feeling page two.
  // The switch for several outside domains is not set and not shown, and the Bcc line ends in its
  // count, 25.
  EXPECT_EQ(SettingsListing(Show()),
            "[署名をポストワーデン]\n  Work\n    work.example\n    partner.example\n"
            "[添付ファイルをポストワーデン]\n  report\n  [x] 引用行（＞で始まる行）は探さない\n"
            "[気持ちをポストワーデン]\n  sorry\n    really?\n  [x] 引用行（＞で始まる行）は探さない\n"
            "  [x] 末尾の署名は探さない\n"
            "[宛先をポストワーデン]\n  example.co.jp\n  [x] 社外の宛先があるとき確認する\n"
            "  [x] 社外の宛先が多ければ Bcc を勧める: 25\n");
}

// The recipient page: internal domains added with the proposal of every
// page and deleted after the same question, its check boxes and its count.
TEST_F(SettingsDialogTest, TheRecipientPageAddsAndDeletesInternalDomainsAndKeepsItsSwitches) {
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  SettingsDialogModel& dialog = Show();
  EXPECT_FALSE(SettingsDialogModel::HasScopeSwitches(SettingsPage::Recipients));
  // The file has no recipient element, so this is the value used when none is stored.
  EXPECT_EQ(dialog.BccThresholdText(), "10");
  for (const RecipientSwitch which :
       {RecipientSwitch::ConfirmOutside, RecipientSwitch::OnlySeveralDomains, RecipientSwitch::BccGuard}) {
    EXPECT_FALSE(dialog.RecipientSwitchOn(which));
  }
  dialog.SetPage(SettingsPage::Recipients);
  SettingsTree& domains = dialog.Tree(SettingsPage::Recipients);
  // Four answers for five adds: the first is cancelled, the next three give an empty text,
  // example.co.jp and a text ending in 09, and the last add takes its proposal. That makes four
  // nodes from five proposals.
  user.inputs = {std::nullopt, std::string(), std::string("example.co.jp"), A("社内ドメイン09")};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(dialog.Execute(SettingsCommand::Add));
  std::vector<std::string> proposals;
  for (const std::string& proposal : user.proposals) proposals.push_back(AnsiToUtf8(proposal));
  // No node holds the base during the first four adds, so each proposes 01; after the typed 09 the
  // fifth proposes 10.
  EXPECT_EQ(proposals, (std::vector<std::string>{"社内ドメイン01", "社内ドメイン01", "社内ドメイン01",
                                                 "社内ドメイン01", "社内ドメイン10"}));
  EXPECT_EQ(AnsiToUtf8(user.inputCaptions[0]), "社内ドメインの追加(&A)");
  ASSERT_EQ(domains.RootCount(), 4u);
  EXPECT_EQ(domains.Root(3)->Text(), A("社内ドメイン10"));
  EXPECT_EQ(domains.Root(1)->ImageIndex(), kImageInternalDomain);
  EXPECT_EQ(domains.Selected(), nullptr);
  // On the keyword pages a delete without a selection runs and removes nothing; here it is
  // disabled, so Execute returns false.
  EXPECT_FALSE(dialog.Execute(SettingsCommand::Delete)) << "nothing chosen, nothing to ask";

  // Root 0 is the domain with the empty text. Once it is deleted, example.co.jp moves up to the
  // first place.
  dialog.Select(SettingsPage::Recipients, domains.Root(0));
  user.confirms = {false, true};
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Delete));
  EXPECT_EQ(domains.RootCount(), 4u);
  EXPECT_TRUE(dialog.Execute(SettingsCommand::Delete));
  ASSERT_EQ(user.confirmations.size(), 2u);
  EXPECT_EQ(AnsiToUtf8(user.confirmations[1].text), "削除してよろしいですか？");
  EXPECT_TRUE(user.confirmations[1].question);
  EXPECT_EQ(domains.RootCount(), 3u);
  EXPECT_EQ(domains.Root(0)->Text(), "example.co.jp");

  dialog.SetRecipientSwitch(RecipientSwitch::OnlySeveralDomains, true);
  dialog.SetRecipientSwitch(RecipientSwitch::BccGuard, true);
  dialog.SetBccThresholdText("25");
  EXPECT_TRUE(dialog.Close(true));
  // The element is new to this file and comes last in the root. The switch left off is written as
  // "0", and the domains follow in list order.
  EXPECT_NE(ReadBytes(SettingsPath())
                .find("</config_group_of_custmized><config_of_recipient_check confirm_outside_recipients=\"0\" "
                      "only_several_outside_domains=\"1\" bcc_guard=\"1\" bcc_guard_count=\"25\">"
                      "<internal_domain>example.co.jp</internal_domain>" +
                      A("<internal_domain>社内ドメイン09</internal_domain><internal_domain>社内ドメイン10"
                        "</internal_domain></config_of_recipient_check></config_root>")),
            std::string::npos);

  SettingsDialogModel& again = Show();
  EXPECT_FALSE(again.RecipientSwitchOn(RecipientSwitch::ConfirmOutside));
  EXPECT_TRUE(again.RecipientSwitchOn(RecipientSwitch::OnlySeveralDomains));
  EXPECT_TRUE(again.RecipientSwitchOn(RecipientSwitch::BccGuard));
  EXPECT_EQ(again.BccThresholdText(), "25");
  EXPECT_EQ(again.Tree(SettingsPage::Recipients).RootCount(), 3u);
}

// OK refuses a count that is no number from 1 to 999 and saves nothing;
// Cancel leaves whatever was typed unsaved; a good count typed after the
// refusal is saved.
TEST_F(SettingsDialogTest, ACountOutOfRangeKeepsOkFromClosingAndCancelStillLeaves) {
  WriteBytes(SettingsPath(), kTwoSignaturesFile);
  for (const char* typed : {"", "0", "1000", "12a", "-5"}) {
    SCOPED_TRACE(typed);
    SettingsDialogModel& dialog = Show();
    // Messages pile up over the rounds, and the check below expects exactly one.
    user.errors.clear();
    dialog.SetRecipientSwitch(RecipientSwitch::BccGuard, true);
    dialog.SetBccThresholdText(typed);
    EXPECT_FALSE(dialog.BccThresholdValid());
    EXPECT_FALSE(dialog.Close(true));
    // A refused count differs from a failed write: no save is left pending, so the Cancel below
    // closes without writing or asking.
    EXPECT_FALSE(dialog.SavesOnClose());
    EXPECT_EQ(user.errors,
              std::vector<std::string>{A("Bcc を勧める社外の宛先の数には、1 から 999 までの数を入力して下さい。")});
    EXPECT_EQ(ReadBytes(SettingsPath()), kTwoSignaturesFile);
    EXPECT_TRUE(dialog.Close(false));
    EXPECT_EQ(ReadBytes(SettingsPath()), kTwoSignaturesFile);
  }

  // The guard is off in this model, yet "0" is refused as well: the count is checked whether it is
  // used or not. The good 7 typed earlier does not help, since the last text counts.
  SettingsDialogModel& dialog = Show();
  dialog.SetBccThresholdText("7");
  dialog.SetBccThresholdText("0");
  EXPECT_FALSE(dialog.Close(true));
  // The upper bound belongs to the range, and the same dialog saves it after the refusal.
  dialog.SetBccThresholdText("999");
  EXPECT_TRUE(dialog.Close(true));
  EXPECT_NE(ReadBytes(SettingsPath()).find("bcc_guard_count=\"999\""), std::string::npos);
}

}  // namespace
}  // namespace pw
