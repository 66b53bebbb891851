/*
 * Writes text to standard output or error, succeeding only if every byte is written and flushed.
 */
#include "platform/win/ProgramOutput.h"

#include <cstdio>

bool WriteProgramText(TOutputStream stream, const std::string& text) {
    std::FILE* file = stream == TOutputStream::Out ? stdout : stderr;
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}
