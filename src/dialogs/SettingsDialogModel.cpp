/*
 * Keeps the settings dialog's state and rules apart from its windows, which it reaches through the
 * service callbacks. Open loads the file into lists_ and session_; then the view sets page and
 * selection, State tells which commands can run, and Execute asks State again before it changes a
 * tree. Changes stay in memory until Close, which checks the Bcc threshold and saves with the
 * session_ that loading used. Texts exchanged with the view are ANSI, so the UTF-8 literals here
 * pass through Utf8ToAnsi first.
 */
#include "dialogs/SettingsDialogModel.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/SettingsStore.h"
#include "platform/error.h"
#include "platform/text.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSchema.h"

namespace pw {

namespace {

// The first occurrence of `base` that starts on a character, so that a
// trail byte and the next lead byte are never taken for a character of it.
std::string::size_type FindOnCharacter(const std::string& text, const std::string& base) {
  // Adding base.size() to i, instead of subtracting it from text.size(), keeps the unsigned
  // arithmetic from wrapping when base is the longer one.
  for (std::string::size_type i = 0; i + base.size() <= text.size(); i += CharLength(text, i)) {
    if (text.compare(i, base.size(), base) == 0) return i;
  }
  return std::string::npos;
}

// The texts of one add command, in UTF-8 until they are used. The base is the stem to which
// ProposedText appends a number.
struct AddCommand {
  const char* base;
  const char* caption;
  const char* prompt;
};

constexpr AddCommand kAddAttachKeyword{"添付確認キーワード", "添付確認キーワード\r\nの追加(&A)",
                                       "キーワードを入力して下さい。 （ 例：添付 ） "};
constexpr AddCommand kAddFeelingKeyword{"意志確認キーワード", "意志確認キーワード\r\nの追加(&A)",
                                        "キーワードを入力して下さい。 （ 例：結婚しよう ） "};
constexpr AddCommand kAddDomain{"ドメイン", "新規ドメインの追加(&A)",
                                "ドメインを入力して下さい。 （ 例：example.co.jp ） "};
constexpr AddCommand kAddInternalDomain{"社内ドメイン", "社内ドメインの追加(&A)",
                                        "社内ドメインを入力して下さい。 （ 例：example.co.jp ） "};
constexpr AddCommand kAddMessage{"意志確認メッセージ", "意志確認メッセージ\r\nの追加(&N)",
                                 "メッセージを入力して下さい。 （ 例：本当に愛しているのか？ ） "};

// The switch behind a page's check box; null on the signature page.
template <typename Scope>
auto SwitchOf(Scope& scope, SettingsPage page, ScopeSwitch which) -> decltype(&scope.attachment.quotes) {
  // Scope is deduced as const or not, so this one mapping serves both ScopeSwitchOn, which reads,
  // and SetScopeSwitch, which writes.
  auto* switches = page == SettingsPage::AttachmentKeywords    ? &scope.attachment
                   : page == SettingsPage::FeelingKeywords ? &scope.feeling
                                                         : nullptr;
  if (switches == nullptr) return nullptr;
  return which == ScopeSwitch::Quotes ? &switches->quotes : &switches->signature;
}

// A null node is of no kind, so callers can pass an empty selection as it is.
bool IsKind(const TreeNode* node, NodeImage image) { return node != nullptr && node->ImageIndex() == image; }

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

}  // namespace

// Reads what follows the base as a signed 32-bit number. Leading blanks, tabs and one sign are
// accepted; any other character, even a trailing blank, makes the result 0. So " 07" gives 7, "-3"
// gives -3, and "3a" or an empty text gives 0.
long long ProposalNumber(const std::string& remainder) {
  std::string::size_type i = 0;
  while (i < remainder.size() && (remainder[i] == ' ' || remainder[i] == '\t')) ++i;
  bool negative = false;
  if (i < remainder.size() && (remainder[i] == '+' || remainder[i] == '-')) negative = remainder[i++] == '-';
  if (i == remainder.size()) return 0;
  long long value = 0;
  for (; i < remainder.size(); ++i) {
    const char c = remainder[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Lets one more than the 32-bit maximum through so that -2147483648 is accepted; a positive
    // 2147483648 is turned down once the sign is known. Testing after each digit also keeps long
    // digit strings from overflowing value.
    if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  return value;
}

// The last node that contains the base decides, not the highest number: with "K05" followed by
// "K02" the proposal is "K03". A node with the base but no readable number sets the count back to
// 0, and nodes without the base are passed over.
std::string ProposedText(const SettingsTree& tree, const std::string& base) {
  long long n = 0;
  for (const TreeNode* node : tree.AllNodes()) {
    const std::string::size_type at = FindOnCharacter(node->Text(), base);
    if (at != std::string::npos) n = ProposalNumber(node->Text().substr(at + base.size()));
  }
  char number[32];
  // The precision pads to two digits without limiting them: 0 gives "01", 9 gives "10" and 99
  // gives "100". As n is a long long, adding 1 to the largest 32-bit number does not overflow.
  std::snprintf(number, sizeof number, "%2.2lld", n + 1);
  return base + number;
}

// The threshold text starts from the default so that the field holds a number even before Open has
// run.
SettingsDialogModel::SettingsDialogModel(const SettingsStore& store, SettingsDialogServices services)
    : store_(store),
      services_(std::move(services)),
      bccThresholdText_(std::to_string(checks::RecipientRules::kDefaultBccThreshold)) {}

std::string SettingsDialogModel::DomainTreeHint() {
  return Utf8ToAnsi(
      "左で設定した署名が使用されていた場合に\r\nメールをそのまま送信しても問題ない\r\nドメイン名をリストします。\r\n"
      "右クリックかInsert/Deleteボタンでドメイン名の追加/削除ができます");
}

std::string SettingsDialogModel::PreviewHint() {
  return Utf8ToAnsi(
      "ここで設定した署名がメール本文に使用されていた場合の\r\nメールの宛先に、右のリスト以外のドメイン名が含まれていた場合、\r\n"
      "ZENTREVA ポストワーデンが警告します");
}

SettingsTree& SettingsDialogModel::Tree(SettingsPage page) {
  // Goes through the const overload so that the mapping from page to tree exists once. Casting
  // const away is valid because this overload runs on a model that is not const.
  return const_cast<SettingsTree&>(std::as_const(*this).Tree(page));
}

const SettingsTree& SettingsDialogModel::Tree(SettingsPage page) const {
  switch (page) {
    case SettingsPage::AttachmentKeywords:
      return lists_.attachmentKeywords;
    case SettingsPage::FeelingKeywords:
      return lists_.feelingKeywords;
    case SettingsPage::Recipients:
      return lists_.recipients.internalDomains;
    // Leaves the switch for the common return, which also gives every path a tree to refer to.
    case SettingsPage::Signatures:
      break;
  }
  return lists_.signatures;
}

// Changes only which tree the commands work on. Each tree keeps its own selection, so it is still
// there when the page comes back.
void SettingsDialogModel::SetPage(SettingsPage page) { page_ = page; }

void SettingsDialogModel::Select(SettingsPage page, TreeNode* node) {
  SettingsTree& tree = Tree(page);
  tree.Select(node);
  // Uses what the tree reports as selected after the call, not the node that was passed in.
  if (page == SettingsPage::Signatures) ShowSignatureOf(tree.Selected());
}

// A domain shows the signature it stands under, which relies on signatures being roots and domains
// their direct children. Without a node the preview keeps its last text; a signature node without
// a Sign empties it.
void SettingsDialogModel::ShowSignatureOf(const TreeNode* node) {
  if (node == nullptr) return;
  const TreeNode* signature = node->IsRoot() ? node : node->Parent();
  preview_ = signature->Sign() != nullptr ? signature->Sign()->Text() : std::string();
}

void SettingsDialogModel::ReportError(const std::string& text) const {
  // Without an error box the message is dropped. The services inputKeyword and confirm are called
  // without such a test and have to be supplied.
  if (services_.errorBox) services_.errorBox(text);
}

void SettingsDialogModel::Open() {
  // Cleared so that an OK from an earlier showing does not make a Cancel in this one save.
  savesOnClose_ = false;
  try {
    const SettingsLoadResult result = store_.LoadSettings(lists_, session_);
    // What was read differently from the file must be known before OK, not
    // only from the backup notice after it.
    std::vector<std::string> told = result.errors;
    told.insert(told.end(), result.warnings.begin(), result.warnings.end());
    if (!told.empty()) ReportError(JoinLines(told));
  } catch (const std::exception& e) {
    // The lists may hold less than the file: a save must keep it first.
    session_.keepOldFile = true;
    session_.keepReason = OldFileReason::Unreadable;
    ReportError(ErrorText(e));
  }
  // From here on the steps run after a failed load too, so the dialog opens on whatever the lists
  // then hold.
  bccThresholdText_ = std::to_string(lists_.recipients.switches.bccThreshold);
  ShowSignatureOf(lists_.signatures.Selected());
  lists_.signatures.ExpandAll();
  lists_.attachmentKeywords.ExpandAll();
  lists_.feelingKeywords.ExpandAll();
}

// The result is worked out from the current page and selection on each call, so the view has to
// ask again after either changes or a command has run.
CommandState SettingsDialogModel::State(SettingsCommand command) const {
  const SettingsTree& tree = Tree(page_);
  const TreeNode* selected = tree.Selected();
  // A hidden command has neither a button on the page nor a menu item, so
  // nothing can run it.
  constexpr CommandState kHidden{false, false};
  switch (page_) {
    case SettingsPage::Signatures:
      // Only a domain can be deleted on this page, not the signature above it.
      if (command == SettingsCommand::Delete) return {true, IsKind(selected, kImageDomain)};
      if (command == SettingsCommand::AddChild && IsKind(selected, kImageSignature)) return {true, true};
      return kHidden;
    case SettingsPage::AttachmentKeywords:
      if (command == SettingsCommand::Add) return {true, true};
      // Depends on the tree holding something, not on a selection; RunDelete copes with nothing
      // being selected.
      if (command == SettingsCommand::Delete) return {true, !tree.Empty()};
      return kHidden;
    case SettingsPage::Recipients:
      if (command == SettingsCommand::Add) return {true, true};
      // Deleting asks first, so it waits for a domain to be chosen.
      if (command == SettingsCommand::Delete) return {true, selected != nullptr};
      return kHidden;
    case SettingsPage::FeelingKeywords:
      break;
  }
  switch (command) {
    case SettingsCommand::Add:
      // Only a selected confirmation message stands in the way of a new
      // keyword; with nothing selected the command stays as it started.
      return {true, !IsKind(selected, kImageMessage)};
    case SettingsCommand::Delete:
      return {true, !tree.Empty()};
    case SettingsCommand::AddChild:
      break;
  }
  // The dialog gives a keyword one confirmation message at most.
  return {true, IsKind(selected, kImageFeelingKeyword) && selected->ChildCount() == 0};
}

// False means that the command was not enabled. A command that was cancelled, or that failed with
// a reported error, still gives true. Asking State here lets the Run methods rely on a page and
// selection that suit them.
bool SettingsDialogModel::Execute(SettingsCommand command) {
  if (!State(command).enabled) return false;
  try {
    switch (command) {
      case SettingsCommand::Add:
        RunAdd();
        break;
      case SettingsCommand::Delete:
        RunDelete();
        break;
      case SettingsCommand::AddChild:
        RunAddChild();
        break;
    }
  } catch (const std::exception& e) {
    ReportError(ErrorText(e));
  }
  return true;
}

void SettingsDialogModel::RunAdd() {
  const AddCommand* add = nullptr;
  // The image also marks the kind of a node: IsKind compares it, and State decides by it which
  // commands a node allows.
  int image = 0;
  if (page_ == SettingsPage::AttachmentKeywords) {
    add = &kAddAttachKeyword;
    image = kImageAttachKeyword;
  } else if (page_ == SettingsPage::FeelingKeywords) {
    add = &kAddFeelingKeyword;
    image = kImageFeelingKeyword;
  } else if (page_ == SettingsPage::Recipients) {
    add = &kAddInternalDomain;
    image = kImageInternalDomain;
  } else {
    // The signature page has no plain add; State hides the command there.
    return;
  }
  SettingsTree& tree = Tree(page_);
  std::string text = ProposedText(tree, Utf8ToAnsi(add->base));
  // The text goes in as the proposal and comes back as the entry; on a cancel the tree is
  // untouched.
  if (!services_.inputKeyword(Utf8ToAnsi(add->caption), Utf8ToAnsi(add->prompt), text)) return;
  tree.AddRoot(std::move(text), image);
}

void SettingsDialogModel::RunAddChild() {
  const AddCommand* add = nullptr;
  int parentImage = 0;
  int image = 0;
  if (page_ == SettingsPage::Signatures) {
    add = &kAddDomain;
    parentImage = kImageSignature;
    image = kImageDomain;
  } else if (page_ == SettingsPage::FeelingKeywords) {
    add = &kAddMessage;
    parentImage = kImageFeelingKeyword;
    image = kImageMessage;
  } else {
    return;
  }
  SettingsTree& tree = Tree(page_);
  TreeNode* parent = tree.Selected();
  // IsKind turns away a null selection as well, so Id() can be called on the next line.
  if (!IsKind(parent, static_cast<NodeImage>(parentImage))) return;
  const NodeId parentId = parent->Id();
  // The number is drawn from the whole tree, not just from the children of this parent.
  std::string text = ProposedText(tree, Utf8ToAnsi(add->base));
  if (!services_.inputKeyword(Utf8ToAnsi(add->caption), Utf8ToAnsi(add->prompt), text)) return;
  // The input dialog runs the view's message loop; the node is looked up
  // again rather than trusted to have survived it.
  parent = tree.Find(parentId);
  if (parent == nullptr) return;
  tree.AddChild(*parent, std::move(text), image);
  tree.ExpandAll(parent);
}

void SettingsDialogModel::RunDelete() {
  SettingsTree& tree = Tree(page_);
  // Only the id is held while the question is open, since the node might not outlast it. 0 stands
  // for no selection, so it must not be the id of a real node.
  const NodeId selectedId = tree.Selected() != nullptr ? tree.Selected()->Id() : 0;
  PromptRequest request;
  request.title = ConfirmTitle();
  request.text = Utf8ToAnsi("削除してよろしいですか？");
  request.yesCaption = StandardYesCaption();
  request.noCaption = StandardNoCaption();
  request.question = true;
  if (!services_.confirm(request)) return;
  // The node is looked up afresh by its id; when nothing was selected, a yes deletes nothing.
  if (selectedId != 0) tree.Delete(tree.Find(selectedId));
}

// Returns whether the dialog may close. The threshold is checked before savesOnClose_ is set, so a
// Cancel after a refused OK still closes without saving.
bool SettingsDialogModel::Close(bool ok) {
  if (ok && !BccThresholdValid()) {
    ReportError(BccThresholdRefusal());
    return false;
  }
  // Stays set when the save fails. A Cancel after that tries to save once more and, if this fails
  // too, asks whether to close without saving.
  if (ok) savesOnClose_ = true;
  return SaveBeforeClosing(ok);
}

bool SettingsDialogModel::SaveBeforeClosing(bool ok) {
  // A Cancel with no accepted OK before it ends here, and the changes are dropped.
  if (!savesOnClose_) return true;
  std::string failure;
  try {
    const SettingsSaveResult result = store_.SaveSettings(lists_, session_);
    // A notice comes with a save that succeeded, so it is shown and the dialog still closes.
    if (!result.notice.empty()) ReportError(result.notice);
    return true;
  } catch (const std::exception& e) {
    // Only the text is kept, because the box or question that shows it comes after the exception
    // is gone.
    failure = ErrorText(e);
  }
  // After a failed OK the dialog stays open with its lists intact, so the user can try again or
  // cancel.
  if (ok) {
    ReportError(failure);
    return false;
  }
  // The dialog must stay closable when no save can succeed.
  PromptRequest request;
  request.title = ConfirmTitle();
  request.text = failure + Utf8ToAnsi("\r\n\r\n設定を保存できませんでした。保存せずに閉じてよろしいですか？");
  request.yesCaption = StandardYesCaption();
  request.noCaption = StandardNoCaption();
  request.question = true;
  return services_.confirm(request);
}

std::string SettingsDialogModel::ScopeSwitchCaption(ScopeSwitch which) {
  return Utf8ToAnsi(which == ScopeSwitch::Quotes ? "引用行（＞で始まる行）は探さない(&Q)" : "末尾の署名は探さない(&S)");
}

// A page without these switches reads as off, and SetScopeSwitch ignores it.
bool SettingsDialogModel::ScopeSwitchOn(SettingsPage page, ScopeSwitch which) const {
  const bool* on = SwitchOf(lists_.scope.switches, page, which);
  return on != nullptr && *on;
}

void SettingsDialogModel::SetScopeSwitch(SettingsPage page, ScopeSwitch which, bool on) {
  if (bool* value = SwitchOf(lists_.scope.switches, page, which)) *value = on;
}

namespace {

// Gives a pointer to member so that reading from a const model and writing share one mapping.
// ConfirmOutside leaves the switch and takes the common return.
bool RecipientSwitches::*SwitchMember(RecipientSwitch which) {
  switch (which) {
    case RecipientSwitch::OnlySeveralDomains:
      return &RecipientSwitches::onlySeveralDomains;
    case RecipientSwitch::BccGuard:
      return &RecipientSwitches::bccGuard;
    case RecipientSwitch::ConfirmOutside:
      break;
  }
  return &RecipientSwitches::confirmOutside;
}

}  // namespace

std::string SettingsDialogModel::RecipientSwitchCaption(RecipientSwitch which) {
  switch (which) {
    case RecipientSwitch::OnlySeveralDomains:
      return Utf8ToAnsi("社外のドメインが2つ以上のときだけ(&M)");
    case RecipientSwitch::BccGuard:
      return Utf8ToAnsi("社外の宛先が多ければ Bcc を勧める(&B)");
    case RecipientSwitch::ConfirmOutside:
      break;
  }
  return Utf8ToAnsi("社外の宛先があるとき確認する(&R)");
}

std::string SettingsDialogModel::RecipientGroupCaption() { return Utf8ToAnsi("社内ドメインと宛先の確認"); }

std::string SettingsDialogModel::RecipientHelpText() {
  return Utf8ToAnsi(
      "あなたの会社のドメインを\r\n"
      "社内ドメインとして登録してください。\r\n"
      "\r\n"
      " ・ example.co.jp\r\n"
      "      そのドメイン\r\n"
      " ・ *.example.co.jp\r\n"
      "      その下のドメインすべて\r\n"
      "\r\n"
      "それ以外の宛先を社外の宛先として、\r\n"
      "下で選んだ確認を送信前に行います。");
}

std::string SettingsDialogModel::BccThresholdCaption() { return Utf8ToAnsi("社外の宛先(&N)："); }

std::string SettingsDialogModel::BccThresholdUnit() { return Utf8ToAnsi("件以上（1～999）"); }

std::string SettingsDialogModel::BccThresholdRefusal() {
  // The range in this text and in BccThresholdUnit is written out by hand, so it has to be kept in
  // step with what schema::ParseBccThreshold accepts.
  return Utf8ToAnsi("Bcc を勧める社外の宛先の数には、1 から 999 までの数を入力して下さい。");
}

bool SettingsDialogModel::RecipientSwitchOn(RecipientSwitch which) const {
  return lists_.recipients.switches.*SwitchMember(which);
}

void SettingsDialogModel::SetRecipientSwitch(RecipientSwitch which, bool on) {
  lists_.recipients.switches.*SwitchMember(which) = on;
}

// The text is kept as typed, but the number follows only when the text parses. If the number is 5
// and an unreadable text is entered, the switches keep 5 while the field shows the new text.
void SettingsDialogModel::SetBccThresholdText(const std::string& ansiText) {
  bccThresholdText_ = ansiText;
  if (const std::optional<int> count = schema::ParseBccThreshold(AnsiToUtf16(ansiText))) {
    lists_.recipients.switches.bccThreshold = *count;
  }
}

// Judges the text and not the stored number, which still holds the last readable value when the
// text is wrong; otherwise OK would save a number the user no longer sees.
bool SettingsDialogModel::BccThresholdValid() const {
  return schema::ParseBccThreshold(AnsiToUtf16(bccThresholdText_)).has_value();
}

}  // namespace pw
