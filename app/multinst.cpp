#include "app/multinst.h"

#include "platform/vcl/Forms.h"

bool RunApplication = true;
UINT ActivationMessage = 0;
HANDLE InstanceMutex = 0;
WNDPROC OldAppWndProc = nullptr;

void SubclassApplication() {
    // 0 means the subclassing failed; start-up goes on, only activation requests go unanswered.
    OldAppWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(Application->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ActivationWndProc)));
}

void BecomeFirstInstance() {
    SubclassApplication();
    // Without a mutex the program runs unguarded: a later start would run as a first instance too.
    InstanceMutex = CreateMutexA(nullptr, FALSE, InstanceName);
    // Creating is taking: when several starts found no mutex at once, only one of them took it
    // and every other one is a second instance after all.
    if (InstanceMutex != 0 && GetLastError() == ERROR_ALREADY_EXISTS) {
        RestoreApplicationProcedure();
        ActivateFirstInstance();
    }
}

void RestoreApplicationProcedure() {
    if (OldAppWndProc)
        SetWindowLongA(Application->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OldAppWndProc));
    OldAppWndProc = nullptr;
}

void ActivateFirstInstance() {
    Application->ShowMainForm = false;
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageA(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients, ActivationMessage, 0, 0);
    Application->Terminate();
    RunApplication = false;
}

void CheckInstance() {
    InstanceMutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, InstanceName);
    if (InstanceMutex == 0) {
        BecomeFirstInstance();
    } else {
        ActivateFirstInstance();
    }
}

LRESULT ActivationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ActivationMessage) {
        // A hidden main window stays hidden: the foreground request does nothing for it.
        if (TCustomForm* mainForm = Application->MainForm()) SetForegroundWindow(mainForm->Handle());
        return 0;
    }
    return CallWindowProcA(OldAppWndProc, window, message, wParam, lParam);
}

void MultinstInitialization() {
    ActivationMessage = RegisterWindowMessageA(InstanceName);
    CheckInstance();
}

void MultinstFinalization() { RestoreApplicationProcedure(); }
