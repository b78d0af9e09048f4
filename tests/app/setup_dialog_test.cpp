#include <gtest/gtest.h>

#include "app/setup_dialog.h"
#include "app/setup_dialog_template.h"
#include "app/setup_settings.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/picture.h"

namespace {

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Values the dialog must overwrite when it opens.
        settings.bitsPerPixel = 16;
        settings.fullScreen = 0;
        settings.vsync = 0;
        procedure.onInitDialog(dialog);
    }

    Picture splash;
    SetupSettings settings;
    SetupDialog procedure{settings, &splash};
    DialogWindow dialog{setupDialogTemplate()};
};

TEST_F(SetupDialogTest, OpeningFillsControlsAndSettings)
{
    EXPECT_EQ(dialog.title(), "Setup");
    const std::vector<std::string> expected = {"320x200",   "320x240",  "640x480",   "800x600",   "1024x768",
                                               "1280x960",  "1280x1024", "1440x900", "1600x1200", "1680x1050"};
    EXPECT_EQ(dialog.comboStrings(IDC_VIDEO_MODE), expected);
    EXPECT_EQ(dialog.comboSelection(IDC_VIDEO_MODE), 2);
    EXPECT_FALSE(dialog.isButtonChecked(IDC_WINDOWED));
    EXPECT_FALSE(dialog.isButtonChecked(IDC_16_BIT));
    EXPECT_TRUE(dialog.isButtonChecked(IDC_32_BIT));
    EXPECT_TRUE(dialog.isButtonChecked(IDC_VSYNC));
    EXPECT_EQ(settings.bitsPerPixel, 32);
    EXPECT_EQ(settings.fullScreen, 1);
    EXPECT_EQ(settings.vsync, 1);
    EXPECT_FALSE(dialog.hasEnded());
}

TEST_F(SetupDialogTest, StartDemoUntouchedGivesDefaultMode)
{
    EXPECT_EQ(procedure.onCommand(dialog, IDC_START_DEMO), 1);
    EXPECT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 480);
    EXPECT_EQ(settings.bitsPerPixel, 32);
    EXPECT_EQ(settings.fullScreen, 1);
    EXPECT_EQ(settings.vsync, 1);
}

TEST_F(SetupDialogTest, EachSelectionTranslatesToItsMode)
{
    const int sizes[10][2] = {{320, 200},   {320, 240},  {640, 480},  {800, 600},   {1024, 768},
                              {1280, 960},  {1280, 1024}, {1440, 900}, {1600, 1200}, {1680, 1050}};
    for (int index = 0; index < 10; ++index) {
        DialogWindow fresh(setupDialogTemplate());
        procedure.onInitDialog(fresh);
        fresh.setComboSelection(IDC_VIDEO_MODE, index);
        procedure.onCommand(fresh, IDC_START_DEMO);
        EXPECT_EQ(settings.width, sizes[index][0]) << "index " << index;
        EXPECT_EQ(settings.height, sizes[index][1]) << "index " << index;
    }
}

TEST_F(SetupDialogTest, CheckBoxesFlipTheirFlagOnEveryClick)
{
    procedure.onCommand(dialog, IDC_WINDOWED);
    EXPECT_EQ(settings.fullScreen, 0);
    procedure.onCommand(dialog, IDC_WINDOWED);
    EXPECT_EQ(settings.fullScreen, 1);
    procedure.onCommand(dialog, IDC_VSYNC);
    EXPECT_EQ(settings.vsync, 0);
    procedure.onCommand(dialog, IDC_VSYNC);
    EXPECT_EQ(settings.vsync, 1);
    // The flag flips whatever the box shows.
    dialog.checkButton(IDC_WINDOWED, false);
    procedure.onCommand(dialog, IDC_WINDOWED);
    EXPECT_EQ(settings.fullScreen, 0);
}

TEST_F(SetupDialogTest, RadiosSetColourDepthAndOtherCommandsAreIgnored)
{
    procedure.onCommand(dialog, IDC_16_BIT);
    EXPECT_EQ(settings.bitsPerPixel, 16);
    procedure.onCommand(dialog, IDC_32_BIT);
    EXPECT_EQ(settings.bitsPerPixel, 32);
    for (int id : {0, 1, 2, int(IDC_SPLASH), int(IDC_VIDEO_MODE), 1012, 9999})
        EXPECT_EQ(procedure.onCommand(dialog, id), 0) << "id " << id;
    EXPECT_FALSE(dialog.hasEnded());
    EXPECT_EQ(settings.width, 0);
}

TEST_F(SetupDialogTest, PaintingShowsTheSplashInItsFrame)
{
    EXPECT_EQ(procedure.onPaint(dialog), 0);
    EXPECT_EQ(dialog.paintedPicture(IDC_SPLASH), &splash);
}

TEST_F(SetupDialogTest, ExitAndCloseEndTheProcessWithStatusZero)
{
    EXPECT_EXIT(procedure.onCommand(dialog, IDC_EXIT), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(procedure.onClose(dialog), ::testing::ExitedWithCode(0), "");
}

TEST_F(SetupDialogTest, FailuresAreFatalWithTheirTexts)
{
    dialog.setComboSelection(IDC_VIDEO_MODE, CB_ERR);
    EXPECT_EXIT(procedure.onCommand(dialog, IDC_START_DEMO), ::testing::ExitedWithCode(1),
                "Exiting Demo \\(Failure\\): Unable to translate video mode selection\\.");

    SetupDialog withoutSplash(settings, nullptr);
    EXPECT_EXIT(withoutSplash.onPaint(dialog), ::testing::ExitedWithCode(1),
                "Exiting Demo \\(Failure\\): Error loading demo\\.dat \\(no splash\\)");
}

TEST(SetupDialogTemplateTest, StartDemoIsTheDefaultButtonAndEscapeExits)
{
    const DialogTemplate& layout = setupDialogTemplate();
    EXPECT_EQ(layout.width, 358);
    EXPECT_EQ(layout.height, 182);
    EXPECT_EQ(layout.escapeCommand, IDC_EXIT);
    int defaultButtons = 0;
    for (const DialogControl& control : layout.controls) {
        if (control.kind == DialogControlKind::defaultPushButton) {
            ++defaultButtons;
            EXPECT_EQ(control.id, IDC_START_DEMO);
            EXPECT_EQ(control.text, "Start Demo");
        }
    }
    EXPECT_EQ(defaultButtons, 1);
}

} // namespace
