// TFont announces real changes once, and only real changes.
#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"

namespace {

// Counts OnChange calls on a TFont. A setter given the value already held stays silent, while
// Assign reports a whole batch of differences with one call, or with none when the two fonts
// already match.
TEST(GraphicsFont, OnChangeFiresOncePerRealChange) {
    TFont font;
    int changes = 0;
    font.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &font);
        ++changes;
    };
    font.SetName("MS Sans Serif");  // already the default
    font.SetHeight(13);
    font.SetColor(clWindowText);
    EXPECT_EQ(changes, 0);
    // Each of these five values differs from the one held, so each setter adds one call.
    font.SetName("Wingdings");
    font.SetCharset(SYMBOL_CHARSET);
    font.SetHeight(19);
    font.SetStyle(fsBold);
    font.SetColor(clBlack);
    EXPECT_EQ(changes, 5);
}

TEST(GraphicsFont, AssignCopiesEverythingWithOneNotification) {
    TFont source;
    source.SetName("Quorvel Test");
    source.SetHeight(16);
    source.SetStyle(fsBold | fsItalic);
    source.SetColor(clLime);
    source.SetCharset(SYMBOL_CHARSET);
    TFont target;
    int changes = 0;
    target.OnChange = [&](TObject*) { ++changes; };
    target.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(target.SameAs(source));
    EXPECT_EQ(target.Name(), "Quorvel Test");
    EXPECT_EQ(target.Height(), 16);
    EXPECT_EQ(target.Style(), unsigned{fsBold | fsItalic});
    EXPECT_EQ(target.Color(), clLime);
    // Both fonts match by now, so the count stays at 1. The source's colour change afterwards
    // shows that target holds values of its own.
    target.Assign(source);
    EXPECT_EQ(changes, 1);
    source.SetColor(clRed);
    EXPECT_FALSE(target.SameAs(source));
}

}  // namespace
