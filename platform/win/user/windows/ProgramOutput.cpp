// A GUI program on Windows has no console: started from Explorer, a shortcut or a console alike,
// its standard handles lead nowhere unless the caller redirected them. Text goes there when they
// do (`quorvel --version > version.txt`, a pipe, a script), else into a message box, which is
// what a user who asked for help from the Run dialog or a shortcut sees.
#include "platform/win/ProgramOutput.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/backend/win32/win32_strings.h"
#include "platform/win/user/BoxText.h"

namespace {

using quorvel::backend::win32::utf16;

bool LeadsSomewhere(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

}  // namespace

bool WriteProgramText(TOutputStream stream, const std::string& text) {
    HANDLE handle = GetStdHandle(stream == TOutputStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (LeadsSomewhere(handle)) {
        DWORD written = 0;
        return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
               written == text.size();
    }
    const UINT icon = stream == TOutputStream::Out ? MB_ICONINFORMATION : MB_ICONERROR;
    // Laid out for a terminal; the box gets plain lines in its proportional font.
    return MessageBoxW(nullptr, utf16(quorvel::user::BoxText(text)).c_str(), L"Quorvel",
                       MB_OK | icon | MB_SETFOREGROUND) != 0;
}
