/*
 * Picks the shell's texts by language. Every slot first takes the English table. Then the language
 * entry whose id matches replaces the "Please wait" and Internet-question slots, and the
 * storage-notice slot where its flag is set. getShellMessage reads the slots back, and gives
 * "NULL" for a bad index or for slots still empty because no selection has run.
 */
#include "platform/shell/ShellMessages.h"

namespace platform {

namespace {

constexpr const char16_t* kEnglish[kShellMessageCount] = {
    u"Game installed.\nDo you want to launch it?",
    u"Could not launch the game.\nPlease launch it from Games folder.",
    u"Notice",
    u"Are you sure you want to quit?",
    u"Could not free the required memory to run the game.\nPlease try closing all running applications and "
    u"launch the game again.",
    u"Do you want to keep your saved data?",
    u"Please wait",
    u"Cannot install the game. You need at least %.2f MB of free storage space on the device to install the "
    u"game.",
    u"Do you want to connect to the Internet?",
};

// The shorter storage notice that German, French and Portuguese take.
constexpr const char16_t* kShortStorageNotice =
    u"Cannot install the game. You need at least %.2f of free storage space.";

// One language's replacements; `primary` is compared with the value the shell passes in, already
// cut to its low 10 bits.
struct Language {
    std::uint16_t primary;
    const char16_t* pleaseWait;
    const char16_t* connectQuestion;
    bool shortStorageNotice;
};

// Czech keeps the English texts of the two slots that are shown.
constexpr Language kLanguages[] = {
    {5, u"Please wait", u"Do you want to connect to the Internet?", false},
    {7, u"Bitte warten", u"Möchtest du eine Internetverbindung herstellen?", true},
    {10, u"Aguarde", u"¿Quieres conectarte a internet", false},
    {12, u"Merci de patienter", u"Voulez-vous vous connecter à Internet?", true},
    {22, u"Aguarde", u"Queres ligar-te à Internet?", true},
};

} // namespace

void ShellMessages::selectShellMessages(std::uint16_t primaryLanguage) {
    // Refilling from English first means a later call for another language keeps none of the
    // earlier language's texts.
    for (int i = 0; i < kShellMessageCount; ++i)
        m_slots[i] = kEnglish[i];
    for (const Language& language : kLanguages) {
        if (language.primary != primaryLanguage)
            continue;
        // For 7 (German): slot 6 becomes "Bitte warten", slot 8 the German question and slot 7 the
        // short notice; slots 0 to 5 stay English.
        m_slots[kPleaseWaitMessage] = language.pleaseWait;
        m_slots[kConnectQuestionMessage] = language.connectQuestion;
        if (language.shortStorageNotice)
            m_slots[7] = kShortStorageNotice;
    }
}

std::u16string_view ShellMessages::getShellMessage(int index) const {
    if (index < 0 || index >= kShellMessageCount || !m_slots[index])
        return u"NULL";
    return m_slots[index];
}

} // namespace platform
