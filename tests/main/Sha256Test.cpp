// SHA-256 against the published test vectors, fed whole and in every kind of piece.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/selfcheck/Sha256.h"

using quorvel::selfcheck::Sha256;
using quorvel::selfcheck::Sha256Digest;

namespace {

// Two lowercase digits a byte, zero-padded to match the published strings: 10 becomes "0a". The
// third char holds the terminator.
std::string Hex(const Sha256Digest& digest) {
    std::string text;
    for (const std::uint8_t byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// The pointer is into the string's own storage, so the string must outlive its use and stay
// unchanged.
const std::uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Both block functions, where the processor has the SHA instructions; the portable one elsewhere.
std::vector<std::pair<const char*, quorvel::selfcheck::Sha256BlockFunction>> Engines() {
    std::vector<std::pair<const char*, quorvel::selfcheck::Sha256BlockFunction>> engines{
        {"portable", &quorvel::selfcheck::Sha256BlocksPortable}};
    if (quorvel::selfcheck::Sha256BlocksHardware())
        engines.emplace_back("hardware", quorvel::selfcheck::Sha256BlocksHardware());
    return engines;
}

Sha256Digest DigestWith(quorvel::selfcheck::Sha256BlockFunction engine, const std::string& input) {
    Sha256 sha(engine);
    sha.Update(Bytes(input), input.size());
    return sha.Finish();
}

// The inputs differ in their padding. The empty one is padding alone; 56 bytes plus the marker and
// the 8-byte length make 65, one too many for a block; a million bytes fill exactly 15625 blocks,
// so the padding gets its own.
TEST(Sha256, PublishedVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [name, engine] : Engines()) {
        for (const Case& c : cases) {
            // Cut to 20 characters, or a failure would print a million letters.
            SCOPED_TRACE(std::string(name) + " " + c.input.substr(0, 20));
            EXPECT_EQ(Hex(DigestWith(engine, c.input)), c.digest);
        }
    }
    EXPECT_EQ(Hex(quorvel::selfcheck::Sha256Of("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Pieces that end inside a block, on its edge and across several blocks exercise the buffering;
// lengths 55, 56 and 64 sit on the padding's edges.
TEST(Sha256, PiecesGiveTheWholeDigest) {
    // 55 bytes plus 9 of padding fill one block and 119 fill two; 56 spills over.
    for (const std::size_t total : {55u, 56u, 63u, 64u, 65u, 119u, 1000u}) {
        std::string input(total, '\0');
        // Neighbouring bytes and neighbouring blocks differ, so a lost, repeated or swapped piece
        // changes the digest.
        for (std::size_t i = 0; i < total; ++i) input[i] = static_cast<char>(i * 7 + 3);
        const Sha256Digest whole = DigestWith(&quorvel::selfcheck::Sha256BlocksPortable, input);
        for (const std::size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
            SCOPED_TRACE(std::to_string(total) + " in pieces of " + std::to_string(piece));
            Sha256 sha;
            // The last piece is cut to what remains: 1000 in pieces of 65 ends with 25.
            for (std::size_t at = 0; at < total; at += piece)
                sha.Update(Bytes(input) + at, std::min(piece, total - at));
            EXPECT_EQ(sha.Finish(), whole);
        }
    }
}

// After the 4 bytes of "head" the zeros start inside a block: 60 complete it, 192 fill three more
// and 48 stay buffered for Finish().
TEST(Sha256, ZerosStandInForZeroBytes) {
    const std::string head = "head";
    Sha256 withZeros;
    withZeros.Update(Bytes(head), head.size());
    withZeros.UpdateZeros(300);
    EXPECT_EQ(withZeros.Finish(), quorvel::selfcheck::Sha256Of(head + std::string(300, '\0')));
}

}  // namespace
