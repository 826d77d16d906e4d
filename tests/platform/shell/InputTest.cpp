/*
 * Table checks of the shell's pure helpers: virtual key codes mapped to MIDP key codes, stylus
 * points scaled onto the 480 × 640 logical screen, and the shell's message texts chosen by
 * language number.
 */
#include "platform/shell/input.h"
#include "platform/shell/ShellMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(Input, VirtualKeysBecomeMidpKeyCodes) {
    struct Case {
        std::int32_t virtualKey;
        std::int32_t keyCode;
    };
    // Most codes pass through unchanged, 0 included; the ones expected as -999, and the two
    // expected as -6 and -7, are the mapped exceptions.
    const Case cases[] = {
        {13, -999},  {37, -999}, {38, -999}, {39, -999}, {40, -999}, {48, -999}, {57, -999}, {119, -999},
        {120, -999}, {112, -6},  {113, -7},  {65, 65},   {90, 90},   {12, 12},   {121, 121}, {114, 114},
        {117, 117},  {118, 118}, {36, 36},   {41, 41},   {47, 47},   {58, 58},   {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::mapVirtualKey(c.virtualKey), c.keyCode) << "virtual key " << c.virtualKey;
}

TEST(Input, StylusPointsScaleToTheLogicalScreenRoundedToNearest) {
    struct Case {
        int screenWidth;
        int screenHeight;
        std::int32_t x;
        std::int32_t y;
        std::int32_t scaledX;
        std::int32_t scaledY;
    };
    // The scale is 480 / width and 640 / height. 240 × 320 doubles both, so 120, 160 become 240,
    // 320. 480 × 800 gives 0.8 on y, so 400 becomes 320. A doubled -1 is -2.
    const Case cases[] = {
        {240, 320, 120, 160, 240, 320}, {480, 640, 479, 639, 479, 639},
        {480, 800, 100, 400, 100, 320}, {960, 1280, 3, 5, 2, 3}, // 1.5 and 2.5 round up
        {240, 320, -1, 0, -2, 0},
    };
    for (const Case& c : cases) {
        platform::StylusScale scale{480.0f / static_cast<float>(c.screenWidth),
                                    640.0f / static_cast<float>(c.screenHeight)};
        std::int32_t x = c.x;
        std::int32_t y = c.y;
        platform::scaleStylusPoint(scale, x, y);
        EXPECT_EQ(x, c.scaledX) << c.screenWidth << " x " << c.screenHeight;
        EXPECT_EQ(y, c.scaledY) << c.screenWidth << " x " << c.screenHeight;
    }
}

TEST(ShellMessages, TheShownTextsFollowTheLanguage) {
    struct Case {
        std::uint16_t language;
        std::u16string_view pleaseWait;
        std::u16string_view question;
    };
    // Languages 5 and 25 get the same texts as 9.
    const Case cases[] = {
        {9, u"Please wait", u"Do you want to connect to the Internet?"},
        {5, u"Please wait", u"Do you want to connect to the Internet?"},
        {7, u"Bitte warten", u"Möchtest du eine Internetverbindung herstellen?"},
        {10, u"Aguarde", u"¿Quieres conectarte a internet"},
        {12, u"Merci de patienter", u"Voulez-vous vous connecter à Internet?"},
        {22, u"Aguarde", u"Queres ligar-te à Internet?"},
        {25, u"Please wait", u"Do you want to connect to the Internet?"},
    };
    for (const Case& c : cases) {
        platform::ShellMessages messages;
        messages.selectShellMessages(c.language);
        EXPECT_EQ(messages.getShellMessage(platform::kPleaseWaitMessage), c.pleaseWait)
            << "language " << c.language;
        EXPECT_EQ(messages.getShellMessage(platform::kConnectQuestionMessage), c.question)
            << "language " << c.language;
    }
}

TEST(ShellMessages, EverySlotIsFilledAndOtherIndexesAnswerNull) {
    platform::ShellMessages messages;
    // Before any language is chosen, index 6 answers the text "NULL".
    EXPECT_EQ(messages.getShellMessage(6), u"NULL") << "nothing selected yet";
    messages.selectShellMessages(7);
    // After a selection, every slot from 0 to kShellMessageCount - 1 holds a text, while 9 and -1
    // answer "NULL".
    for (int i = 0; i < platform::kShellMessageCount; ++i)
        EXPECT_NE(messages.getShellMessage(i), u"NULL") << "slot " << i;
    EXPECT_EQ(messages.getShellMessage(9), u"NULL");
    EXPECT_EQ(messages.getShellMessage(-1), u"NULL");
    // Slot 7 keeps a format placeholder, and its wording differs between languages 7 and 10.
    EXPECT_EQ(messages.getShellMessage(7),
              u"Cannot install the game. You need at least %.2f of free storage space.");
    messages.selectShellMessages(10);
    EXPECT_EQ(messages.getShellMessage(7),
              u"Cannot install the game. You need at least %.2f MB of free storage space on the "
              u"device to install the game.");
}

} // namespace
