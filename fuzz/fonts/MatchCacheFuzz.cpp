// Feeds any bytes to the font-match cache reader, which reads a file from the user's cache folder
// at every start: it must never crash on it, and what it accepts must survive being written back.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzInput.h"
#include "platform/vcl/graphics/FontMatchCache.h"

namespace {

using quorvel::fuzzing::Require;

// Pieces of the format for the high bytes.
std::string Expand(std::string_view input) {
    static constexpr std::array<std::string_view, 16> kTokens = {
        "quorvel font matches 2\n",
        "answer\t",
        "input\t",
        "set\t",
        "end\n",
        "\t",
        "\n",
        "0\t",
        "1\t",
        "-1\t-1\t",
        "/nonexistent/font.ttf",
        "DejaVu Sans\t",
        "13\t",
        "4294967295\t",
        "99999999999999999999\t",
        "\r\n",
    };
    return quorvel::fuzzing::ExpandTokens(input, kTokens);
}

// A plain array, so that it still exists when the exit handler removes the folder.
char folder[] = "/tmp/quorvel-fontcache-fuzz-XXXXXX";

std::string ReadPath() { return std::string(folder) + "/read"; }

void MakeFolder() {
    static bool made = false;
    if (made) return;
    made = true;
    Require(::mkdtemp(folder) != nullptr);
    std::atexit([] {
        ::unlink(ReadPath().c_str());
        ::rmdir(folder);
    });
}

void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    Require(std::fwrite(text.data(), 1, text.size(), file) == text.size() || text.empty());
    Require(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    MakeFolder();
    const std::string read = ReadPath();
    WriteFile(read, Expand(input));

    const quorvel::fonts::MatchSettings settings;
    quorvel::fonts::MatchCache cache(read);
    if (!cache.Load(settings)) return 0;

    // What was accepted and written back is accepted again.
    if (cache.Save()) {
        quorvel::fonts::MatchCache again(read);
        Require(again.Load(settings));
    }
    return 0;
}
