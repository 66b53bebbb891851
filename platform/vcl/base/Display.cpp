#include "platform/vcl/Display.h"

#include <stdexcept>

#include "platform/backend/select/BackendSelect.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinUser.h"

void InitializeDisplay(const std::string& backendName) {
    try {
        backend::installBackend(backend::createBackend(backendName));
    } catch (const std::runtime_error& e) {
        throw Exception(e.what());
    }
    InitWindowServices();
}
