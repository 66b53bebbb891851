/*
 * Turns meminfo text into a memory record in two steps. MemInfoReader cuts the pieces it is given
 * into lines, carrying an unfinished line over in partial_, and fills one optional field per
 * wanted name until all are set. Finish takes the last line and hands the fields out, and
 * MemoryStatusFromMemInfo computes the record from them. Arithmetic on amounts saturates or is
 * widened, so odd input cannot wrap round.
 */
#include "platform/win/kernel/MemInfo.h"

#include <algorithm>
#include <limits>

namespace quorvel::kernel {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Tests before adding, because a + b itself would wrap.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? kMax : product;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// "12345 kB" -> bytes; nullopt for anything else.
std::optional<std::uint64_t> ParseAmount(std::string_view text) {
    text = TrimBlanks(text);
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        const auto digit = static_cast<std::uint64_t>(text[digits] - '0');
        // Refuses the digit that would pass 64 bits: after 1844674407370955161 a 5 still fits and
        // gives kMax, while a 6 makes the limit 1844674407370955160 and fails.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    const std::string_view unit = TrimBlanks(text.substr(digits));
    // A bare number is taken as bytes, unscaled.
    if (unit.empty()) return value;
    if (unit == "kB") return SaturatingMul(value, 1024);
    return std::nullopt;
}

// Most of the file's lines are not wanted: one length test turns nearly all of them away.
std::optional<std::uint64_t>* FieldFor(MemInfo& info, std::string_view name) {
    switch (name.size()) {
    case 6: return name == "Cached" ? &info.Cached : nullptr;
    case 7: return name == "MemFree" ? &info.MemFree : name == "Buffers" ? &info.Buffers : nullptr;
    case 8: return name == "MemTotal" ? &info.MemTotal : name == "SwapFree" ? &info.SwapFree : nullptr;
    case 9: return name == "SwapTotal" ? &info.SwapTotal : nullptr;
    case 12: return name == "MemAvailable" ? &info.MemAvailable : nullptr;
    default: return nullptr;
    }
}

}  // namespace

MemInfo ParseMemInfo(std::string_view text) {
    MemInfoReader reader;
    reader.Add(text);
    return reader.Finish();
}

void MemInfoReader::AddLine(std::string_view line) {
    // Counts the line's bytes a second time, after Add counted them in its search for the line
    // end.
    examined_ += line.size();
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::optional<std::uint64_t>* field = FieldFor(info_, line.substr(0, colon));
    // A set field is kept, but one whose amount did not parse is still empty, so a later line of
    // that name can fill it.
    if (field == nullptr || field->has_value()) return;
    *field = ParseAmount(line.substr(colon + 1));
}

bool MemInfoReader::Add(std::string_view piece) {
    // The fields come near the top of the file's fifty-odd lines: the rest need not be looked at.
    while (!piece.empty() && !HasEveryField(info_)) {
        const std::size_t end = piece.find('\n');
        examined_ += end == std::string_view::npos ? piece.size() : end + 1;
        if (end == std::string_view::npos) {
            partial_.append(piece);
            break;
        }
        // A line lying whole in this piece is parsed in place, without a copy. One cut earlier is
        // joined first: "MemFr" and then "ee: 5 kB" with its line end give MemFree 5120.
        if (partial_.empty()) {
            AddLine(piece.substr(0, end));
        } else {
            partial_.append(piece.substr(0, end));
            AddLine(partial_);
            partial_.clear();
        }
        piece.remove_prefix(end + 1);
    }
    return HasEveryField(info_);
}

MemInfo MemInfoReader::Finish() {
    // Text still held here is a last line that had no line end.
    if (!partial_.empty() && !HasEveryField(info_)) AddLine(partial_);
    MemInfo info = info_;
    info_ = {};
    // A freak line of megabytes is not kept for the rest of the run.
    if (partial_.capacity() > 4096) std::string().swap(partial_);
    // Keeps the storage for the next text, but not this one's last line, which would otherwise be
    // joined to the next one's first.
    partial_.clear();
    return info;
}

bool HasEveryField(const MemInfo& info) {
    return info.MemTotal && info.MemFree && info.MemAvailable && info.Buffers && info.Cached &&
           info.SwapTotal && info.SwapFree;
}

MEMORYSTATUSEX MemoryStatusFromMemInfo(const MemInfo& info) {
    MEMORYSTATUSEX status;
    const std::uint64_t total = info.MemTotal.value_or(0);
    std::uint64_t available = 0;
    if (info.MemAvailable) {
        available = *info.MemAvailable;
    } else {
        // Kernels before 3.14 have no MemAvailable; this is the estimate they suggested.
        available = SaturatingAdd(SaturatingAdd(info.MemFree.value_or(0), info.Buffers.value_or(0)),
                                  info.Cached.value_or(0));
    }
    // Keeps total - available from wrapping below zero, and so the load within 0 to 100.
    available = std::min(available, total);
    status.ullTotalPhys = total;
    status.ullAvailPhys = available;
    if (total != 0) {
        // The product with 100 can pass 64 bits, hence the wide type. With total 3000 and
        // available 1000, 200000 / 3000 gives 66.
        status.dwMemoryLoad = static_cast<DWORD>(static_cast<Wide>(total - available) * 100 / total);
    }
    status.ullTotalPageFile = info.SwapTotal.value_or(0);
    // Free swap never exceeds the total, so a missing SwapTotal makes both 0.
    status.ullAvailPageFile = std::min(info.SwapFree.value_or(0), status.ullTotalPageFile);
    return status;
}

}  // namespace quorvel::kernel
