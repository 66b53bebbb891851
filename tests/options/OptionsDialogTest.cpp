// TOptions: the layout FormCreate leaves, what FormShow brings up to date, and what C L O S E
// applies, saves and reports.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/vcl/SysUtils.h"
#include "tests/options/OptionsFixture.h"

namespace {

using quorvel::backend::MouseButton;
using quorvel::testing::OptionsTest;

std::set<int> CheckedSources() {
    std::set<int> checked;
    for (int s = 0; s < kSourceCount; ++s) {
        if (Options->SourceBoxes[static_cast<std::size_t>(s)]->Checked()) checked.insert(s);
    }
    return checked;
}

std::set<int> HiddenSlots() {
    std::set<int> hidden;
    for (int p = 0; p < kSourceCount; ++p) {
        const TMonitorSlot& slot = MonitorSlots[static_cast<std::size_t>(p)];
        if (slot.Present && !slot.Shown) hidden.insert(p);
    }
    return hidden;
}

TRect BoundsOf(const TControl* c) { return c->BoundsRect(); }

TEST_F(OptionsTest, FormCreateLeavesTheFinalLayout) {
    EXPECT_EQ(Options->Width(), 476);
    EXPECT_EQ(Options->Height(), 330);
    EXPECT_EQ(BoundsOf(Options->Bevel1), Bounds(10, 26, 456, 199));
    // Centred on the designed width of 468, so four pixels left of the final centre.
    EXPECT_EQ(BoundsOf(Options->Panel3), Bounds(194, 4, 80, 20));
    EXPECT_EQ(Options->Label1->Left(), 20);
    EXPECT_EQ(Options->Label1->Top(), 30);
    EXPECT_EQ(BoundsOf(Options->CB1), Bounds(176, 232, 129, 17));
    // The aligned panels and the memo follow the new size.
    EXPECT_EQ(BoundsOf(Options->Panel1), Bounds(0, 0, 476, 20));
    EXPECT_EQ(BoundsOf(Options->Panel2), Bounds(0, 20, 476, 310));
    EXPECT_EQ(BoundsOf(Options->Memo1), Bounds(1, 257, 474, 52));

    const std::array<int, 3> lefts = {20, 170, 320};
    const std::array<int, 9> tops = {30, 51, 72, 93, 114, 135, 156, 177, 198};
    for (int s = 0; s < kSourceCount; ++s) {
        const auto column = static_cast<std::size_t>(s / 9);
        const auto row = static_cast<std::size_t>(s % 9);
        EXPECT_EQ(BoundsOf(Box(s)), Bounds(lefts[column], tops[row], 145, 17)) << "source " << s;
        EXPECT_EQ(Box(s)->Parent(), Options->Panel2);
        EXPECT_EQ(Box(s)->Owner(), Options);
    }
    // The first box covers the label.
    EXPECT_EQ(IntersectRect(BoundsOf(Options->Label1), BoundsOf(Box(0))), BoundsOf(Options->Label1));
}

TEST_F(OptionsTest, BoxesAreCaptionedAndEnabledBySourceAtCreation) {
    const std::set<int> available = {0, 1, 2, 3, 5};
    for (int s = 0; s < kSourceCount; ++s) {
        EXPECT_EQ(Box(s)->Enabled(), available.count(s) == 1) << "source " << s;
        EXPECT_FALSE(Box(s)->Checked()) << "source " << s;
    }
    const std::array<std::pair<int, const char*>, 7> captions = {{{0, "Total Memory"},
                                                                  {1, "Physical Memory"},
                                                                  {2, "SWAP Memory"},
                                                                  {3, "C isn't Fixed Drive"},
                                                                  {4, "D isn't Fixed Drive"},
                                                                  {17, "Q isn't Fixed Drive"},
                                                                  {26, "Z isn't Fixed Drive"}}};
    for (const auto& [source, caption] : captions) EXPECT_EQ(Box(source)->Caption(), caption);
    EXPECT_EQ(Options->CB1->Caption(), "Show Procents");
    EXPECT_FALSE(Options->CB1->Checked());
    EXPECT_EQ(Options->Panel1->Caption(), "MEMORY && QUORVEL SPACE [ O P T I O N S ]");
    EXPECT_EQ(Options->Panel3->Caption(), "C L O S E");
    EXPECT_EQ(Options->Memo1->Lines()->Count(), 2);
    EXPECT_EQ(Options->Memo1->Lines()->Strings(0), "Quorvel Space by Orvanek");
}

TEST_F(OptionsTest, TheFirstShowingChecksEveryShownItemAndLabelsTheDrives) {
    Options->Show();
    Pump();
    EXPECT_EQ(CheckedSources(), (std::set<int>{0, 1, 2, 3, 5}));
    EXPECT_TRUE(Options->CB1->Checked());  // full mode
    EXPECT_EQ(Box(3)->Caption(), "C:[SYSTEM]");
    EXPECT_EQ(Box(5)->Caption(), "E:[]");
    EXPECT_EQ(Box(4)->Caption(), "D isn't Fixed Drive");
    EXPECT_EQ(Box(2)->Caption(), "SWAP Memory");
    EXPECT_FALSE(Box(4)->Enabled());
}

TEST_F(OptionsTest, AHiddenItemStartsUncheckedAndCompactModeUnchecksShowProcents) {
    MonitorSlots[4].Shown = false;  // slot 4 holds E:, source 5
    CompactMode = true;
    Options->Show();
    Pump();
    EXPECT_EQ(CheckedSources(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_FALSE(Options->CB1->Checked());
}

TEST_F(OptionsTest, FormShowOnlyEverChecksBoxes) {
    Options->Show();
    Pump();
    Options->Hide();
    // The table hides E: behind the dialog's back; its box keeps the check it had.
    MonitorSlots[4].Shown = false;
    // A box unchecked without C L O S E gets its check back from the table.
    Box(3)->SetChecked(false);
    CompactMode = true;
    Options->Show();
    Pump();
    EXPECT_EQ(CheckedSources(), (std::set<int>{0, 1, 2, 3, 5}));
    EXPECT_FALSE(Options->CB1->Checked());  // Show Procents follows the mode both ways
}

TEST_F(OptionsTest, ARenamedVolumeShowsItsNewLabelAtTheNextShowing) {
    Options->Show();
    Pump();
    EXPECT_EQ(Box(3)->Caption(), "C:[SYSTEM]");
    Options->Hide();
    SetLabel("sda1", "Work\\x20Disk");
    SetLabel("sdc1", "HOME");
    Options->Show();
    Pump();
    EXPECT_EQ(Box(3)->Caption(), "C:[Work Disk]");
    EXPECT_EQ(Box(5)->Caption(), "E:[HOME]");
}

TEST_F(OptionsTest, CloseAppliesSavesAndEndsTheModalLoopWithOk) {
    // E: (source 5, slot 4) and Show Procents unchecked by the user, then C L O S E.
    ClickOn(Box(5), TPoint{5, 8});
    ClickOn(Options->CB1, TPoint{5, 8});
    ClickOn(Options->Panel3);
    EXPECT_EQ(Options->ShowModal(), mrOk);
    EXPECT_EQ(Options->ModalResult(), mrOk);
    EXPECT_FALSE(Options->Visible());
    EXPECT_EQ(HiddenSlots(), std::set<int>{4});
    EXPECT_TRUE(CompactMode);
    const std::string hive = home.ReadHive();
    EXPECT_NE(hive.find("\"Drive Enable Show\"=\"@ABC EFGHIJKLMNOPQRSTUVWXYZ\""), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"Show Procents\"=dword:00000000"), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"Show Title\"=dword:00000001"), std::string::npos) << hive;
    EXPECT_TRUE(shownMessages.empty());
}

TEST_F(OptionsTest, CloseCopiesEveryBoxBackIntoTheTable) {
    MonitorSlots[1].Shown = false;
    MonitorSlots[3].Shown = false;
    Options->Show();
    Pump();
    // The user checks physical memory again and leaves C: as it was.
    ClickOn(Box(1));
    Pump();
    ClickOn(Options->Panel3);
    Pump();
    EXPECT_EQ(HiddenSlots(), std::set<int>{3});
    EXPECT_FALSE(CompactMode);
    EXPECT_EQ(Options->ModalResult(), mrOk);
    EXPECT_NE(home.ReadHive().find("\"Drive Enable Show\"=\"@AB DEFGHIJKLMNOPQRSTUVWXYZ\""),
              std::string::npos);
}

TEST_F(OptionsTest, CloseShowsWhereItIsPressed) {
    Options->Show();
    Pump();
    const TPoint p = ScreenPoint(Options->Panel3);
    // Inside both bevels, left of the caption: (2, 2) in the panel, which sits at (194, 24).
    auto face = [&] { return Options->Framebuffer()[static_cast<std::size_t>(26 * 476 + 196)]; };
    EXPECT_EQ(Options->Panel3->Color(), clSilver);
    display().mouseMove(p.X, p.Y);
    display().mousePress(MouseButton::Right);
    Pump();
    EXPECT_EQ(Options->Panel3->Color(), clSilver);
    display().mouseRelease(MouseButton::Right);
    display().advance(600);
    display().mousePress(MouseButton::Left);
    Pump();
    EXPECT_EQ(Options->Panel3->Color(), clYellow);
    EXPECT_EQ(face(), 0xFFFF00u);
    display().mouseRelease(MouseButton::Left);
    Pump();
    EXPECT_EQ(Options->Panel3->Color(), clSilver);
    EXPECT_EQ(face(), 0xC0C0C0u);
}

// The store cannot be written: the error box says why, once, and C L O S E still applies the
// choices and ends the dialog with OK; the store keeps what it had.
TEST_F(OptionsTest, AFailingSaveIsSaidAndTheDialogStillCloses) {
    std::filesystem::remove(home.Root());
    WriteFileBytes(home.Root(), "a file where the settings folder should be");
    ClickOn(Box(3), TPoint{5, 8});
    ClickOn(Options->Panel3);
    EXPECT_EQ(Options->ShowModal(), mrOk);
    EXPECT_FALSE(Options->Visible());
    EXPECT_EQ(HiddenSlots(), std::set<int>{3});
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Quorvel by Orvanek");
    EXPECT_EQ(shownMessages[0].text, "Failed to set data for 'Drive Enable Show'");
    EXPECT_EQ(ReadFileBytes(home.Root()), "a file where the settings folder should be");
}

TEST_F(OptionsTest, DestroyingTheDialogFreesTheSettingsObject) {
    ASSERT_NE(Settings, nullptr);
    Application->DestroyForms();
    EXPECT_EQ(Settings, nullptr);
}

}  // namespace
