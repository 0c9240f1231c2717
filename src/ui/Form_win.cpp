/*
 * Wraps a Win32 dialog and its child controls in an object and runs it modally with a message loop
 * of its own. The constructor creates the window; Proc finds the object again through DWLP_USER
 * and hands messages to Dispatch, which looks up click handlers, painters and colours by control
 * handle. ShowModal disables the thread's other windows, pumps messages until OnClosing accepts a
 * modal result, and enables them again. Handlers end the showing by setting modalResult_, which
 * the loop polls between messages. Subclass procedures on the children resize labels, forward a
 * container's messages, free the dialog keys and enforce byte limits.
 */
#include "ui/Form_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <exception>
#include <utility>

#include "ui/ByteLimit.h"
#include "platform/com_win.h"
#include "platform/error.h"
#include "ui/Prompt.h"
#include "platform/text.h"
#include "platform/wide_win.h"

namespace pw::ui {

namespace {

std::wstring WindowTextW(HWND window) {
  int n = GetWindowTextLengthW(window);
  // The extra character holds the terminating null, which GetWindowTextW counts in its buffer size
  // but not in its result. The string is then cut to what was copied, as the first length may be
  // larger than the real one.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

std::string Narrow(const std::wstring& text) {
  // Copying unit by unit works because wchar_t is 16 bits wide on Windows.
  return Utf16ToAnsi(std::u16string(text.begin(), text.end()));
}

void ReportError(const std::exception& e) {
  const char* what = ErrorText(e);
  ShowErrorBox(what != nullptr && *what != '\0' ? what : "Error");
}

[[noreturn]] void ThrowWindowError(const char* what) {
  // The error code is read first, before another system call can replace it; for the same reason
  // callers throw right after the call that failed.
  const std::string reason = Utf16ToAnsi(com::SystemMessage(GetLastError()));
  throw Error(std::string(what) + (reason.empty() ? "" : ": " + reason));
}

// Windows tells subclasses apart by procedure and ID together, so each removal must name the same
// pair as its SetWindowSubclass.
constexpr UINT_PTR kContainerSubclass = 1;
constexpr UINT_PTR kByteLimitSubclass = 2;
constexpr UINT_PTR kLabelSubclass = 3;
constexpr UINT_PTR kMemoSubclass = 4;

LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &LabelProc, kLabelSubclass);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  // The default handling runs first, so the measuring below sees the new text or font. Resizing
  // sends neither of the two messages, so this does not call itself again.
  const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
  if (msg == WM_SETTEXT || msg == WM_SETFONT) {
    try {
      Form::AutoSizeLabel(hwnd);
    } catch (...) {
      // The label keeps its former size; its text is set all the same.
    }
  }
  return result;
}

// A multi-line edit box asks for every key, Tab included, and so would keep
// the focus for good; a read-only one gives the dialog keys back.
LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &MemoProc, kMemoSubclass);
  } else if (msg == WM_GETDLGCODE) {
    // The other bits of the edit box's answer stay, among them the one that asks for the arrow
    // keys, so the text can still be moved through.
    return DefSubclassProc(hwnd, msg, wParam, lParam) & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

bool IsContainerMessage(UINT msg) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CONTEXTMENU:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return true;
  }
  return false;
}

// "ＭＳ Ｐゴシック"
HFONT CreateDialogFont(bool bold) {
  // A negative height sets the character height in pixels, without the internal leading. The
  // caller owns the font and must delete it.
  return CreateFontW(-12, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
}

// The system's message font when its face draws Japanese, else the first of
// the usual Japanese user-interface faces that is installed.
HFONT CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW base{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    base = metrics.lfMessageFont;
  } else {
    base.lfHeight = -12;
    wcscpy(base.lfFaceName, L"MS Shell Dlg");
  }
  const wchar_t* faces[] = {base.lfFaceName, L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
                            L"IPAPGothic",   L"IPAGothic",    L"VL PGothic", L"Noto Sans CJK JP"};
  const wchar_t sample[] = L"\u306F\u3044\u8B66\u544A";  // はい警告
  constexpr int kSampleLength = 4;
  WindowDc dc(nullptr);
  for (const wchar_t* face : faces) {
    // Each candidate keeps the base font's height and weight and changes the face and character
    // set.
    LOGFONTW candidate = base;
    candidate.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(candidate.lfFaceName, face, LF_FACESIZE - 1);
    candidate.lfFaceName[LF_FACESIZE - 1] = L'\0';
    OwnedFont font(CreateFontIndirectW(&candidate));
    if (!font) continue;
    WORD glyphs[kSampleLength] = {};
    DWORD found = 0;
    {
      // The inner block puts the DC's former font back before the candidate is deleted or
      // released; a font must not be deleted while a DC has it selected.
      SelectedObject selected(dc.Get(), font.Get());
      found = GetGlyphIndicesW(dc.Get(), sample, kSampleLength, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    }
    // CreateFontIndirectW also succeeds for a face that is not installed, so the glyphs decide:
    // 0xFFFF marks a character the selected font lacks, and a single one among the four rejects
    // the candidate.
    if (found == static_cast<DWORD>(kSampleLength) &&
        std::none_of(glyphs, glyphs + kSampleLength, [](WORD glyph) { return glyph == 0xFFFF; })) {
      return font.Release();
    }
  }
  // No face passed: the base font is used even though it may lack Japanese glyphs.
  return CreateFontIndirectW(&base);
}

}  // namespace

Form::Form(HWND ownerWindow, Form* ownerForm, const FormDesign& design)
    : ownerWindow_(ownerWindow), ownerForm_(ownerForm), design_(design) {
  // The owner is the window given, else the owner form's window, else the top-level window above
  // the thread's active one. It may still be null after that.
  if (ownerWindow_ == nullptr && ownerForm_ != nullptr) ownerWindow_ = ownerForm_->hwnd_;
  if (ownerWindow_ == nullptr) {
    ownerWindow_ = GetActiveWindow();
    if (ownerWindow_ != nullptr) ownerWindow_ = GetAncestor(ownerWindow_, GA_ROOT);
  }
  // The font comes before the window and its children: WM_SETFONT hands over a handle and no copy,
  // so the form has to keep the font for as long as a control uses it.
  font_.Reset(design_.font == FormFont::Message ? CreateMessageFont() : CreateDialogFont(false));

  // An empty template: the children are placed in pixels afterwards.
  struct alignas(4) Template {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
  } tmpl{};
  // Windows reads the three words straight after the header, so no padding may come between. Being
  // zero, they mean no menu, the standard dialog class and no title.
  static_assert(offsetof(Template, menu) == sizeof(DLGTEMPLATE));
  tmpl.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  tmpl.header.dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  // The pointer arrives as the lParam of WM_INITDIALOG, where Proc stores it and sets hwnd_ before
  // this call returns.
  hwnd_ = CreateDialogIndirectParamW(Module(), &tmpl.header, ownerWindow_, &Form::Proc,
                                     reinterpret_cast<LPARAM>(this));
  if (hwnd_ == nullptr) ThrowWindowError("The dialog window cannot be created");
  SetPropW(hwnd_, design_.property, reinterpret_cast<HANDLE>(this));
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  SetClientSize(design_.clientWidth, design_.clientHeight);
}

// The window is destroyed here, before the members are: fonts, brushes and bitmaps must outlive
// the controls that use them. hwnd_ is null when the window has already gone by itself.
Form::~Form() {
  if (hwnd_ != nullptr) {
    ReleaseWindows();
    DestroyWindow(hwnd_);
  }
}

HINSTANCE Form::Module() {
  HMODULE module = nullptr;
  // Looking the module up by the address of a function in it gives the DLL's own handle when this
  // code is in a DLL, not that of the program. The reference count is unchanged, so nothing has to
  // be freed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Form::Module), &module);
  return module;
}

void Form::SetCaption(const std::string& ansi) { SetWindowTextW(hwnd_, WindowText(ansi).c_str()); }

std::string Form::Caption() const { return Narrow(WindowTextW(hwnd_)); }

void Form::SetClientSize(int width, int height) {
  // The rectangle grows outwards from the client area, so left and top turn negative and the size
  // is a difference. With a 3-pixel border and a 25-pixel caption, 300 by 100 becomes -3, -28,
  // 303, 103: a window of 306 by 131.
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::ClientWidth() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r.right - r.left;
}

int Form::ClientHeight() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r.bottom - r.top;
}

HWND Form::AddChild(const wchar_t* windowClass, int id, const Bounds& b, DWORD style, DWORD exStyle,
                    const std::string& ansiText, HWND parent) {
  if (parent == nullptr) parent = hwnd_;
  HWND control = CreateWindowExW(exStyle, windowClass, WindowText(ansiText).c_str(), WS_CHILD | WS_VISIBLE | style,
                                 b.left, b.top, b.width, b.height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Module(), nullptr);
  if (control == nullptr) ThrowWindowError("A control of the dialog cannot be created");
  SetChildFont(control);
  // The first child put into a container prepares it, once. The control-parent style lets Tab go
  // into the container's children, and the subclass sends their notifications on to the form, as a
  // control reports to its direct parent.
  if (parent != hwnd_ && std::find(containers_.begin(), containers_.end(), parent) == containers_.end()) {
    containers_.push_back(parent);
    SetWindowLongPtrW(parent, GWL_EXSTYLE, GetWindowLongPtrW(parent, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    SetWindowSubclass(parent, &Form::ContainerProc, kContainerSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  return control;
}

void Form::SetChildFont(HWND control) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
}

HWND Form::AddLabel(int id, const Bounds& bounds, const std::string& ansiText, LabelSize size, HWND parent) {
  HWND label = AddChild(L"STATIC", id, bounds, SS_LEFTNOWORDWRAP, 0, ansiText, parent);
  if (size == LabelSize::ToText) {
    // The text and font were set inside AddChild, before LabelProc was attached, so the first
    // sizing has to be done by hand.
    AutoSizeLabel(label);
    SetWindowSubclass(label, &LabelProc, kLabelSubclass, 0);
  }
  return label;
}

void Form::AutoSizeLabel(HWND label) {
  std::wstring text = WindowTextW(label);
  RECT r{0, 0, 0, 0};
  {
    WindowDc dc(label);
    SelectedObject font(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    // An empty text is measured as one space, which keeps the label one line high instead of
    // shrinking it to nothing.
    DrawTextW(dc.Get(), text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_EXPANDTABS);
  }
  SetWindowPos(label, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Form::AddEdit(int id, const Bounds& bounds, HWND parent) {
  return AddChild(L"EDIT", id, bounds, WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, {}, parent);
}

HWND Form::AddMemo(int id, const Bounds& bounds, const MemoOptions& options, HWND parent) {
  DWORD style = ES_LEFT | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
  // A multi-line edit box wraps its lines unless it has this style.
  if (!options.wordWrap) style |= ES_AUTOHSCROLL;
  if (options.horizontalScroll) style |= WS_HSCROLL;
  if (options.verticalScroll) style |= WS_VSCROLL;
  if (options.tabStop) style |= WS_TABSTOP;
  HWND memo = AddChild(L"EDIT", id, bounds, style, options.border ? WS_EX_CLIENTEDGE : 0, {}, parent);
  SetWindowSubclass(memo, &MemoProc, kMemoSubclass, 0);
  return memo;
}

// Counts the text lines alone; a border or a horizontal scroll bar needs extra height. With a font
// height of 12, five lines give 60.
int Form::MemoHeightFor(int lines) const {
  TEXTMETRICW metrics{};
  {
    WindowDc dc(hwnd_);
    SelectedObject font(dc.Get(), font_.Get());
    GetTextMetricsW(dc.Get(), &metrics);
  }
  // An edit box steps from line to line by the font's height.
  return lines * metrics.tmHeight;
}

HWND Form::AddButton(int id, const Bounds& bounds, const std::string& ansiCaption, HWND parent) {
  return AddChild(L"BUTTON", id, bounds, WS_TABSTOP | BS_PUSHBUTTON, 0, ansiCaption, parent);
}

HWND Form::AddBitmapButton(int id, const Bounds& bounds, OwnedBitmap bitmap, HWND parent) {
  HWND button = AddChild(L"BUTTON", id, bounds, WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0, {}, parent);
  if (bitmap) {
    SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
    // The button does not take over a bitmap set with BM_SETIMAGE, so the form holds it until the
    // window is gone.
    bitmaps_.push_back(std::move(bitmap));
  }
  return button;
}

HWND Form::AddGroupBox(int id, const Bounds& bounds, const std::string& ansiCaption, HWND parent) {
  return AddChild(L"BUTTON", id, bounds, BS_GROUPBOX, 0, ansiCaption, parent);
}

HWND Form::AddImage(int id, const Bounds& bounds, std::function<void(HDC, const RECT&)> paint, HWND parent) {
  HWND image = AddChild(L"STATIC", id, bounds, SS_OWNERDRAW, 0, {}, parent);
  // SS_OWNERDRAW makes the control ask its parent to draw it with WM_DRAWITEM; Dispatch then finds
  // the painter by this handle.
  painters_[image] = std::move(paint);
  return image;
}

void Form::SetColors(HWND control, COLORREF text, COLORREF background) {
  // The entry owns the brush, because Windows goes on using it after Dispatch has returned it.
  // Setting colours again replaces the entry and frees the former brush.
  colors_[control] = Colors{text, background, OwnedBrush(CreateSolidBrush(background))};
  InvalidateRect(control, nullptr, TRUE);
}

void Form::SetBoldFont(HWND control) {
  // Made on first use and then shared by the form's bold controls.
  if (!boldFont_) boldFont_.Reset(CreateDialogFont(true));
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.Get()), TRUE);
}

// One handler for each control: a second call replaces the first.
void Form::OnClick(HWND control, std::function<void()> handler) { clicks_[control] = std::move(handler); }

void Form::SetDefaultButton(HWND button) {
  defaultButton_ = button;
  // Makes the dialog manager answer Enter with this button's own ID instead of IDOK;
  // defaultButton_ serves the commands that still arrive as IDOK.
  SendMessageW(hwnd_, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(button)), 0);
}

void Form::SetCancelButton(HWND button) { cancelButton_ = button; }

void Form::SetText(HWND control, const std::string& ansi) { SetWindowTextW(control, WindowText(ansi).c_str()); }

std::string Form::Text(HWND control) { return Narrow(WindowTextW(control)); }

int Form::LineCount(HWND memo) {
  // EM_GETLINECOUNT answers 1 for an empty box, hence the separate test.
  if (GetWindowTextLengthW(memo) == 0) return 0;
  return static_cast<int>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
}

void Form::FocusControl(HWND control) {
  if (IsWindowVisible(hwnd_)) {
    // Unlike a plain SetFocus, this message lets the dialog manager move the default-button border
    // along with the focus.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  } else {
    // Kept until ShowModal, which uses it once and clears it.
    firstFocus_ = control;
  }
}

// Keeps exceptions from leaving through the Windows calls that led to the handler, which are not
// made to be unwound.
void Form::Guard(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ReportError(e);
  } catch (...) {
    ShowErrorBox("Error");
  }
}

void Form::Place() {
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (design_.placement == Placement::OwnerFormCenter && ownerForm_ != nullptr && ownerForm_->hwnd_ != nullptr &&
      IsWindow(ownerForm_->hwnd_)) {
    GetWindowRect(ownerForm_->hwnd_, &area);
  }
  // Half of the free space goes on each side: over an owner from 100 to 900, a form 400 wide
  // starts at 100 + (800 - 400) / 2 = 300.
  const int x = area.left + (area.right - area.left - w) / 2;
  const int y = area.top + (area.bottom - area.top - h) / 2;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::ShowModal() {
  if (inModalLoop_) throw Error("The form is shown already");
  // Cleared before FormShow, so a result set there counts and ends the showing on the loop's first
  // test.
  modalResult_ = kResultNone;
  Guard([this] { FormShow(); });
  Place();
  // Runs after FormShow, so a window opened there is held too.
  HoldWindows();
  inModalLoop_ = true;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  HWND first = firstFocus_ != nullptr ? firstFocus_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (first != nullptr) SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  firstFocus_ = nullptr;

  MSG msg;
  while (!EndRequested()) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Guard([this] { OnIdle(); });
      // OnIdle may have set a result. Without this second test WaitMessage would sleep until the
      // next input before the form could end.
      if (EndRequested()) break;
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // Someone ends the thread's loop: this showing ends too, and the outer
      // loop still sees the quit.
      PostQuitMessage(static_cast<int>(msg.wParam));
      modalResult_ = kResultCancel;
      break;
    }
    bool handled = false;
    Guard([&] { handled = PreTranslateMessage(msg); });
    if (handled) continue;
    // Presses the button that has the focus, before the dialog manager can turn the key into a
    // command for the default button.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && IsFocusedPushButton(msg.hwnd)) {
      SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
      continue;
    }
    // hwnd_ is tested again, as PreTranslateMessage may have destroyed the window.
    if (hwnd_ != nullptr && IsDialogMessageW(hwnd_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  inModalLoop_ = false;
  // Enabled before this window goes, so the activation returns to them.
  ReleaseWindows();
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
  return modalResult_;
}

bool Form::IsFocusedPushButton(HWND window) const {
  if (window == nullptr || window != GetFocus() || !IsChild(hwnd_, window)) return false;
  wchar_t windowClass[16] = {};
  GetClassNameW(window, windowClass, 16);
  // Group boxes and check boxes are of class BUTTON too, so the style has to tell push buttons
  // apart. Both push types count, since the dialog manager changes the type as the focus moves.
  if (lstrcmpiW(windowClass, L"BUTTON") != 0) return false;
  const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Decides whether the loop ends. A destroyed window ends it without asking OnClosing, as a cancel
// if no result was set. Otherwise OnClosing is asked, and a refusal puts the result back to
// kResultNone: after SetModalResult(1) and an answer of false the loop goes on with 0. An
// exception in OnClosing leaves close false and so counts as a refusal.
bool Form::EndRequested() {
  if (hwnd_ == nullptr || !IsWindow(hwnd_)) {
    if (modalResult_ == kResultNone) modalResult_ = kResultCancel;
    return true;
  }
  if (modalResult_ == kResultNone) return false;
  bool close = false;
  const int result = modalResult_;
  Guard([&] { close = OnClosing(result); });
  if (!close) modalResult_ = kResultNone;
  return close;
}

BOOL CALLBACK Form::HoldOne(HWND window, LPARAM param) {
  auto* form = reinterpret_cast<Form*>(param);
  // Records just the windows it disables itself. With one form shown over another, the inner one
  // skips what the outer one has disabled, so its release does not enable those windows too early.
  if (window != form->hwnd_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
    form->held_.push_back(window);
    EnableWindow(window, FALSE);
  }
  return TRUE;
}

void Form::HoldWindows() {
  EnumThreadWindows(GetCurrentThreadId(), &Form::HoldOne, reinterpret_cast<LPARAM>(this));
  // The owner is held even when hidden, as a modal dialog holds its owner.
  if (ownerWindow_ != nullptr && IsWindow(ownerWindow_) && IsWindowEnabled(ownerWindow_) &&
      ownerWindow_ != hwnd_) {
    // An owner already taken by the enumeration is disabled by now and fails the test above, so it
    // is not listed twice.
    held_.push_back(ownerWindow_);
    EnableWindow(ownerWindow_, FALSE);
  }
}

void Form::ReleaseWindows() {
  for (HWND window : held_) {
    // A held window may have been destroyed during the showing.
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  held_.clear();
}

INT_PTR CALLBACK Form::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Form*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    self->hwnd_ = hwnd;
    // FALSE tells Windows not to set the focus itself; ShowModal does so once the window is
    // visible.
    return FALSE;
  }
  auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  // Some messages arrive before WM_INITDIALOG has stored the pointer.
  if (self == nullptr) return FALSE;
  // The last message a window gets. Both links are cut, so the destructor does not destroy the
  // window again and the handle no longer leads to the object.
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, self->design_.property);
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->hwnd_ = nullptr;
    return FALSE;
  }
  INT_PTR result = FALSE;
  try {
    result = self->Dispatch(msg, wParam, lParam);
  } catch (const std::exception& e) {
    ReportError(e);
    result = TRUE;
  } catch (...) {
    ShowErrorBox("Error");
    result = TRUE;
  }
  return result;
}

LRESULT CALLBACK Form::ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
  auto* self = reinterpret_cast<Form*>(data);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &Form::ContainerProc, kContainerSubclass);
  } else if (IsContainerMessage(msg) && self->hwnd_ != nullptr) {
    // Sent rather than posted, because the control needs the form's answer, such as the brush for
    // a colour message.
    return SendMessageW(self->hwnd_, msg, wParam, lParam);
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

INT_PTR Form::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      // The dialog manager's Enter and Escape: only a form's default and
      // cancel buttons answer them.
      if (id == IDOK && (control == nullptr || control != defaultButton_) && GetDlgCtrlID(control) != IDOK) {
        if (defaultButton_ != nullptr && IsWindowEnabled(defaultButton_)) SendMessageW(defaultButton_, BM_CLICK, 0, 0);
        return TRUE;
      }
      if (id == IDCANCEL && (control == nullptr || GetDlgCtrlID(control) != IDCANCEL)) {
        if (cancelButton_ != nullptr && IsWindowEnabled(cancelButton_)) SendMessageW(cancelButton_, BM_CLICK, 0, 0);
        return TRUE;
      }
      if (code == BN_CLICKED && control != nullptr) {
        auto it = clicks_.find(control);
        if (it != clicks_.end()) {
          // A copy is run, so the handler may call OnClick for its own control without destroying
          // itself in the middle of its work.
          auto handler = it->second;
          Guard(handler);
        }
      }
      // Also runs after a click handler, so a form sees its button commands in both places.
      Guard([&] { OnCommand(id, code, control); });
      return TRUE;
    }
    case WM_NOTIFY: {
      LRESULT r = 0;
      Guard([&] { r = OnNotify(reinterpret_cast<NMHDR*>(lParam)); });
      // A dialog procedure's return value says just whether the message was handled; the answer
      // itself goes through DWLP_MSGRESULT.
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, r);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // The macros keep the sign, which positions left of or above the primary screen need. A menu
      // asked for with the keyboard comes as -1, -1.
      Guard([&] { OnContextMenu(reinterpret_cast<HWND>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); });
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
      auto it = colors_.find(reinterpret_cast<HWND>(lParam));
      if (it == colors_.end()) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, it->second.text);
      SetBkColor(dc, it->second.background);
      // Colour messages are an exception to DWLP_MSGRESULT: the brush is the return value itself.
      return reinterpret_cast<INT_PTR>(it->second.brush.Get());
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      auto it = painters_.find(item->hwndItem);
      if (it == painters_.end()) return FALSE;
      // Filled first, so a painter that covers part of the area leaves button face around it.
      FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
      auto paint = it->second;
      Guard([&] { paint(item->hDC, item->rcItem); });
      return TRUE;
    }
    case WM_CLOSE:
      // Sets the result and destroys nothing, so OnClosing can still refuse.
      modalResult_ = kResultCancel;
      return TRUE;
  }
  LRESULT r = 0;
  if (OnMessage(msg, wParam, lParam, r)) {
    SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, r);
    return TRUE;
  }
  return FALSE;
}

namespace {

size_t AnsiLength(const std::wstring& text) { return Narrow(text).size(); }

// Inserts what fits of `typed` in place of the selection; true when the
// whole of it fitted.
bool InsertLimited(HWND edit, const std::wstring& typed, size_t maxBytes) {
  std::wstring text = WindowTextW(edit);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The selection is counted in UTF-16 units and the limit in ANSI bytes, so the selected text is
  // cut out first and then measured.
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
  const std::string inserted = Narrow(typed);
  const std::string fitting = FittingPart(inserted, AnsiLength(text), AnsiLength(text.substr(start, end - start)),
                                          maxBytes);
  // All of it fits, so the edit box is left to do the insertion itself. With a limit of 6, a text
  // of 6 bytes and 2 of them selected, "ab" passes here, while "abc" has "ab" inserted below,
  // beeps and returns false.
  if (fitting.size() == inserted.size()) return true;
  if (!fitting.empty()) SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WindowText(fitting).c_str()));
  MessageBeep(MB_OK);
  return false;
}

LRESULT CALLBACK ByteLimitProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  try {
    const size_t maxBytes = static_cast<size_t>(data);
    if (msg == WM_NCDESTROY) {
      RemoveWindowSubclass(hwnd, &ByteLimitProc, kByteLimitSubclass);
    } else if (msg == WM_CHAR && wParam >= 0x20 && wParam != 0x7F) {
      // InsertLimited has put in what fits, so the message must not reach the edit box as well.
      if (!InsertLimited(hwnd, std::wstring(1, static_cast<wchar_t>(wParam)), maxBytes)) return 0;
    } else if (msg == WM_PASTE) {
      std::wstring pasted;
      if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(hwnd)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
          if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Copied before the clipboard is closed, as the memory belongs to the clipboard; it is
            // unlocked but not freed.
            pasted = p;
            GlobalUnlock(data);
          }
        }
        CloseClipboard();
      }
      // One line only: the edit box itself cuts at the first line break.
      size_t stop = pasted.find_first_of(L"\r\n");
      if (stop != std::wstring::npos) pasted.resize(stop);
      if (!InsertLimited(hwnd, pasted, maxBytes)) return 0;
    }
  } catch (...) {
    // The input is dropped, because passing it on unmeasured could exceed the limit.
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void LimitBytes(HWND edit, size_t maxBytes) {
  // The limit travels as the subclass's reference data, so calling this again for the same box
  // replaces it.
  SetWindowSubclass(edit, &ByteLimitProc, kByteLimitSubclass, static_cast<DWORD_PTR>(maxBytes));
}

}  // namespace pw::ui
