// Feeds any bytes to the REGEDIT4 reader and checks what a store must guarantee of its text:
// writing back what was read gives a clean file with the same values, the text of a clean file
// is kept exactly, and a value set on top reads back as set.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzInput.h"
#include "platform/win/registry/RegDocument.h"

namespace {

using quorvel::fuzzing::Require;

const std::string kKey = "HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel";

// Pieces of the format for the high bytes.
std::string Expand(std::string_view input) {
    static constexpr std::array<std::string_view, 16> kTokens = {
        "REGEDIT4\n",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n",
        "\"Show Title\"",
        "=dword:",
        "=hex:",
        "=hex(2):",
        "=\"",
        "\\\"",
        "\\\\",
        ",\\\n  ",
        "\r\n",
        "\n",
        "@",
        "=-",
        "[-",
        "; c\n",
    };
    return quorvel::fuzzing::ExpandTokens(input, kTokens);
}

// A value made from the input: any type, any bytes, a name without line breaks.
quorvel::registry::RegValue ValueFrom(std::string_view input) {
    quorvel::registry::RegValue value;
    value.type = input.empty() ? 1u : static_cast<unsigned char>(input[0]) % 13u;
    for (char c : input.substr(0, 12)) {
        if (c != '\r' && c != '\n' && c != '\0') value.name += c;
    }
    value.data = std::string(input.substr(0, 40));
    return value;
}

// Every property for one text.
void Check(std::string_view input) {
    const quorvel::registry::RegDocument read = quorvel::registry::RegDocument::Parse(input);
    const std::string written = read.Serialize();

    const quorvel::registry::RegDocument reread = quorvel::registry::RegDocument::Parse(written);
    Require(!reread.Damaged());
    Require(reread.AllValues() == read.AllValues());
    Require(reread.Serialize() == written);
    if (!read.Damaged() && !input.empty()) Require(written.starts_with(input));

    quorvel::registry::RegDocument changed = reread;
    const quorvel::registry::RegValue value = ValueFrom(input);
    changed.SetValue(kKey, value);
    const quorvel::registry::RegDocument back = quorvel::registry::RegDocument::Parse(changed.Serialize());
    Require(!back.Damaged());
    const quorvel::registry::RegValue* found = back.FindValue(kKey, value.name);
    Require(found && found->data == value.data && found->type == value.type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input);
    Check(Expand(input));
    return 0;
}
