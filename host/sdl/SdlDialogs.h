#pragma once

#include "host/Dialogs.h"

namespace host {

class SdlWindow;
class Text;

// The question and the error box, asked in the game's window over its
// picture (SdlWindow::ask), with the system font: "Yes" and "No" for the
// question, "OK" for the error box.
class SdlDialogs final : public Dialogs {
public:
    SdlDialogs(SdlWindow& window, Text& fonts)
        : m_window(window)
        , m_fonts(fonts) {}

    bool askYesNo(const std::string& caption, const std::string& text) override;
    void showError(const std::string& caption, const std::string& text) override;

private:
    SdlWindow& m_window;
    Text& m_fonts;
};

} // namespace host
