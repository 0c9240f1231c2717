/*
 * Shows a request as a modal form with an icon, a text and two buttons, and an error as a system
 * message box. The form's constructor creates the controls without positions, wires both buttons
 * to a modal result, then measures the text and places everything. The wide copies of the strings
 * serve the measuring and the scrolling box, while the controls take their text from the request.
 * Exceptions end inside the two public functions.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/text.h"
#include "platform/wide_win.h"
#include "ui/Form_win.h"
#include "ui/Handles_win.h"
#include "ui/Prompt.h"

namespace pw::ui {

namespace {

// DT_CALCRECT draws nothing and instead resizes the rectangle to the text. With word breaking,
// maxWidth sets where lines wrap; with DT_SINGLELINE the width follows the text.
SIZE MeasureText(HDC dc, const std::wstring& text, UINT format, int maxWidth) {
  RECT r{0, 0, maxWidth, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The answer is the pressed button's ID, so the close box's kResultCancel
// counts as No like everything else that is not the Yes button.
class PromptForm : public Form {
 public:
  explicit PromptForm(const PromptRequest& request)
      : Form(nullptr, nullptr,
             {.placement = Placement::ScreenCenter, .font = FormFont::Message, .property = kPromptProperty}),
        text_(WindowText(request.text)),
        yesCaption_(WindowText(request.yesCaption)),
        noCaption_(WindowText(request.noCaption)) {
    SetCaption(request.title);
    icon_ = AddChild(L"STATIC", kPromptIconId, {}, SS_ICON);
    SendMessageW(icon_, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconW(nullptr, request.question ? IDI_QUESTION : IDI_WARNING)), 0);
    textLabel_ = AddChild(L"STATIC", kPromptTextId, {}, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, request.text);
    yesButton_ = AddChild(L"BUTTON", kPromptYesId, {}, WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, request.yesCaption);
    noButton_ = AddChild(L"BUTTON", kPromptNoId, {}, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, request.noCaption);
    OnClick(yesButton_, [this] { SetModalResult(kPromptYesId); });
    OnClick(noButton_, [this] { SetModalResult(kPromptNoId); });
    SetDefaultButton(noButton_);
    SetCancelButton(noButton_);
    FocusControl(noButton_);
    // Comes last because it moves controls that must already exist, and may replace the text
    // label.
    Layout();
  }

  bool Ask() { return ShowModal() == kPromptYesId; }

 private:
  // Sized to the text and the font. A text too tall for the screen goes into
  // a read-only box that scrolls, so that the buttons stay on the screen and
  // nothing of the text is lost.
  void Layout() {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);

    int unit = kMinimumUnit;
    SIZE textSize{}, yesSize{}, noSize{};
    {
      // The form's font must be selected before measuring, or the sizes would be those of the
      // context's default font. Leaving the block puts the old font back first and then releases
      // the context, the reverse of declaration order.
      WindowDc dc(Handle());
      SelectedObject font(dc.Get(), Font());
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc.Get(), &metrics);
      unit = std::max<int>(metrics.tmHeight, kMinimumUnit);
      // With a 1920 pixel wide screen, a 32 pixel icon and a unit of 16, lines wrap at 1280 - 32 -
      // 48 = 1200 pixels. DT_NOPREFIX and DT_EDITCONTROL match the label's styles, so it breaks
      // lines as measured.
      textSize = MeasureText(dc.Get(), text_, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL,
                             std::max(200, screenWidth * 2 / 3 - iconWidth - 3 * unit));
      yesSize = MeasureText(dc.Get(), yesCaption_, DT_SINGLELINE, screenWidth);
      noSize = MeasureText(dc.Get(), noCaption_, DT_SINGLELINE, screenWidth);
    }
    // At a height of 1080 with the same icon and unit this allows 1080 - 128 - 32 = 920 pixels,
    // and on a tiny screen still one unit.
    const int mostTextHeight = std::max(unit, screenHeight - 8 * unit - iconHeight);
    if (textSize.cy > mostTextHeight) {
      textSize.cy = mostTextHeight;
      // Room for the scroll bar, which would otherwise narrow the text and wrap it into more
      // lines.
      textSize.cx += GetSystemMetrics(SM_CXVSCROLL) + unit;
      ScrollText();
    }

    const int margin = unit;
    const int buttonHeight = unit + 12;
    // Both buttons share the wider caption's size. With a unit of 16 the least is 96, and an 80
    // pixel caption gives 112.
    const int buttonWidth = std::max<int>({unit * 6, yesSize.cx + 2 * unit, noSize.cx + 2 * unit});
    const int gap = unit / 2 + 2;
    const int buttonsWidth = 2 * buttonWidth + gap;

    const int textLeft = margin + iconWidth + margin;
    const int bodyHeight = std::max<int>(iconHeight, textSize.cy);
    const int clientWidth = std::max<int>(textLeft + textSize.cx + margin, buttonsWidth + 2 * margin);
    const int clientHeight = margin + bodyHeight + margin + buttonHeight + margin;

    MoveWindow(icon_, margin, margin, iconWidth, iconHeight, FALSE);
    // The shorter of icon and text sets no height; a 16 pixel text beside a 32 pixel icon moves
    // down by 8 to sit centred.
    MoveWindow(textLabel_, textLeft, margin + (bodyHeight - textSize.cy) / 2, textSize.cx, textSize.cy, FALSE);
    const int buttonsLeft = (clientWidth - buttonsWidth) / 2;
    const int buttonsTop = margin + bodyHeight + margin;
    MoveWindow(yesButton_, buttonsLeft, buttonsTop, buttonWidth, buttonHeight, FALSE);
    MoveWindow(noButton_, buttonsLeft + buttonWidth + gap, buttonsTop, buttonWidth, buttonHeight, FALSE);
    SetClientSize(clientWidth, clientHeight);
  }

  // The label gives way to a scrolling box with the same ID and text.
  void ScrollText() {
    DestroyWindow(textLabel_);
    textLabel_ = AddMemo(kPromptTextId, {}, {.verticalScroll = true, .tabStop = true, .wordWrap = true});
    // An edit box breaks lines only at CR LF.
    std::wstring text;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      // A CR is added just where the source has none, so "a\nb" gains one and "a\r\nb" stays as it
      // is.
      if (text_[i] == L'\n' && (i == 0 || text_[i - 1] != L'\r')) text += L'\r';
      text += text_[i];
    }
    SetWindowTextW(textLabel_, text.c_str());
  }

  static constexpr int kMinimumUnit = 8;

  std::wstring text_, yesCaption_, noCaption_;
  HWND icon_ = nullptr;
  HWND textLabel_ = nullptr;
  HWND yesButton_ = nullptr;
  HWND noButton_ = nullptr;
};

}  // namespace

bool ShowPrompt(const PromptRequest& request) {
  try {
    PromptForm form(request);
    return form.Ask();
  } catch (...) {
    // A form that cannot be built or shown answers No.
    return false;
  }
}

void ShowErrorBox(const std::string& text) {
  try {
    std::wstring message = WindowText(text);
    std::wstring title = WindowText(Utf8ToAnsi("エラー"));
    // With no owner window, MB_TASKMODAL is what disables the thread's other top-level windows
    // while the box is open.
    MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
  }
}

}  // namespace pw::ui
