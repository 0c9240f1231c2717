#pragma once

// The form base of every dialog of the plug-in (Windows only; include it from
// Windows code alone).
//
// A form is a top-level dialog window whose children sit at pixel positions of
// its client area. Text is drawn in "ＭＳ Ｐゴシック", 12 pixels high, with the
// Shift_JIS character set (the warning prompt takes the system's message font
// instead), on the button-face colour. Texts in and out of
// the controls are ANSI (Shift_JIS), as everywhere in the plug-in.
//
// Declaring a form:
//
//   class SampleForm : public pw::ui::Form {
//    public:
//     explicit SampleForm(HWND owner)
//         : Form(owner, nullptr, {.clientWidth = 300, .clientHeight = 100,
//                                 .placement = Placement::ScreenCenter}) {
//       name_ = AddEdit(kNameId, {16, 12, 200, 20});
//       okButton_ = AddButton(kOkId, {16, 40, 85, 25}, "&OK");
//       OnClick(okButton_, [this] { SetModalResult(kResultOk); });
//       FormCreate();
//     }
//    protected:
//     void FormShow() override;   // before the window is placed and shown
//   };
//
//   SampleForm form(ownerWindow);
//   int result = form.ShowModal();   // kResultOk, kResultCancel, ...
//
// - Children are created in the constructor in tab order (the order of the
//   Add calls), each with the control ID the form gives it (never 1 or 2:
//   those are the dialog manager's Enter and Escape). Any window class can be
//   added with AddChild (a page control, a tree view: initialise the common
//   controls first); its notifications reach the virtual OnCommand, OnNotify
//   and OnContextMenu, and click handlers given to OnClick run on BN_CLICKED
//   of that control. A popup menu's choice arrives in OnCommand with a null
//   control. A control created inside a container child (a page of a page
//   control, a group box) with `parent` set still reports to the form: the
//   container forwards WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CONTEXTMENU and
//   the colour messages to the form.
// - The pictures are resources of the module (resources/pictures.h): the
//   tree images as one strip for an image list (magenta is transparent), the
//   about button's picture on light grey for LR_LOADMAP3DCOLORS.
// - "&" in captions is a mnemonic: Alt+letter, or the letter alone when the
//   focus is on a button, presses that button. No button is the default or the
//   cancel button unless the form calls SetDefaultButton: Enter in an edit box
//   and Escape end nothing. Enter or Space on a focused button presses it.
// - The modal result ends the modal showing: SetModalResult with anything but
//   kResultNone ends it once the handler returns; the close box sets
//   kResultCancel. OnClosing may refuse the end, and the form goes on.
// - The owner window is disabled, and so is every other enabled visible window
//   of the thread, while the form is shown modally; they are enabled again
//   before the form's window is hidden, and the window is destroyed with the
//   form object.
// - Placement happens after FormShow, so a client size changed there counts:
//   centred on the screen, or over the owner form when there is one (falling
//   back to the screen).
// - An exception escaping any handler is reported in the error box with its
//   text (pw::Error texts are ANSI; other exceptions' texts are shown as they
//   are); the handler's work ends there and the form goes on.
// - PreTranslateMessage sees every queued message of the modal loop first
//   (keyboard shortcuts), and OnIdle runs whenever the loop has emptied the
//   queue (command states).

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Handles_win.h"

namespace pw::ui {

// Modal results.
inline constexpr int kResultNone = 0;
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;

// Every form carries this window property unless its design names another
// (the warning prompt's); tests and the stand-in host find forms by it.
inline constexpr wchar_t kFormProperty[] = L"Postwarden.Form";

enum class Placement {
  ScreenCenter,     // centred on the screen
  OwnerFormCenter,  // centred over the owner form, else on the screen
};

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A label either keeps the size it was given or sizes itself to its text in
// its font, whenever the text or the font changes.
enum class LabelSize { ToText, Fixed };

enum class FormFont {
  Dialog,   // the plug-in's dialog font: "ＭＳ Ｐゴシック", 12 pixels, Shift_JIS
  Message,  // the system's message font, in a face that draws Japanese
};

struct FormDesign {
  int clientWidth = 0;
  int clientHeight = 0;
  Placement placement = Placement::ScreenCenter;
  FormFont font = FormFont::Dialog;
  // The window property that marks the form for tests and the stand-in host.
  const wchar_t* property = kFormProperty;
};

// How a read-only memo looks and whether Tab stops at it.
struct MemoOptions {
  bool border = false;
  bool horizontalScroll = false;
  bool verticalScroll = false;
  bool tabStop = false;
  // Long lines wrap at the box's width instead of scrolling sideways.
  bool wordWrap = false;
};

class Form {
 public:
  // `ownerWindow` is the window to be modal over (it may be null: then the
  // active window of the thread, if any); `ownerForm` is the form that owns
  // this one for placement, or null when the application owns it.
  Form(HWND ownerWindow, Form* ownerForm, const FormDesign& design);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND Handle() const { return hwnd_; }

  // Shows the form modally and returns its modal result.
  int ShowModal();
  void SetModalResult(int result) { modalResult_ = result; }
  int ModalResult() const { return modalResult_; }

  void SetCaption(const std::string& ansi);
  std::string Caption() const;

  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;

  // Children. `parent` null means the form itself.
  HWND AddChild(const wchar_t* windowClass, int id, const Bounds& bounds, DWORD style, DWORD exStyle = 0,
                const std::string& ansiText = {}, HWND parent = nullptr);
  // The bounds' width and height count only for a fixed-size label.
  HWND AddLabel(int id, const Bounds& bounds, const std::string& ansiText, LabelSize size = LabelSize::ToText,
                HWND parent = nullptr);
  // Sizes a label to its text in its font.
  static void AutoSizeLabel(HWND label);
  HWND AddEdit(int id, const Bounds& bounds, HWND parent = nullptr);
  // Multi-line, read-only, no word wrap; scroll bars as asked. It leaves Tab,
  // Enter and Escape to the form, as a text that cannot be edited has no use
  // for them: Tab moves on from it in both directions.
  HWND AddMemo(int id, const Bounds& bounds, const MemoOptions& options, HWND parent = nullptr);
  // The height a memo needs to show `lines` lines in the form's font.
  int MemoHeightFor(int lines) const;
  HWND AddButton(int id, const Bounds& bounds, const std::string& ansiCaption, HWND parent = nullptr);
  // The form keeps the bitmap and deletes it with itself.
  HWND AddBitmapButton(int id, const Bounds& bounds, OwnedBitmap bitmap, HWND parent = nullptr);
  HWND AddGroupBox(int id, const Bounds& bounds, const std::string& ansiCaption, HWND parent = nullptr);
  // A picture drawn by `paint` on the button face; no tab stop.
  HWND AddImage(int id, const Bounds& bounds, std::function<void(HDC, const RECT&)> paint,
                HWND parent = nullptr);

  // Colours of a child's text and background (edit boxes, memos, labels).
  void SetColors(HWND control, COLORREF text, COLORREF background);
  void SetBoldFont(HWND control);
  void OnClick(HWND control, std::function<void()> handler);
  // Enter presses the default button and Escape the cancel button; a form
  // without them ends nothing on those keys.
  void SetDefaultButton(HWND button);
  void SetCancelButton(HWND button);

  // ANSI text of any child.
  static void SetText(HWND control, const std::string& ansi);
  static std::string Text(HWND control);
  // Memo lines: CR LF separated; an empty text holds no lines.
  static int LineCount(HWND memo);

  // The control that has the focus; before showing, the one that gets it
  // first (else the first tab stop).
  void FocusControl(HWND control);

  // The module that holds the plug-in's pictures (the one this code is in).
  static HINSTANCE Module();

 protected:
  virtual void FormShow() {}
  // Called when a modal result is about to end the showing; false keeps the
  // form open (the modal result goes back to kResultNone).
  virtual bool OnClosing(int /*result*/) { return true; }
  virtual void OnIdle() {}
  virtual bool PreTranslateMessage(MSG& /*msg*/) { return false; }
  virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
  virtual LRESULT OnNotify(NMHDR* /*header*/) { return 0; }
  virtual void OnContextMenu(HWND /*control*/, int /*screenX*/, int /*screenY*/) {}
  // Any other message of the form's window; true when handled (`result` set).
  virtual bool OnMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) { return false; }

  HFONT Font() const { return font_.Get(); }

  // Runs `body`, reporting an escaping exception in the error box.
  void Guard(const std::function<void()>& body);

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR data);
  INT_PTR Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  void Place();
  static BOOL CALLBACK HoldOne(HWND window, LPARAM param);
  bool IsFocusedPushButton(HWND window) const;
  void HoldWindows();
  void ReleaseWindows();
  bool EndRequested();
  void SetChildFont(HWND control);

  struct Colors {
    COLORREF text;
    COLORREF background;
    OwnedBrush brush;
  };

  HWND hwnd_ = nullptr;
  HWND ownerWindow_ = nullptr;
  Form* ownerForm_ = nullptr;
  FormDesign design_;
  OwnedFont font_;
  OwnedFont boldFont_;
  int modalResult_ = kResultNone;
  bool inModalLoop_ = false;
  std::vector<HWND> held_;
  std::vector<OwnedBitmap> bitmaps_;
  std::map<HWND, std::function<void()>> clicks_;
  std::map<HWND, std::function<void(HDC, const RECT&)>> painters_;
  std::map<HWND, Colors> colors_;
  std::vector<HWND> containers_;
  HWND defaultButton_ = nullptr;
  HWND cancelButton_ = nullptr;
  HWND firstFocus_ = nullptr;
};

// Limits what the user can type or paste into a one-line edit box to
// `maxBytes` bytes of Shift_JIS; a character that would cross the limit is
// refused whole. Text set by the program is not limited.
void LimitBytes(HWND edit, size_t maxBytes);

}  // namespace pw::ui
