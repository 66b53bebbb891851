/*
 * Checks the reading of XSETTINGS data and of the two sources of a desktop DPI. SettingsBlob
 * builds the data byte by byte through chained calls, and bytes() hands out the finished result,
 * which xsettingsInteger then searches by name. Because the builder shares no code with the
 * reader, a wrong offset or byte order shows up as a failed lookup. The DPI tests need no blob:
 * they pass resource text or a plain integer.
 */
#include "platform/backend/x11/x11_xsettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend/x11/x11_dpi.h"

namespace quorvel::backend::x11 {
namespace {

// Writes settings data in either byte order, as a settings daemon would.
class SettingsBlob {
public:
    // Writes the twelve bytes before the first setting: the byte-order mark with three bytes of
    // padding, the serial and the count. The count is a placeholder at offset 8, since the number
    // of settings isn't known yet.
    explicit SettingsBlob(bool bigEndian) : big_(bigEndian) {
        data_.push_back(static_cast<char>(big_ ? 1 : 0));
        data_.append(3, '\0');
        put(4, 7);  // serial
        countAt_ = data_.size();
        put(4, 0);
    }
    SettingsBlob& integer(const std::string& name, std::int32_t value) {
        header(0, name);
        put(4, static_cast<std::uint32_t>(value));
        return *this;
    }
    SettingsBlob& text(const std::string& name, const std::string& value) {
        header(1, name);
        // The length leaves out the padding, which a reader has to work out for itself.
        put(4, static_cast<std::uint32_t>(value.size()));
        data_ += value;
        pad();
        return *this;
    }
    // The value is eight bytes where an integer's is four, so a reader that assumes one size for
    // both loses its place here.
    SettingsBlob& colour(const std::string& name) {
        header(2, name);
        put(8, 0);
        return *this;
    }
    // Writes a header and no value, as type 9 has no defined layout.
    SettingsBlob& unknownType(const std::string& name) {
        header(9, name);
        return *this;
    }
    // The data with the number of settings filled in.
    std::string bytes() const {
        // Patches a copy, so the builder can take more settings afterwards.
        std::string result = data_;
        for (int i = 0; i < 4; ++i) {
            const int shift = big_ ? 8 * (3 - i) : 8 * i;
            result[countAt_ + static_cast<std::size_t>(i)] = static_cast<char>((count_ >> shift) & 0xFF);
        }
        return result;
    }

private:
    // Each setting starts and ends on a multiple of four, which lets pad() go by the size of the
    // whole data. A name of 13 bytes gets three bytes of padding.
    void header(std::uint8_t type, const std::string& name) {
        data_.push_back(static_cast<char>(type));
        data_.push_back('\0');
        put(2, static_cast<std::uint32_t>(name.size()));
        data_ += name;
        pad();
        put(4, 0);  // last-change serial
        ++count_;
    }
    // Writes the low bytes of the value. A length of 13 in two bytes is 00 0D in big-endian order
    // and 0D 00 in little-endian.
    void put(int bytes, std::uint64_t value) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = big_ ? 8 * (bytes - 1 - i) : 8 * i;
            data_.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    void pad() {
        while (data_.size() % 4) data_.push_back('\0');
    }

    bool big_;
    std::string data_;
    std::size_t countAt_ = 0;
    std::uint32_t count_ = 0;
};

TEST(XSettings, FindsTheIntegerInEitherByteOrderPastOtherSettings) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big endian" : "little endian");
        // The wanted integer comes last, so finding it takes a correct skip over a string, a
        // colour and another integer.
        const std::string data = SettingsBlob(big)
                                     .text("Net/ThemeName", "Plain")
                                     .colour("Gtk/Colour")
                                     .integer("Net/CursorBlinkTime", 1200)
                                     .integer("Net/DoubleClickTime", 400)
                                     .bytes();
        EXPECT_EQ(xsettingsInteger(data, "Net/DoubleClickTime"), 400);
        EXPECT_EQ(xsettingsInteger(data, "Net/CursorBlinkTime"), 1200);
        EXPECT_EQ(xsettingsInteger(data, "Net/Missing"), std::nullopt);
        EXPECT_EQ(xsettingsInteger(data, "Net/ThemeName"), std::nullopt) << "a string is no integer";
    }
}

TEST(XSettings, MalformedDataGivesNothing) {
    const std::string good = SettingsBlob(false).text("A", "xyz").integer("Net/DoubleClickTime", 250).bytes();
    // Without this, the empty results below would prove nothing.
    ASSERT_EQ(xsettingsInteger(good, "Net/DoubleClickTime"), 250);
    // The integer ends the data, so even the longest prefix, one byte short, cuts into its value.
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_EQ(xsettingsInteger(good.substr(0, length), "Net/DoubleClickTime"), std::nullopt) << length;
    }
    std::string badOrder = good;
    // Neither 0 nor 1, the two byte orders there are.
    badOrder[0] = 5;
    EXPECT_EQ(xsettingsInteger(badOrder, "Net/DoubleClickTime"), std::nullopt);
    // Nothing after a setting of unknown type can be found: its size is unknown.
    const std::string unknown =
        SettingsBlob(false).unknownType("X").integer("Net/DoubleClickTime", 250).bytes();
    EXPECT_EQ(xsettingsInteger(unknown, "Net/DoubleClickTime"), std::nullopt);
}

}  // namespace
}  // namespace quorvel::backend::x11

namespace quorvel::backend::x11 {
namespace {

// 0 means that no usable value was found, whether the name is absent or its value is empty,
// negative or not a number.
TEST(DesktopDpi, XftDpiFromTheResourceDatabase) {
    struct Case {
        const char* resources;
        int dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 120.5", 120},  // the last line without its newline; the fraction dropped
        {"  Xft.dpi  :  96  \n", 96},
        {"Xft.dpiX:\t192\n*dpi:\t192\n", 0},  // other names
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t-192\n", 0},
        {"Xft.dpi:\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(resourceDpi(c.resources), c.dpi);
    }
}

TEST(DesktopDpi, XftDpiOfTheSettingsDaemonIsIn1024ths) {
    EXPECT_EQ(xsettingsDpi(192 * 1024), 192);
    // 98304 is 96 * 1024, and 1023 more is one short of 97, so the result shows that the fraction
    // is dropped.
    EXPECT_EQ(xsettingsDpi(98304 + 1023), 96);
    EXPECT_EQ(xsettingsDpi(-1), 0);  // "use the default"
    EXPECT_EQ(xsettingsDpi(std::nullopt), 0);
}

}  // namespace
}  // namespace quorvel::backend::x11
