// What tests may ask of the font engine beyond its public face.
#pragma once

namespace quorvel::fonts::testing {

// Whether fontconfig has been loaded since the engine (re)started.
bool FontconfigStarted();

// Whether the font renderer has been started since the engine (re)started.
bool RendererStarted();

// Drops every face, glyph and answer and unloads fontconfig, as a new process would start.
// Fonts resolved before are gone: only for tests that resolve afresh afterwards.
void RestartEngine();

}  // namespace quorvel::fonts::testing
