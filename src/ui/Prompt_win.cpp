#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "ui/Prompt.h"
#include "platform/text.h"
#include "platform/wide_win.h"

namespace pw::ui {

namespace {

// A face that draws Japanese: the system's message font when it can, else the
// first of the usual Japanese user-interface faces that is installed.
HFONT CreatePromptFont() {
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
  const int sampleLength = 4;
  HDC dc = GetDC(nullptr);
  HFONT chosen = nullptr;
  for (const wchar_t* face : faces) {
    LOGFONTW lf = base;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
    HFONT font = CreateFontIndirectW(&lf);
    if (font == nullptr) continue;
    HGDIOBJ old = SelectObject(dc, font);
    WORD glyphs[sampleLength] = {};
    DWORD got = GetGlyphIndicesW(dc, sample, sampleLength, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    bool drawsAll = got == static_cast<DWORD>(sampleLength) &&
                    std::none_of(glyphs, glyphs + sampleLength, [](WORD g) { return g == 0xFFFF; });
    if (drawsAll) {
      chosen = font;
      break;
    }
    DeleteObject(font);
  }
  ReleaseDC(nullptr, dc);
  return chosen != nullptr ? chosen : CreateFontIndirectW(&base);
}

SIZE MeasureText(HDC dc, const std::wstring& text, UINT format, int maxWidth) {
  RECT r{0, 0, maxWidth, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

class PromptDialog {
 public:
  explicit PromptDialog(const PromptRequest& request)
      : title_(WindowText(request.title)),
        text_(WindowText(request.text)),
        yes_(WindowText(request.yesCaption)),
        no_(WindowText(request.noCaption)),
        question_(request.question) {}

  ~PromptDialog() {
    if (font_ != nullptr) DeleteObject(font_);
  }

  bool Run() {
    HWND owner = GetActiveWindow();
    if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
    owner_ = owner;
    font_ = CreatePromptFont();

    // An empty in-memory template; the controls are made in WM_INITDIALOG,
    // sized to the text and the font.
    struct alignas(4) Template {
      DLGTEMPLATE header;
      WORD menu, windowClass, title;
    } tmpl{};
    static_assert(offsetof(Template, menu) == sizeof(DLGTEMPLATE));
    tmpl.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
    tmpl.header.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    tmpl.header.cx = 100;
    tmpl.header.cy = 50;

    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PromptDialog::Proc), &module);
    INT_PTR rc = DialogBoxIndirectParamW(module, &tmpl.header, owner, &PromptDialog::Proc,
                                         reinterpret_cast<LPARAM>(this));
    ReleaseThreadWindows();
    return rc == IDYES;
  }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
      if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<PromptDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->hwnd_ = hwnd;
        self->Init();
        return FALSE;  // the focus is set already
      }
      auto* self = reinterpret_cast<PromptDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
      if (self == nullptr) return FALSE;
      switch (msg) {
        case WM_COMMAND:
          switch (LOWORD(wParam)) {
            case IDYES:
              self->Finish(IDYES);
              return TRUE;
            case IDNO:
            case IDCANCEL:
            case IDOK:
              self->Finish(IDNO);
              return TRUE;
          }
          return FALSE;
        case WM_CLOSE:
          self->Finish(IDNO);
          return TRUE;
        case WM_DESTROY:
          self->ReleaseThreadWindows();
          RemovePropW(hwnd, kPromptProperty);
          SetWindowLongPtrW(hwnd, DWLP_USER, 0);
          self->hwnd_ = nullptr;
          return FALSE;
      }
    } catch (...) {
      EndDialog(hwnd, IDNO);
      return TRUE;
    }
    return FALSE;
  }

  void Init() {
    SetPropW(hwnd_, kPromptProperty, reinterpret_cast<HANDLE>(1));
    SetWindowTextW(hwnd_, title_.c_str());
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));

    HWND icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPromptIconId)), instance, nullptr);
    SendMessageW(icon, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconW(nullptr, question_ ? IDI_QUESTION : IDI_WARNING)), 0);
    HWND text = CreateWindowExW(0, L"STATIC", text_.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
                                0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPromptTextId)),
                                instance, nullptr);
    HWND yes = CreateWindowExW(0, L"BUTTON", yes_.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                               0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDYES)), instance,
                               nullptr);
    HWND no = CreateWindowExW(0, L"BUTTON", no_.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
                              0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDNO)), instance, nullptr);
    for (HWND control : {icon, text, yes, no}) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

    Layout(icon, text, yes, no);
    HoldThreadWindows();
    SendMessageW(hwnd_, DM_SETDEFID, IDNO, 0);
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(no), TRUE);
  }

  void Layout(HWND icon, HWND text, HWND yes, HWND no) {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    const int unit = std::max<int>(tm.tmHeight, 8);
    const int margin = unit;
    const int iconW = GetSystemMetrics(SM_CXICON);
    const int iconH = GetSystemMetrics(SM_CYICON);
    const int maxTextW = std::max(200, screenW * 2 / 3 - iconW - 3 * margin);

    SIZE textSize = MeasureText(dc, text_, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL,
                                maxTextW);
    textSize.cy = std::min<LONG>(textSize.cy, std::max(unit, screenH - 8 * unit - iconH));
    SIZE yesSize = MeasureText(dc, yes_, DT_SINGLELINE, screenW);
    SIZE noSize = MeasureText(dc, no_, DT_SINGLELINE, screenW);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);

    const int buttonH = unit + 12;
    const int buttonW = std::max<int>({unit * 6, yesSize.cx + 2 * unit, noSize.cx + 2 * unit});
    const int gap = unit / 2 + 2;
    const int buttonsW = 2 * buttonW + gap;

    const int textX = margin + iconW + margin;
    const int bodyH = std::max<int>(iconH, textSize.cy);
    const int clientW = std::max<int>(textX + textSize.cx + margin, buttonsW + 2 * margin);
    const int clientH = margin + bodyH + margin + buttonH + margin;

    MoveWindow(icon, margin, margin, iconW, iconH, FALSE);
    MoveWindow(text, textX, margin + (bodyH - textSize.cy) / 2, textSize.cx, textSize.cy, FALSE);
    const int buttonsX = (clientW - buttonsW) / 2;
    const int buttonsY = margin + bodyH + margin;
    MoveWindow(yes, buttonsX, buttonsY, buttonW, buttonH, FALSE);
    MoveWindow(no, buttonsX + buttonW + gap, buttonsY, buttonW, buttonH, FALSE);

    RECT frame{0, 0, clientW, clientH};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    const int w = frame.right - frame.left;
    const int h = frame.bottom - frame.top;
    SetWindowPos(hwnd_, nullptr, (screenW - w) / 2, (screenH - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The dialog is modal over every window of the thread, not only its owner,
  // which the dialog manager disables itself.
  void HoldThreadWindows() {
    EnumThreadWindows(GetCurrentThreadId(), &PromptDialog::HoldOne, reinterpret_cast<LPARAM>(this));
  }

  static BOOL CALLBACK HoldOne(HWND window, LPARAM param) {
    auto* self = reinterpret_cast<PromptDialog*>(param);
    try {
      if (window != self->hwnd_ && window != self->owner_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
        self->held_.push_back(window);
        EnableWindow(window, FALSE);
      }
    } catch (...) {
      return FALSE;
    }
    return TRUE;
  }

  void ReleaseThreadWindows() {
    for (HWND window : held_) {
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    held_.clear();
  }

  void Finish(INT_PTR result) {
    // Re-enabled before the dialog goes, so activation returns to them.
    ReleaseThreadWindows();
    EndDialog(hwnd_, result);
  }

  std::wstring title_, text_, yes_, no_;
  bool question_;
  HFONT font_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  std::vector<HWND> held_;
};

}  // namespace

bool ShowPrompt(const PromptRequest& request) {
  try {
    PromptDialog dialog(request);
    return dialog.Run();
  } catch (...) {
    return false;
  }
}

void ShowErrorBox(const std::string& text) {
  try {
    std::wstring message = WindowText(text);
    std::wstring title = WindowText(Utf8ToAnsi("エラー"));
    MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
  }
}

}  // namespace pw::ui
