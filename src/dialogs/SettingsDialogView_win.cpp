/*
 * Builds the settings dialog's window in code and keeps it in step with a SettingsDialogModel,
 * which holds the lists and makes the decisions. The constructor creates the controls and ends
 * with FormCreate; FormShow then opens the model and fills the controls, so the trees stay empty
 * until the showing begins. User actions go to the model through Execute, Select or a setter, and
 * SyncTree and ApplyCommandStates carry the outcome back to the trees and buttons. Tree items and
 * model nodes are tied by node id, kept in the item's lParam and in the page's items map. Commands
 * act on the model's page in view, so page changes go through ShowPage, which updates model, tab
 * strip and page windows together.
 */
#include "dialogs/SettingsDialogView_win.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/wide_win.h"
#include "dialogs/SettingsDialog.h"
#include "resources/pictures.h"

namespace pw {

namespace {

using ui::Bounds;

// The literals here are UTF-8, while the model's texts and the form's helpers take ANSI, so a
// caption passes through here before it reaches either.
std::string A(const char* utf8) { return Utf8ToAnsi(utf8); }

// Joins with CRLF, the line break a multi-line edit box needs, and converts once at the end. The
// break is added only when text is already there, so a list has to start with a non-empty line:
// {"", "a"} gives just "a", while {"a", "", "b"} keeps its blank line.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return Utf8ToAnsi(text);
}

// One more than the number of CRLF pairs: "a\r\n\r\nb" counts 3, and an empty text counts 1.
// AddHelpText sizes its box by this.
int CountLines(const std::string& text) {
  int lines = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
}

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 406;
// 406 - 38 = 368, one pixel below the page control, which starts at 1 and is 366 high.
constexpr int kFooterTop = kClientHeight - 38;
// The pages and group boxes, which nothing outside the dialog looks for.
constexpr int kSignaturePageId = 351;
constexpr int kAttachmentPageId = 352;
constexpr int kFeelingPageId = 353;
constexpr int kRecipientPageId = 354;
constexpr int kDomainGroupId = 371;
constexpr int kSignatureGroupId = 372;
constexpr int kAttachmentGroupId = 373;
constexpr int kFeelingGroupId = 374;
constexpr int kRecipientGroupId = 375;

// The position here is the tab index: the constructor inserts the tabs in this order and OnNotify
// turns an index back into a page with it. PageIndex and the caption list in the constructor have
// to keep the same order.
constexpr std::array<SettingsPage, 4> kPages = {SettingsPage::Signatures, SettingsPage::AttachmentKeywords,
                                               SettingsPage::FeelingKeywords, SettingsPage::Recipients};

// The id of the model node behind a tree item, or 0 when there is no item or the control can't be
// read. SyncTree likewise uses 0 for the parent of a root, so 0 must not be a real node's id.
NodeId ItemNode(HWND tree, HTREEITEM item) {
  if (item == nullptr) return 0;
  TVITEMW tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!TreeView_GetItem(tree, &tv)) return 0;
  return static_cast<NodeId>(tv.lParam);
}

}  // namespace

// The model is held by reference and has to outlive the view. The trees are created after
// treeImages_ because AddTree attaches that list to each of them.
SettingsDialogView::SettingsDialogView(HWND ownerWindow, SettingsDialogModel& model, std::function<void(HWND)> aboutBox)
    : Form(ownerWindow, nullptr,
           {.clientWidth = kClientWidth, .clientHeight = kClientHeight, .placement = ui::Placement::ScreenCenter}),
      model_(model),
      aboutBox_(std::move(aboutBox)) {
  SetCaption(A("ZENTREVA ポストワーデン"));

  treeImages_.Reset(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 0));
  const ui::OwnedBitmap images(static_cast<HBITMAP>(
      LoadImageW(Module(), MAKEINTRESOURCEW(PW_BITMAP_TREE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  // Magenta pixels become transparent. The image list copies the picture, so the bitmap may be
  // freed when the constructor ends.
  if (images) ImageList_AddMasked(treeImages_.Get(), images.Get(), RGB(255, 0, 255));

  // The page control fills the client area but for the footer below it.
  // The pages lie over the page control as its siblings, not inside it: a
  // window holding controls is no tab stop itself, and the tab strip must be
  // one. Clipping keeps it from painting over them.
  tabs_ = AddChild(WC_TABCONTROLW, kSettingsPagesId, {1, 1, 591, 366}, WS_TABSTOP | WS_CLIPSIBLINGS);
  const char* captions[] = {"署名をポストワーデン", "添付ファイルをポストワーデン", "気持ちをポストワーデン",
                            "宛先をポストワーデン"};
  for (int i = 0; i < static_cast<int>(kPages.size()); ++i) {
    // A named, writable string, since pszText is a non-const pointer that has to stay valid until
    // the insert returns.
    std::wstring caption = WideText(A(captions[i]));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    TabCtrl_InsertItem(tabs_, i, &item);
  }
  RECT area{0, 0, 591, 366};
  // FALSE turns the window rectangle into the display area below the tabs. The result is relative
  // to the page control, so the shift by its own position (1, 1) makes it the form's coordinates,
  // which the pages need as its siblings.
  TabCtrl_AdjustRect(tabs_, FALSE, &area);
  OffsetRect(&area, 1, 1);

  hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                           0, Handle(), nullptr, Module(), nullptr);
  // A maximum width makes the tooltip break long texts and honour line breaks. Without the tooltip
  // window the dialog still works: AddHint then does nothing.
  if (hints_ != nullptr) SendMessageW(hints_, TTM_SETMAXTIPWIDTH, 0, 800);

  // The signature page. Controls inside a group box sit on the page at the
  // group box's place plus their own.
  {
    PageControls& c = Controls(SettingsPage::Signatures);
    c.page = AddPage(kSignaturePageId, area);
    AddGroupBox(kDomainGroupId, {4, 4, 200, 329}, A("署名と許可するドメイン名(&D)"), c.page);
    c.tree = AddTree(kSignatureTreeId, {4 + 8, 4 + 17, 185, 184}, c.page);
    AddHelpText(kDomainNoteId, {4 + 8, 4 + 208, 189, 57},
                Lines({"※注意！", "", "ドメインの指定が無い署名については", "全てのドメインが許可されます。"}), RGB(255, 0, 0),
                c.page);
    c.addChildNode = AddButton(kAddDomainButtonId, {4 + 12, 4 + 264, 173, 25}, A("新規ドメインの追加"), c.page);
    c.deleteNode = AddButton(kDeleteDomainButtonId, {4 + 12, 4 + 296, 173, 25}, A("ドメインの削除(&D)"), c.page);
    AddGroupBox(kSignatureGroupId, {210, 4, 365, 329}, A("署名"), c.page);
    previewText_ = AddMemo(kPreviewId, {210 + 8, 4 + 16, 353, 301}, {.verticalScroll = true, .tabStop = true}, c.page);
    SetColors(previewText_, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE));
  }
  {
    PageControls& c = Controls(SettingsPage::AttachmentKeywords);
    c.page = AddPage(kAttachmentPageId, area);
    AddGroupBox(kAttachmentGroupId, {4, 4, 571, 329}, A("添付ファイルの存在を確認する際のキーワード"), c.page);
    c.tree = AddTree(kAttachmentTreeId, {4 + 8, 4 + 17, 280, 236}, c.page);
    HWND attachmentHelp = AddHelpText(kAttachmentHelpId, {4 + 308, 4 + 20, 257, 241},
                                    Lines({"あなたが", "", "  - よく添付する資料名", "  - 資料を添付する際によく使用する語句", "",
                                           "をキーワードとして登録してください。", "", "",
                                           "登録したキーワードが本文に含まれている時、", "メールに添付ファイルがあるか確かめます。", "",
                                           "【例】", "", " ・「添付」", "", " ・「見積書」", "", " ・「契約書」"}),
                                    GetSysColor(COLOR_WINDOWTEXT), c.page);
    c.addNode = AddButton(kAddAttachmentKeywordButtonId, {4 + 12, 4 + 264, 280, 25}, A("添付確認キーワードの追加(&A)"),
                          c.page);
    c.deleteNode = AddButton(kDeleteAttachmentKeywordButtonId, {4 + 12, 4 + 296, 280, 25},
                             A("添付確認キーワードの削除(&D)"), c.page);
    // Comes after the help text, because the boxes are placed by the height that text really got.
    AddScopeSwitches(SettingsPage::AttachmentKeywords, kAttachmentSkipQuotesId, kAttachmentSkipSignatureId, attachmentHelp);
  }
  {
    PageControls& c = Controls(SettingsPage::FeelingKeywords);
    c.page = AddPage(kFeelingPageId, area);
    AddGroupBox(kFeelingGroupId, {4, 4, 571, 329}, A("気持ち ( キーワード ) と確認メッセージ"), c.page);
    c.tree = AddTree(kFeelingTreeId, {4 + 8, 4 + 20, 280, 204}, c.page);
    HWND feelingHelp = AddHelpText(
        kFeelingHelpId, {4 + 308, 4 + 20, 257, 241},
        Lines({"あなたが", " ", "  - 送信前に確認したい意志表示等の語句 （意志）", "  - その確認メッセージ （意志確認メッセージ）",
               "", "を登録してください。", "", "", "登録したキーワードが本文に含まれている時、",
               "あなたの気持ちを確かめます。", "", "【例】", "", "・「結婚しよう」 → 「本当に愛しているのか？」", "",
               "・「申し訳ありません」 → 「反省しているか？」", "", "・「○○します」 → 「ガンバレェー！」", "",
               "※「 ( 意志 ) 」 → 「 ( 意志確認メッセージ ) 」 形式"}),
        GetSysColor(COLOR_WINDOWTEXT), c.page);
    c.addNode = AddButton(kAddFeelingKeywordButtonId, {4 + 12, 4 + 232, 280, 25}, A("意志確認キーワードの追加(&A)"), c.page);
    c.deleteNode = AddButton(kDeleteSelectedButtonId, {4 + 12, 4 + 264, 280, 25}, A("意志確認キーワードの削除(&D)"), c.page);
    c.addChildNode = AddButton(kAddMessageButtonId, {4 + 12, 4 + 296, 280, 25}, A("意志確認メッセージの追加(&N)"), c.page);
    AddScopeSwitches(SettingsPage::FeelingKeywords, kFeelingSkipQuotesId, kFeelingSkipSignatureId, feelingHelp);
  }
  {
    PageControls& c = Controls(SettingsPage::Recipients);
    c.page = AddPage(kRecipientPageId, area);
    AddGroupBox(kRecipientGroupId, {4, 4, 571, 329}, SettingsDialogModel::RecipientGroupCaption(), c.page);
    c.tree = AddTree(kInternalDomainTreeId, {4 + 8, 4 + 17, 280, 236}, c.page);
    HWND recipientHelp = AddHelpText(kRecipientHelpId, {4 + 308, 4 + 20, 257, 140},
                                     SettingsDialogModel::RecipientHelpText(), GetSysColor(COLOR_WINDOWTEXT), c.page);
    c.addNode = AddButton(kAddInternalDomainButtonId, {4 + 12, 4 + 264, 280, 25}, A("社内ドメインの追加(&A)"), c.page);
    c.deleteNode = AddButton(kDeleteInternalDomainButtonId, {4 + 12, 4 + 296, 280, 25}, A("社内ドメインの削除(&D)"),
                             c.page);
    AddRecipientSwitches(recipientHelp);
  }
  for (const SettingsPage page : kPages) {
    PageControls& c = Controls(page);
    // A page leaves the handles of buttons it lacks null: the signature page has no add button,
    // and the attachment and recipient pages have no child button. Delete exists on all four, so
    // it needs no test.
    if (c.addNode != nullptr) OnClick(c.addNode, [this] { Run(SettingsCommand::Add); });
    OnClick(c.deleteNode, [this] { Run(SettingsCommand::Delete); });
    if (c.addChildNode != nullptr) OnClick(c.addChildNode, [this] { Run(SettingsCommand::AddChild); });
  }

  // The footer along the bottom edge: the about box and the buttons that end the dialog.
  ui::OwnedBitmap aboutPicture(static_cast<HBITMAP>(
      LoadImageW(Module(), MAKEINTRESOURCEW(PW_BITMAP_ABOUT), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  aboutButton_ = AddBitmapButton(kAboutButtonId, {24, kFooterTop + 4, 25, 25}, std::move(aboutPicture));
  AddLabel(kAboutLabelId, {52, kFooterTop + 12, 173, 17}, A("ZENTREVAポストワーデンについて"));
  okButton_ = AddButton(kOkButtonId, {400, kFooterTop + 6, 85, 25}, "&OK");
  cancelButton_ = AddButton(kCancelButtonId, {491, kFooterTop + 6, 85, 25}, A("キャンセル(&C)"));
  OnClick(aboutButton_, [this] { AboutClicked(); });
  OnClick(okButton_, [this] { SetModalResult(ui::kResultOk); });
  OnClick(cancelButton_, [this] { SetModalResult(ui::kResultCancel); });

  // Last in the Tab order, below the pages: Tab goes from the footer to the
  // tab strip and on into the page in view, as in any dialog with pages.
  SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // Has to come last: it attaches hints to the tree and the preview and shows the first page,
  // which touches all four pages and their buttons.
  FormCreate();
}

SettingsDialogView::~SettingsDialogView() {
  // The trees outlive this destructor until the base destroys the window.
  for (PageControls& c : pages_) {
    // A tree view doesn't own its normal image list. treeImages_ is a member and is destroyed
    // before the base class, so the trees let go of it first and are not left holding a freed
    // list.
    if (c.tree != nullptr) TreeView_SetImageList(c.tree, nullptr, TVSIL_NORMAL);
  }
}

HWND SettingsDialogView::AddPage(int id, const RECT& area) {
  // The area holds edges while the bounds take a width and a height, hence the subtractions.
  return AddChild(L"STATIC", id, {area.left, area.top, area.right - area.left, area.bottom - area.top},
                  0);
}

HWND SettingsDialogView::AddTree(int id, const Bounds& bounds, HWND page) {
  HWND tree = AddChild(WC_TREEVIEWW, id, bounds,
                       WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_NOTOOLTIPS,
                       WS_EX_CLIENTEDGE, {}, page);
  TreeView_SetImageList(tree, treeImages_.Get(), TVSIL_NORMAL);
  TreeView_SetIndent(tree, 19);
  return tree;
}

HWND SettingsDialogView::AddHelpText(int id, Bounds bounds, const std::string& ansiText, COLORREF color, HWND page) {
  // Every line in view: a font taller than the one the place was made for
  // makes the text taller.
  bounds.height = std::max(bounds.height, MemoHeightFor(CountLines(ansiText)));
  HWND memo = AddMemo(id, bounds, {}, page);
  SetText(memo, ansiText);
  SetColors(memo, color, GetSysColor(COLOR_BTNFACE));
  return memo;
}

void SettingsDialogView::AddScopeSwitches(SettingsPage page, int quoteId, int signId, HWND helpText) {
  PageControls& c = Controls(page);
  // Under the help text, level with the page's lowest two buttons where the
  // text leaves room, else just below it, closer together, inside the group.
  RECT help{};
  GetWindowRect(helpText, &help);
  // Two points, the corners of the rectangle, go from screen to page coordinates, the ones the new
  // boxes are placed in.
  MapWindowPoints(nullptr, c.page, reinterpret_cast<POINT*>(&help), 2);
  constexpr int kHeight = 20;
  constexpr int kGroupInnerBottom = 4 + 329 - 6;
  const int quoteTop = std::max(4 + 266, static_cast<int>(help.bottom) + 1);
  // A help text ending at 265 gives the boxes 270 and 302, level with the buttons. One ending at
  // 285 gives 286 and max(302, 306) = 306, so the second box ends at 326, just inside the group's
  // inner bottom of 327.
  const int signTop = std::max(std::min(4 + 298, kGroupInnerBottom - kHeight), quoteTop + kHeight);
  c.skipQuote = AddChild(L"BUTTON", quoteId, {4 + 308, quoteTop, 257, kHeight}, WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                         SettingsDialogModel::ScopeSwitchCaption(ScopeSwitch::Quotes), c.page);
  c.skipSign = AddChild(L"BUTTON", signId, {4 + 308, signTop, 257, kHeight}, WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                        SettingsDialogModel::ScopeSwitchCaption(ScopeSwitch::Signature), c.page);
  const std::pair<HWND, ScopeSwitch> boxes[] = {{c.skipQuote, ScopeSwitch::Quotes}, {c.skipSign, ScopeSwitch::Signature}};
  for (const auto& [box, which] : boxes) {
    // The handler captures its values by copy, as the loop variables are gone when a click comes.
    // An automatic check box has already changed its state by then, so BM_GETCHECK reads the new
    // one.
    OnClick(box, [this, page, box, which] {
      model_.SetScopeSwitch(page, which, SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED);
    });
  }
}

void SettingsDialogView::ShowScopeSwitches() {
  for (const SettingsPage page : kPages) {
    const PageControls& c = Controls(page);
    // Both boxes are created together, so testing one handle is enough to skip a page without
    // them. BM_SETCHECK raises no click, so showing a state doesn't write it back to the model.
    if (c.skipQuote == nullptr) continue;
    SendMessageW(c.skipQuote, BM_SETCHECK, model_.ScopeSwitchOn(page, ScopeSwitch::Quotes) ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(c.skipSign, BM_SETCHECK, model_.ScopeSwitchOn(page, ScopeSwitch::Signature) ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void SettingsDialogView::AddRecipientSwitches(HWND helpText) {
  const PageControls& c = Controls(SettingsPage::Recipients);
  RECT help{};
  GetWindowRect(helpText, &help);
  MapWindowPoints(nullptr, c.page, reinterpret_cast<POINT*>(&help), 2);
  constexpr int kLeft = 4 + 308;
  constexpr int kWidth = 257;
  constexpr int kHeight = 20;
  constexpr int kStep = 22;
  // The narrowing only means something under the confirmation, so it sits
  // indented below it.
  constexpr int kIndent = 16;
  // With the help text at its planned height it ends at 164, so the boxes go to 170, 192 and 214
  // and the count's row to 240. A taller text moves the whole block down.
  int top = static_cast<int>(help.bottom) + 6;
  const std::pair<RecipientSwitch, int> boxes[] = {{RecipientSwitch::ConfirmOutside, kConfirmOutsideId},
                                                   {RecipientSwitch::OnlySeveralDomains, kOnlySeveralDomainsId},
                                                   {RecipientSwitch::BccGuard, kBccGuardId}};
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    const auto [which, id] = boxes[i];
    const int indent = which == RecipientSwitch::OnlySeveralDomains ? kIndent : 0;
    HWND box = AddChild(L"BUTTON", id, {kLeft + indent, top, kWidth - indent, kHeight}, WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                        SettingsDialogModel::RecipientSwitchCaption(which), c.page);
    recipientSwitches_[i] = {box, which};
    OnClick(box, [this, box, which] {
      model_.SetRecipientSwitch(which, SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED);
    });
    top += kStep;
  }
  // The count belongs to the Bcc guard: indented below it, the label's
  // mnemonic taking the focus to the box.
  top += 4;
  // The label takes its width from its text, so it is created first and measured before the edit
  // box is placed 4 pixels to its right. The edit box has to be the next tab stop after the label,
  // because a label's mnemonic passes the focus on to that one; create nothing focusable between
  // them.
  HWND label = AddLabel(kBccThresholdLabelId, {kLeft + kIndent, top + 3, 0, 0}, SettingsDialogModel::BccThresholdCaption(),
                        ui::LabelSize::ToText, c.page);
  RECT labelRect{};
  GetWindowRect(label, &labelRect);
  MapWindowPoints(nullptr, c.page, reinterpret_cast<POINT*>(&labelRect), 2);
  const int boxLeft = static_cast<int>(labelRect.right) + 4;
  // ES_NUMBER refuses typed letters but not pasted ones, and the length limit still lets through
  // an empty text or 0. The range is therefore checked by the model, not here.
  bccThreshold_ = AddChild(L"EDIT", kBccThresholdId, {boxLeft, top, 36, kHeight},
                           WS_TABSTOP | ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, {}, c.page);
  SendMessageW(bccThreshold_, EM_SETLIMITTEXT, SettingsDialogModel::kBccThresholdDigits, 0);
  AddLabel(kBccThresholdUnitId, {boxLeft + 36 + 4, top + 3, 0, 0}, SettingsDialogModel::BccThresholdUnit(),
           ui::LabelSize::ToText, c.page);
}

// Fills the check boxes and the count from the model, so it has to run after Open. Setting an edit
// box's text can raise EN_CHANGE, in which case OnCommand hands the same text back to the model.
void SettingsDialogView::ShowRecipientSwitches() {
  for (const auto& [box, which] : recipientSwitches_) {
    SendMessageW(box, BM_SETCHECK, model_.RecipientSwitchOn(which) ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  SetText(bccThreshold_, model_.BccThresholdText());
}

void SettingsDialogView::OnCommand(int id, int code, HWND control) {
  // Each change reaches the model as typed, even while the text is empty or out of range; whether
  // it is acceptable is asked in OnClosing.
  if (id == kBccThresholdId && control == bccThreshold_ && code == EN_CHANGE) {
    model_.SetBccThresholdText(Text(bccThreshold_));
  }
}

void SettingsDialogView::AddHint(HWND control, const std::string& ansiText) {
  if (hints_ == nullptr) return;
  std::wstring text = WideText(ansiText);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND says that uId is a window handle, so the hint covers the whole control.
  // TTF_SUBCLASS lets the tooltip watch that control's mouse messages itself, with no relaying
  // from here. The tooltip copies the text, so the local string is enough.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();
  SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void SettingsDialogView::FormCreate() {
  AddHint(Controls(SettingsPage::Signatures).tree, SettingsDialogModel::DomainTreeHint());
  AddHint(previewText_, SettingsDialogModel::PreviewHint());
  ShowPage(SettingsPage::Signatures);
}

void SettingsDialogView::FormShow() {
  // Open loads the lists, so it comes before the three steps that read them. The command states
  // come last, since they depend on the selections SyncAll has settled.
  model_.Open();
  SyncAll();
  ShowScopeSwitches();
  ShowRecipientSwitches();
  ApplyCommandStates();
}

bool SettingsDialogView::OnClosing(int result) {
  const bool ok = result == ui::kResultOk;
  if (model_.Close(ok)) return true;
  // A refused count: back to it, selected, so that typing replaces it.
  if (ok && !model_.BccThresholdValid()) {
    // The page is shown first because a hidden control can't take the focus. When OK fails for
    // another reason, such as a failed save, the count is valid and the page in view stays.
    ShowPage(SettingsPage::Recipients);
    FocusControl(bccThreshold_);
    SendMessageW(bccThreshold_, EM_SETSEL, 0, -1);
  }
  return false;
}

// Selection changes don't go through Run, so the buttons are brought up to date here.
// ApplyCommandStates touches only buttons whose state differs, which keeps this cheap enough for
// every idle.
void SettingsDialogView::OnIdle() { ApplyCommandStates(); }

bool SettingsDialogView::PreTranslateMessage(MSG& msg) {
  // Alt+D is Delete's shortcut; it goes before the mnemonics, and
  // only when the command did not run do they get the key.
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == 'D' && (HIWORD(msg.lParam) & KF_ALTDOWN) != 0 &&
      GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0 &&
      (msg.hwnd == Handle() || IsChild(Handle(), msg.hwnd))) {
    bool ran = false;
    // The result is kept outside the guarded block: if Execute throws, it stays false and the key
    // goes on to the mnemonics.
    Guard([&] {
      ran = model_.Execute(SettingsCommand::Delete);
      SyncTree(model_.Page());
    });
    return ran;
  }
  // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp turn the pages
  // from anywhere in the dialog, before any control takes the key.
  if (msg.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
      (msg.hwnd == Handle() || IsChild(Handle(), msg.hwnd))) {
    int step = 0;
    if (msg.wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    if (msg.wParam == VK_NEXT) step = 1;
    if (msg.wParam == VK_PRIOR) step = -1;
    // Any other key pressed with Ctrl leaves the step at 0 and goes on to the control.
    if (step != 0) {
      TurnPage(step);
      return true;
    }
  }
  return false;
}

void SettingsDialogView::TurnPage(int step) {
  const int count = static_cast<int>(kPages.size());
  // Adding the count keeps the sum from going negative: back from page 0 is (0 - 1 + 4) % 4 = 3,
  // and forward from page 3 is (3 + 1 + 4) % 4 = 0.
  const SettingsPage next = kPages[static_cast<std::size_t>((PageIndex(model_.Page()) + step + count) % count)];
  HWND focus = GetFocus();
  // Has to be read before ShowPage, which changes the model's page and hides the window holding
  // the focus.
  const bool focusInPage = focus != nullptr && IsChild(Controls(model_.Page()).page, focus);
  ShowPage(next);
  // A focus on a page that went out of view moves to the new page, to its
  // first control that takes it; a focus elsewhere stays.
  if (!focusInPage) return;
  // The tab strip takes the focus when the new page has no visible, enabled tab stop.
  HWND target = tabs_;
  for (HWND child = GetWindow(Controls(next).page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(child) && IsWindowEnabled(child)) {
      target = child;
      break;
    }
  }
  FocusControl(target);
}

// The page in view is the answer for a handle that is none of the four trees.
SettingsPage SettingsDialogView::PageOfTree(HWND tree) const {
  for (const SettingsPage page : kPages) {
    if (pages_[static_cast<std::size_t>(PageIndex(page))].tree == tree) return page;
  }
  return model_.Page();
}

LRESULT SettingsDialogView::OnNotify(NMHDR* header) {
  if (header->hwndFrom == tabs_) {
    if (header->code == TCN_SELCHANGE) {
      const int index = TabCtrl_GetCurSel(tabs_);
      // ShowPage may set the tab itself without coming back here, since TCN_SELCHANGE is sent for
      // the user's changes and not for TabCtrl_SetCurSel. The index is -1 when no tab is selected.
      if (index >= 0 && index < static_cast<int>(kPages.size())) ShowPage(kPages[static_cast<std::size_t>(index)]);
    }
    return 0;
  }
  for (const SettingsPage page : kPages) {
    PageControls& c = Controls(page);
    if (header->hwndFrom != c.tree) continue;
    switch (header->code) {
      case TVN_SELCHANGEDW: {
        auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
        // This also runs for changes made in code: SyncTree deleting the selected item, or SyncAll
        // selecting one. The node is looked up by id, so an item whose node has already left the
        // model leads to no stale pointer. A cleared selection arrives as a null item and is
        // looked up as 0.
        model_.Select(page, model_.Tree(page).Find(ItemNode(c.tree, change->itemNew.hItem)));
        if (page == SettingsPage::Signatures) SetText(previewText_, model_.Preview());
        break;
      }
      case TVN_ITEMEXPANDEDW: {
        auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
        if (TreeNode* node = model_.Tree(page).Find(static_cast<NodeId>(change->itemNew.lParam))) {
          // The model remembers what the user opened or closed; otherwise the next SyncTree would
          // open a closed node again.
          node->SetExpanded((change->itemNew.state & TVIS_EXPANDED) != 0);
        }
        break;
      }
      case NM_RCLICK: {
        DWORD at = GetMessagePos();
        // The position is in screen coordinates, and the signed macros keep it right on a monitor
        // left of or above the primary one, where it is negative. Returning TRUE stops the tree's
        // default handling, which would ask for a context menu a second time.
        ShowPopupMenu(c.tree, GET_X_LPARAM(at), GET_Y_LPARAM(at));
        return TRUE;
      }
    }
    return 0;
  }
  return 0;
}

void SettingsDialogView::OnContextMenu(HWND control, int screenX, int screenY) {
  for (const SettingsPage page : kPages) {
    if (Controls(page).tree != control) continue;
    if (screenX == -1 && screenY == -1) {
      // From the keyboard: at the selected node, else at the tree's corner.
      RECT r{};
      HTREEITEM selected = TreeView_GetSelection(control);
      // TRUE asks for the rectangle of the text alone. The call fails for an item that isn't
      // visible, for instance below a closed parent, and the tree's client area is used instead.
      if (selected == nullptr || !TreeView_GetItemRect(control, selected, &r, TRUE)) GetClientRect(control, &r);
      POINT p{r.left, r.bottom};
      ClientToScreen(control, &p);
      screenX = p.x;
      screenY = p.y;
    }
    ShowPopupMenu(control, screenX, screenY);
    return;
  }
}

void SettingsDialogView::ShowPopupMenu(HWND tree, int screenX, int screenY) {
  // State and Execute work on the page in view, so a menu for another page's tree would act on the
  // wrong list.
  if (PageOfTree(tree) != model_.Page()) return;
  HMENU ppmDomain = CreatePopupMenu();
  if (ppmDomain == nullptr) return;
  struct Item {
    SettingsCommand command;
    int id;
    const char* caption;
  };
  const Item items[] = {{SettingsCommand::Add, kAddMenuItemId, "追加(&A)"},
                        {SettingsCommand::Delete, kDeleteMenuItemId, "削除(&D)"},
                        {SettingsCommand::AddChild, kAddChildMenuItemId, "子項目の追加(&N)"}};
  for (const Item& item : items) {
    const CommandState state = model_.State(item.command);
    // A command the page doesn't have is left out, while one that is merely unavailable now is
    // shown greyed.
    if (!state.visible) continue;
    AppendMenuW(ppmDomain, MF_STRING | (state.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(item.id),
                WideText(A(item.caption)).c_str());
  }
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command, and 0 when the
  // menu is dismissed, so no item may have the id 0. The menu is destroyed before the command
  // runs, as that may open a dialog of its own.
  const int chosen = static_cast<int>(TrackPopupMenu(ppmDomain, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                                     screenX, screenY, 0, Handle(), nullptr));
  DestroyMenu(ppmDomain);
  for (const Item& item : items) {
    if (item.id == chosen) Run(item.command);
  }
}

void SettingsDialogView::ShowPage(SettingsPage page) {
  // The model goes first, because ApplyCommandStates reads the page from it. Buttons on the other
  // pages are left as they are until their page is shown.
  model_.SetPage(page);
  if (TabCtrl_GetCurSel(tabs_) != PageIndex(page)) TabCtrl_SetCurSel(tabs_, PageIndex(page));
  for (const SettingsPage other : kPages) ShowWindow(Controls(other).page, other == page ? SW_SHOW : SW_HIDE);
  ApplyCommandStates();
}

void SettingsDialogView::Run(SettingsCommand command) {
  // The model reports its own errors; the trees follow whatever it did.
  model_.Execute(command);
  // Runs whether or not the command did anything, so changes made before an error still show up in
  // the tree.
  SyncTree(model_.Page());
  ApplyCommandStates();
}

void SettingsDialogView::ApplyCommandStates() {
  const PageControls& c = Controls(model_.Page());
  const std::pair<HWND, SettingsCommand> buttons[] = {{c.addNode, SettingsCommand::Add},
                                                      {c.deleteNode, SettingsCommand::Delete},
                                                      {c.addChildNode, SettingsCommand::AddChild}};
  for (const auto& [button, command] : buttons) {
    if (button == nullptr) continue;
    const bool enabled = model_.State(command).enabled;
    // Only a real change goes through, which avoids needless repainting as this runs on every
    // idle. The focus is moved before the button is disabled.
    if ((IsWindowEnabled(button) != FALSE) == enabled) continue;
    // A button that loses its enabled state while focused would leave the
    // keyboard nowhere; the page's tree takes the focus instead.
    if (!enabled && GetFocus() == button) SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c.tree), TRUE);
    EnableWindow(button, enabled ? TRUE : FALSE);
  }
}

// Brings one tree control in line with the model in three passes: delete what is gone, insert what
// is new, open what should be open. Items are matched by node id alone, so those already there
// keep their place, text and selection.
void SettingsDialogView::SyncTree(SettingsPage page) {
  PageControls& c = Controls(page);
  const SettingsTree& tree = model_.Tree(page);

  // A control told of each of thousands of items in turn lays itself out
  // again for each one; it does so once when drawing resumes.
  SendMessageW(c.tree, WM_SETREDRAW, FALSE, 0);

  // An item goes with its parent's: only the highest of the gone ones is
  // deleted, so that no handle is used after the control freed it.
  std::vector<HTREEITEM> gone;
  for (auto it = c.items.begin(); it != c.items.end();) {
    if (tree.Find(it->first) != nullptr) {
      ++it;
      continue;
    }
    // The parent's id is kept in the map because a gone node can no longer be asked for it. If
    // node 5 and its child 6 are both gone, 6 is skipped, as its parent 5 isn't found either, and
    // only 5 is deleted, taking 6 with it.
    if (it->second.parent == 0 || tree.Find(it->second.parent) != nullptr) gone.push_back(it->second.item);
    it = c.items.erase(it);
  }
  // Deleting can move the selection and so call OnNotify at once. It therefore waits until the map
  // has been walked and holds only living nodes.
  for (HTREEITEM item : gone) TreeView_DeleteItem(c.tree, item);

  for (const TreeNode* node : tree.AllNodes()) {
    if (c.items.count(node->Id()) != 0) continue;
    std::wstring text = WideText(node->Text());
    TVINSERTSTRUCTW insert{};
    const NodeId parent = node->IsRoot() ? 0 : node->Parent()->Id();
    // Relies on AllNodes giving a parent before its children: the parent's item has to be in the
    // map by now, or the lookup would add an empty entry. TVI_LAST puts a new node after the
    // siblings already there.
    insert.hParent = parent == 0 ? TVI_ROOT : c.items[parent].item;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = text.data();
    insert.item.iImage = node->ImageIndex();
    insert.item.iSelectedImage = node->ImageIndex();
    // The id and not the node's pointer, so an item that outlives its node for a moment still
    // gives a value that can be looked up.
    insert.item.lParam = static_cast<LPARAM>(node->Id());
    c.items[node->Id()] = {TreeView_InsertItem(c.tree, &insert), parent};
  }
  // A pass of its own because an item without children can't be expanded, so the children have to
  // be in place first. It opens nodes but doesn't close any.
  for (const TreeNode* node : tree.AllNodes()) {
    if (!node->Expanded() || node->ChildCount() == 0) continue;
    HTREEITEM item = c.items[node->Id()].item;
    if ((TreeView_GetItemState(c.tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) == 0) {
      TreeView_Expand(c.tree, item, TVE_EXPAND);
    }
  }

  SendMessageW(c.tree, WM_SETREDRAW, TRUE, 0);
  // Turning redrawing on again doesn't repaint what changed in the meantime, so the whole tree is
  // invalidated.
  InvalidateRect(c.tree, nullptr, TRUE);
}

void SettingsDialogView::SyncAll() {
  for (const SettingsPage page : kPages) {
    SyncTree(page);
    const TreeNode* selected = model_.Tree(page).Selected();
    PageControls& c = Controls(page);
    // Selecting in the control reports back through OnNotify, which selects the same node in the
    // model; the comparison skips that when nothing differs. The tree has to be synced first so
    // that the node's item is in the map.
    if (selected != nullptr && TreeView_GetSelection(c.tree) != c.items[selected->Id()].item) {
      TreeView_SelectItem(c.tree, c.items[selected->Id()].item);
    }
  }
  // Needed even after the loop, since no notification arrives when the selection didn't change.
  SetText(previewText_, model_.Preview());
}

void SettingsDialogView::AboutClicked() {
  // Without a callable the button does nothing.
  if (aboutBox_) aboutBox_(Handle());
}

}  // namespace pw
