// Unit multinst: the single-instance guard. A named mutex tells a new process whether the monitor
// already runs; if it does, the new process asks the running one (by a registered message sent
// to every application) to come to the foreground and ends without showing anything.
#pragma once

#include "platform/win/Kernel.h"
#include "platform/win/WinUser.h"

// Names both the mutex and the registered message. The same text as the application title,
// held apart from it.
inline constexpr const char* InstanceName = "Quorvel by Orvanek";

// Cleared in a second instance: the program entry then builds nothing.
extern bool RunApplication;
extern UINT ActivationMessage;
// Never closed: the mutex lives as long as the process holds it.
extern HANDLE InstanceMutex;
// The application window's procedure before SubclassApplication replaced it.
extern WNDPROC OldAppWndProc;

void CheckInstance();
void BecomeFirstInstance();
void SubclassApplication();
// Puts the application window's procedure back, if SubclassApplication replaced it.
void RestoreApplicationProcedure();
void ActivateFirstInstance();
// The application window's procedure while the guard is installed: answers ActivationMessage by
// bringing the main form forward, passes everything else on.
LRESULT ActivationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The unit's initialisation (registers the message, then CheckInstance) and finalisation (puts
// the application window's procedure back). The application object must exist before.
void MultinstInitialization();
void MultinstFinalization();
