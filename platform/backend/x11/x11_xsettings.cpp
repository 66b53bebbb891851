/*
 * Looks up one integer setting by name in a block of XSETTINGS data. Records have no index and
 * vary in length, so xsettingsInteger walks them from the start and has to consume each one whole,
 * wanted or not, to reach the next. Reader holds the position and refuses to go past the end; a
 * refused read ends the search with no value, as does a missing name.
 */
#include "platform/backend/x11/x11_xsettings.h"

#include <cstdint>

namespace quorvel::backend::x11 {
namespace {

enum SettingType : std::uint8_t { TypeInteger = 0, TypeString = 1, TypeColor = 2 };

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
constexpr std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// A bounds-checked reader in the byte order the data announces.
class Reader {
public:
    Reader(std::string_view data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    // Comparing with what remains, rather than adding n to the position, keeps a huge length from
    // wrapping around. The position never passes the end, so the subtraction cannot wrap either.
    bool skip(std::size_t n) {
        if (n > data_.size() - pos_) return false;
        pos_ += n;
        return true;
    }
    std::optional<std::uint32_t> read(std::size_t bytes) {
        if (bytes > data_.size() - pos_) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // The most significant byte is taken first: little-endian 34 12 is read at index 1,
            // then 0, giving 0x1234.
            const std::size_t index = bigEndian_ ? i : bytes - 1 - i;
            value = (value << 8) | static_cast<std::uint8_t>(data_[pos_ + index]);
        }
        pos_ += bytes;
        return value;
    }
    std::optional<std::string_view> bytes(std::size_t n) {
        if (n > data_.size() - pos_) return std::nullopt;
        std::string_view result = data_.substr(pos_, n);
        pos_ += n;
        return result;
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    bool bigEndian_;
};

}  // namespace

std::optional<int> xsettingsInteger(std::string_view data, std::string_view name) {
    // The fixed header is 12 bytes, so beyond this check the first byte exists and the skip below
    // cannot fail.
    if (data.size() < 12) return std::nullopt;
    const char order = data[0];
    if (order != 0 && order != 1) return std::nullopt;
    Reader reader(data, order == 1);
    reader.skip(4);                            // byte order and padding
    if (!reader.read(4)) return std::nullopt;  // serial
    const auto count = reader.read(4);
    if (!count) return std::nullopt;

    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = reader.read(1);
        if (!type || !reader.skip(1)) return std::nullopt;
        const auto nameLength = reader.read(2);
        if (!nameLength) return std::nullopt;
        const auto settingName = reader.bytes(*nameLength);
        if (!settingName || !reader.skip(padded(*nameLength) - *nameLength)) return std::nullopt;
        if (!reader.read(4)) return std::nullopt;  // last-change serial

        switch (*type) {
        case TypeInteger: {
            const auto value = reader.read(4);
            if (!value) return std::nullopt;
            // Values are signed on the wire: 0xFFFFFFFF comes back as -1.
            if (*settingName == name) return static_cast<std::int32_t>(*value);
            break;
        }
        case TypeString: {
            const auto length = reader.read(4);
            if (!length || !reader.skip(padded(*length))) return std::nullopt;
            // The name matches but the type does not, so the search ends here without a value.
            if (*settingName == name) return std::nullopt;
            break;
        }
        case TypeColor:
            if (!reader.skip(8)) return std::nullopt;
            if (*settingName == name) return std::nullopt;
            break;
        default: return std::nullopt;  // the size of an unknown type is unknown: nothing after it can be read
        }
    }
    return std::nullopt;
}

}  // namespace quorvel::backend::x11
