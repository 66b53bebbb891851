// The TrayIcon unit on the toolkit and the X11 backend, for the end-to-end tests: one tray icon
// with a one-item popup menu. It prints one line per observable event on stdout:
//   ready                        the icon has been added
//   doubleclicktime <ms>         the system's double-click time
//   tray 0x<message> <tick>      a callback reached the icon manager's window (moves left out)
//   click <tick> / dblclick <tick>  OnClick / OnDblClick
//   popup                        the menu is about to open
//   menu CLOSE1                  its item ran (the probe then ends)
//   wm_user                      WM_USER reached the icon manager's window
// With --retip every click also changes the tip, to "Quorvel probe <n>".
#include <cstdio>
#include <exception>
#include <string>

#include "TrayIcon/TrayIcon.h"
#include "platform/vcl/Display.h"
#include "platform/vcl/Forms.h"
#include "tests/e2e/probe/ProbeTrace.h"

namespace {

WNDPROC managerProc = nullptr;

LRESULT TracingManagerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TrayCallbackMessage && lParam != WM_MOUSEMOVE)
        trace("tray 0x%04lx %u", static_cast<unsigned long>(lParam), GetTickCount());
    if (message == WM_USER) trace("wm_user");
    return CallWindowProcA(managerProc, window, message, wParam, lParam);
}

// A navy square with a white frame on the menu's transparent colour (the bottom-left pixel).
void DrawMenuPicture(TBitmap& picture) {
    picture.SetSize(16, 16);
    TCanvas& canvas = *picture.Canvas();
    canvas.Brush()->Color = clFuchsia;
    canvas.FillRect(Rect(0, 0, 16, 16));
    canvas.Brush()->Color = clWhite;
    canvas.FillRect(Rect(2, 2, 14, 14));
    canvas.Brush()->Color = clNavy;
    canvas.FillRect(Rect(3, 3, 13, 13));
}

int Run(bool retip) {
    InitializeDisplay("x11");
    Application = new TApplication(nullptr);
    TrayIconInitialization();
    managerProc = reinterpret_cast<WNDPROC>(SetWindowLongA(IconManager->WindowHandle, GWL_WNDPROC,
                                                           reinterpret_cast<LONG_PTR>(&TracingManagerProc)));
    {
        TComponent owner(nullptr);
        auto* icon = new TTrayNotifyIcon(&owner);
        auto* menu = new TPopupMenu(&owner);
        auto* close = new TMenuItem(&owner);
        close->Caption = "C L O S E";
        DrawMenuPicture(*close->Bitmap());
        close->OnClick = [icon](TObject*) {
            trace("menu CLOSE1");
            icon->SetIconVisible(false);
            Application->Terminate();
        };
        menu->Items()->Add(close);
        menu->OnPopup = [](TObject*) { trace("popup"); };
        icon->SetPopupMenu(menu);
        icon->OnClick = [icon, retip, clicks = 0](TObject*) mutable {
            trace("click %u", GetTickCount());
            if (retip) icon->SetHint("Quorvel probe " + std::to_string(++clicks));
        };
        icon->OnDblClick = [](TObject*) { trace("dblclick %u", GetTickCount()); };
        icon->SetHint("Quorvel probe");
        icon->SetIconVisible(true);
        trace("doubleclicktime %u", GetDoubleClickTime());
        trace("ready");
        Application->Run();
    }
    TrayIconFinalization();
    delete Application;
    FinalizeDisplay();
    Application = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc > 1 && std::string(argv[1]) == "--retip");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
