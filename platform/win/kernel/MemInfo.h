// The /proc/meminfo text and the memory record made from it (pure functions, so they can be
// fuzzed), and the open file the readings come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/Kernel.h"

namespace quorvel::kernel {

// The meminfo fields the memory record needs, in bytes; a field that is missing or garbled in
// the text stays empty.
struct MemInfo {
    std::optional<std::uint64_t> MemTotal;
    std::optional<std::uint64_t> MemFree;
    std::optional<std::uint64_t> MemAvailable;
    std::optional<std::uint64_t> Buffers;
    std::optional<std::uint64_t> Cached;
    std::optional<std::uint64_t> SwapTotal;
    std::optional<std::uint64_t> SwapFree;
};

// Reads "Name:   value kB" lines in any order. Lines that do not have that shape, units other
// than kB (or none) and values beyond 64 bits are skipped; of repeated names the first counts.
MemInfo ParseMemInfo(std::string_view text);

// True when the text gave every field, so that reading further cannot change the record.
bool HasEveryField(const MemInfo& info);

// Builds the record from the text as it is read, piece by piece, looking at each byte once
// whatever the length of the lines: a line cut between two pieces is taken when its end comes.
class MemInfoReader {
public:
    // Takes the next piece of the text; true once the complete lines so far give every field.
    bool Add(std::string_view piece);
    // The record, the last line counted also without its line end; the reader starts afresh.
    MemInfo Finish();
    // Bytes looked at so far: at most twice the length of the text.
    std::size_t BytesExamined() const { return examined_; }

private:
    void AddLine(std::string_view line);

    MemInfo info_;
    std::string partial_;  // the start of a line whose end has not come yet
    std::size_t examined_ = 0;
};

// The memory record: load = (total - available) * 100 / total truncated, available from
// MemAvailable or else MemFree + Buffers + Cached, never above the total; a missing total gives
// 0 everywhere rather than a division by zero.
MEMORYSTATUSEX MemoryStatusFromMemInfo(const MemInfo& info);

// Closes the meminfo file that the memory readings keep open, so that the next reading opens it
// again under the system root of that moment.
void ForgetMemInfoFile();

}  // namespace quorvel::kernel
