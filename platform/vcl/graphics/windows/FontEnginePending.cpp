// NOT YET DONE: a placeholder font engine for the Windows build until the one over the system's
// font engine arrives. It knows no face at all, so the toolkit draws no text on Windows for now
// and CheckFontSetup reports the missing fonts.
#include <string>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/FontEngineTesting.h"

namespace fonts {

const ResolvedFont& Resolve(const TFont&) {
    static const ResolvedFont none;
    return none;
}

const ResolvedFont& Resolve(const TFont& font, int) { return Resolve(font); }

const Glyph* GlyphFor(const ResolvedFont&, char32_t) { return nullptr; }

void CheckSetup() { throw EOutOfResources("no font engine in this build yet"); }

void AddApplicationFont(const std::string&) {}

namespace testing {

bool FontconfigStarted() { return false; }
void RestartEngine() {}

}  // namespace testing

}  // namespace fonts

void CheckFontSetup() { fonts::CheckSetup(); }

void AddApplicationFontFile(const std::string& path) { fonts::AddApplicationFont(path); }
