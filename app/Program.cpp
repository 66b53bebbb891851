#include "app/Program.h"

#include <cstdio>
#include <exception>

#include "TrayIcon/TrayIcon.h"
#include "Unit1/About.h"
#include "Unit1/Unit1.h"
#include "Unit2/Options.h"
#include "app/multinst.h"
#include "platform/vcl/Forms.h"

namespace {

// The unit initialisations in the program's unit order: multinst, GaugesMy, Unit2, TrayIcon,
// Utils, Unit1. Only multinst and TrayIcon have work to do; the snapshot leaves out the guard.
void InitializeUnits(bool withGuard) {
    if (withGuard) MultinstInitialization();
    TrayIconInitialization();
}

// The finalisations, in reverse unit order.
void FinalizeUnits(bool withGuard) {
    TrayIconFinalization();
    if (withGuard) MultinstFinalization();
}

void ShowModifiedImage() { Application->MessageBox(kModifiedImageMessage, kApplicationTitle); }

// An error in a form's creation handler ends that handler only; the toolkit shows it and the
// program goes on, as with any other handler.
template <class T>
void CreateFormShowingErrors(T*& reference) {
    try {
        Application->CreateForm(reference);
    } catch (const std::exception& e) {
        Application->HandleException(e);
    }
}

// Entry steps 4 to 8: the application's title, hint and icon, the main form, the options form.
void CreateForms() {
    Application->Initialize();
    Application->SetTitle(kApplicationTitle);
    Application->Hint = kApplicationHint;
    CreateFormShowingErrors(DiskSpace);
    if (DiskSpace) Application->Icon()->Assign(DiskSpace->Icon());
    CreateFormShowingErrors(Options);
}

}  // namespace

TStartResult StartMonitor(TImageCheck imageIntact) {
    InitializeUnits(true);
    if (!RunApplication) return TStartResult::SecondInstance;
    if (!imageIntact()) {
        // Also on stderr, for whoever started the program from a script or a terminal.
        std::fprintf(stderr, "quorvel: %s\n", kModifiedImageMessage);
        ShowModifiedImage();
        return TStartResult::ModifiedImage;
    }
    CreateForms();
    return TStartResult::Run;
}

void EndMonitor() {
    // A second instance has no forms; its pending quit message is never handled.
    Application->DestroyForms();
    FinalizeUnits(true);
}

int RunMonitor(TImageCheck imageIntact) {
    const TStartResult start = StartMonitor(imageIntact);
    if (start == TStartResult::Run) Application->Run();
    EndMonitor();
    return start == TStartResult::ModifiedImage ? 1 : 0;
}

int RunSnapshot(const std::string& path, TImageCheck imageIntact) {
    // Nobody looks at a headless screen: every error box goes to stderr instead.
    bool failed = false;
    Application->OnShowMessage = [&failed](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "quorvel: %s: %s\n", caption.c_str(), text.c_str());
        failed = true;
    };
    InitializeUnits(false);
    int status = 1;
    if (!imageIntact()) {
        ShowModifiedImage();
    } else {
        CreateForms();
        // Paints what the first refresh showed; the virtual clock stands, so no timer runs.
        Application->ProcessMessages();
        std::string error;
        if (failed) {
            std::fprintf(stderr, "quorvel: no snapshot written\n");
        } else if (!SaveFormImage(*DiskSpace, path, &error)) {
            std::fprintf(stderr, "quorvel: cannot write %s: %s\n", path.c_str(), error.c_str());
        } else {
            status = 0;
        }
    }
    Application->DestroyForms();
    FinalizeUnits(false);
    return status;
}
