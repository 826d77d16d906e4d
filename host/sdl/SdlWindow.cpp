/*
 * Shows the newest game frame in an SDL window and turns SDL events into a queue of device-style
 * WindowEvents. `pollEvent` first takes any frame handed in and redraws, then translates SDL
 * events until one is queued. It hands out one event per call. `translate` follows the stylus,
 * whether the window was sent away, and focus; `reportFocus` keeps queued focus changes from
 * contradicting one another. `ask` runs its own event loop while `m_question` is set, so every
 * `draw` paints the question over the game, and window events still pass through `translate`.
 */
#include "host/sdl/SdlWindow.h"

#include "host/Log.h"
#include "host/sdl/SdlLibrary.h"
#include "host/sdl/SdlX11.h"

#include <algorithm>
#include <iterator>

namespace host {

namespace {

// The device's virtual-key code for an SDL key, or 0 for keys it does not have.
std::int32_t virtualKeyOf(SDL_Keycode key) {
    // SDL keycodes for letters and digits follow ASCII order, so SDLK_c gives 'A' + 2 = 'C',
    // always upper case.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return vk::F1 + (key - SDLK_F1);
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return vk::Return;
    case SDLK_ESCAPE:
        return vk::Escape;
    case SDLK_HOME:
        return vk::Home;
    case SDLK_LEFT:
        return vk::Left;
    case SDLK_UP:
        return vk::Up;
    case SDLK_RIGHT:
        return vk::Right;
    case SDLK_DOWN:
        return vk::Down;
    case SDLK_BACKSPACE:
        return vk::Back;
    case SDLK_TAB:
        return vk::Tab;
    case SDLK_SPACE:
        return vk::Space;
    case SDLK_LGUI:
        return vk::LeftWindows;
    case SDLK_RGUI:
        return vk::RightWindows;
    default:
        return 0;
    }
}

WindowEvent simpleEvent(WindowEventType type) {
    WindowEvent event;
    event.type = type;
    return event;
}

} // namespace

// A scale below 1 becomes 1. `m_frame` holds one screen of pixels: 176 x 208 needs 36608.
SdlWindow::SdlWindow(SdlFrameHandoff& handoff, ScreenSize screen, WindowTurn turn, int scale)
    : m_handoff(handoff)
    , m_screen(screen)
    , m_turn(turn)
    , m_scale(std::max(scale, 1))
    , m_frame(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height)) {
}

SdlWindow::~SdlWindow() {
    if (m_window)
        sdl().SDL_DestroyWindow(m_window);
}

Result<void> SdlWindow::open(const std::string& className, const std::string& title) {
    // A second open is refused rather than replacing the window held.
    if (m_window)
        return Error::withMessage("host: the window is already open");
    ScreenSize size = windowSizeFor(m_screen, m_turn, m_scale);
    m_window = sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.width, size.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!m_window)
        return Error::withMessage(std::string("host: the window cannot be made: ") + sdl().SDL_GetError());
    makeNormalTopLevel(m_window, className);
    // Draws at once, so the window shows a picture before the first frame arrives.
    draw();
    return {};
}

WindowView SdlWindow::currentView() const {
    int width = 0;
    int height = 0;
    sdl().SDL_GetWindowSize(m_window, &width, &height);
    return {m_screen, m_turn, width, height};
}

void SdlWindow::draw() {
    // Nothing is drawn while the window has no surface.
    SDL_Surface* surface = sdl().SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    WindowView view{m_screen, m_turn, surface->w, surface->h};
    // Sized to the surface at every draw, so the picture follows resizes; its rows are width * 4
    // bytes of RGB888.
    m_picture.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    renderWindow(view, m_frame.data(), m_picture.data(), surface->w);
    if (m_question)
        paintQuestion(questionLayout(), *m_question->fonts, m_picture.data(), surface->w, surface->w,
                      surface->h, m_question->pressed);
    // Converted into the surface's own pixel format and pitch.
    if (sdl().SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, m_picture.data(),
                                surface->w * 4, surface->format->format, surface->pixels,
                                surface->pitch) != 0) {
        logf(LogCategory::Host, "host: a frame cannot be shown: %s", sdl().SDL_GetError());
        return;
    }
    sdl().SDL_UpdateWindowSurface(m_window);
}

QuestionLayout SdlWindow::questionLayout() const {
    return layoutQuestion(currentView(), *m_question->fonts, m_question->caption, m_question->text,
                          *m_question->buttons);
}

int SdlWindow::ask(std::u16string_view caption, std::u16string_view text,
                   const std::vector<std::u16string>& buttons, Text& fonts) {
    // -1 without a window, without buttons, or while another question is open.
    if (!m_window || buttons.empty() || m_question)
        return -1;
    const int last = static_cast<int>(buttons.size()) - 1;
    // The question lives on this stack frame; `m_question` points at it only until the loop ends.
    Question question{std::u16string(caption), std::u16string(text), &buttons, &fonts};
    m_question = &question;
    draw();
    int chosen = -1;
    bool quit = false;
    while (chosen < 0) {
        // The game goes on painting behind the question.
        showNewestFrame();
        SDL_Event polled;
        // The 100 ms wait bounds how long a new game frame waits to be shown while no event comes.
        if (!sdl().SDL_WaitEventTimeout(&polled, 100))
            continue;
        switch (polled.type) {
        case SDL_QUIT:
            quit = true;
            // Closing the window answers with the last button; the Quit is queued after the
            // question, so the game still sees it.
            chosen = last;
            break;
        case SDL_KEYDOWN:
            // Return answers with the first button and Escape with the last; other keys are
            // neither answers nor passed to the game.
            if (polled.key.keysym.sym == SDLK_RETURN || polled.key.keysym.sym == SDLK_KP_ENTER)
                chosen = 0;
            else if (polled.key.keysym.sym == SDLK_ESCAPE)
                chosen = last;
            // The key that answered is the question's: its release is not
            // passed on (Escape's would minimise the window).
            if (chosen >= 0)
                m_keyBringingBack = polled.key.keysym.sym;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (polled.button.button == SDL_BUTTON_LEFT) {
                // A press marks the button under the pointer (negative when none), and the release
                // chooses only that same button, so dragging off cancels.
                question.pressed = buttonAt(questionLayout(), polled.button.x, polled.button.y);
                draw();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (polled.button.button == SDL_BUTTON_LEFT) {
                const int released = buttonAt(questionLayout(), polled.button.x, polled.button.y);
                if (released >= 0 && released == question.pressed)
                    chosen = released;
                question.pressed = -1;
                draw();
            }
            break;
        case SDL_WINDOWEVENT:
        case SDL_DISPLAYEVENT:
            // The window's own bookkeeping (focus, size, exposure) goes on;
            // every picture it draws shows the question.
            translate(polled);
            draw();
            break;
        default:
            break;
        }
    }
    m_question = nullptr;
    // A press on the game before the question is not released on it.
    m_stylusDown = false;
    draw();
    if (quit)
        m_events.push_back(simpleEvent(WindowEventType::Quit));
    return chosen;
}

void SdlWindow::showNewestFrame() {
    // `take` fills `m_frame` and returns true only when a newer frame was handed in.
    if (m_handoff.take(m_frame))
        draw();
}

bool SdlWindow::stylusPosition(int x, int y, bool holdAtEdge, WindowEvent& event) const {
    WindowView view = currentView();
    // Moves and releases outside the picture are clamped to its edge, while presses are not, so a
    // press outside is dropped. A zero-width picture yields no position.
    if (holdAtEdge) {
        PictureRect picture = pictureRect(view);
        if (picture.width == 0)
            return false;
        x = std::clamp(x, picture.x, picture.x + picture.width - 1);
        y = std::clamp(y, picture.y, picture.y + picture.height - 1);
    }
    return windowToScreen(view, x, y, event.x, event.y);
}

void SdlWindow::translate(const SDL_Event& sdl) {
    switch (sdl.type) {
    case SDL_QUIT:
        m_events.push_back(simpleEvent(WindowEventType::Quit));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // While sent away, the first key press only brings the window back and is swallowed; its
        // release is swallowed as well.
        if (sdl.type == SDL_KEYDOWN && m_sentAway) {
            comeBack();
            m_keyBringingBack = sdl.key.keysym.sym;
            break;
        }
        // The remembered key's release is swallowed once, then forgotten.
        if (sdl.type == SDL_KEYUP && sdl.key.keysym.sym == m_keyBringingBack) {
            m_keyBringingBack = SDLK_UNKNOWN;
            break;
        }
        // Keys with no device code produce no event.
        if (std::int32_t key = virtualKeyOf(sdl.key.keysym.sym); key != 0) {
            WindowEvent event =
                simpleEvent(sdl.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp);
            event.key = key;
            m_events.push_back(event);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (m_sentAway) {
            // The press is not passed on; its release is, and the shell,
            // which saw the focus go, drops it.
            comeBack();
            // The left button counts as down though no StylusDown was sent, so its release still
            // produces a StylusUp.
            m_stylusDown = sdl.button.button == SDL_BUTTON_LEFT;
            break;
        }
        // A second press while the stylus is down is ignored.
        if (sdl.button.button == SDL_BUTTON_LEFT && !m_stylusDown) {
            WindowEvent event = simpleEvent(WindowEventType::StylusDown);
            if (stylusPosition(sdl.button.x, sdl.button.y, false, event)) {
                m_stylusDown = true;
                m_events.push_back(event);
            }
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_stylusDown) {
            WindowEvent event = simpleEvent(WindowEventType::StylusMove);
            if (stylusPosition(sdl.motion.x, sdl.motion.y, true, event))
                m_events.push_back(event);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // The stylus counts as up even when the release position cannot be mapped.
        if (sdl.button.button == SDL_BUTTON_LEFT && m_stylusDown) {
            m_stylusDown = false;
            WindowEvent event = simpleEvent(WindowEventType::StylusUp);
            if (stylusPosition(sdl.button.x, sdl.button.y, true, event))
                m_events.push_back(event);
        }
        break;
    case SDL_DISPLAYEVENT:
        m_events.push_back(simpleEvent(WindowEventType::DisplaySettingsChanged));
        break;
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_sentAway = false;
            m_foreground = true;
            reportFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Left for another window: it stays where it is, with its last
            // picture, and the game does not paint until it is back.
            m_sentAway = true;
            m_foreground = false;
            reportFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        // Minimising or hiding changes only whether the game is in the foreground, not the focus.
        case SDL_WINDOWEVENT_HIDDEN:
            m_foreground = false;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // Restoring a window that was sent away brings it fully back, with the keyboard.
            if (m_sentAway) {
                comeBack();
            } else {
                m_foreground = true;
                draw();
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            draw();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

bool SdlWindow::pollEvent(WindowEvent& event) {
    if (!m_window)
        return false;
    showNewestFrame();
    SDL_Event polled;
    // Translation stops as soon as one event is queued; the events behind it wait for later calls.
    while (m_events.empty() && sdl().SDL_PollEvent(&polled))
        translate(polled);
    if (m_events.empty())
        return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

void SdlWindow::reportFocus(bool focused) {
    // A repeated report of the same focus adds nothing.
    if (focused == m_focused)
        return;
    m_focused = focused;
    WindowEvent active = simpleEvent(WindowEventType::Activate);
    active.active = focused;
    // A change the shell has not taken yet is withdrawn rather than answered
    // by its opposite: the shell acts on each change it takes (it brings the
    // window to the front when the focus comes), and stale changes taken
    // after newer ones would have it chase them for ever.
    auto pending = std::find_if(m_events.begin(), m_events.end(), [](const WindowEvent& event) {
        return event.type == WindowEventType::FocusGained || event.type == WindowEventType::FocusLost;
    });
    // For a queue of [Activate(false), FocusLost], the focus returning removes both, leaving no
    // change. If the shell already took the Activate, only FocusLost is left; it is removed and a
    // lone Activate(true) is queued.
    if (pending != m_events.end()) {
        pending = m_events.erase(pending);
        if (pending != m_events.begin() && std::prev(pending)->type == WindowEventType::Activate) {
            m_events.erase(std::prev(pending));
            return;
        }
        // Its Activate was taken alone: only that is undone.
        m_events.push_back(active);
        return;
    }
    // A normal change queues Activate, then FocusGained or FocusLost.
    m_events.push_back(active);
    m_events.push_back(simpleEvent(focused ? WindowEventType::FocusGained : WindowEventType::FocusLost));
}

void SdlWindow::comeBack() {
    bringToFront();
    // Without a window manager nobody else gives the window the keyboard.
    sdl().SDL_SetWindowInputFocus(m_window);
}

// The window shown in front is the player's: it has the focus from here on,
// whether or not a window manager says so.
void SdlWindow::bringToFront() {
    if (!m_window)
        return;
    // Only a minimised window is restored: a maximised one stays as large
    // as the player made it.
    const std::uint32_t flags = sdl().SDL_GetWindowFlags(m_window);
    if (flags & SDL_WINDOW_MINIMIZED)
        sdl().SDL_RestoreWindow(m_window);
    if (!(flags & SDL_WINDOW_SHOWN))
        sdl().SDL_ShowWindow(m_window);
    sdl().SDL_RaiseWindow(m_window);
    // The state is set before `reportFocus`, so the Activate it queues matches it.
    m_foreground = true;
    m_sentAway = false;
    draw();
    reportFocus(true);
}

void SdlWindow::minimize() {
    if (!m_window)
        return;
    sdl().SDL_MinimizeWindow(m_window);
    m_foreground = false;
    // Marked as sent away, so the next key or click brings the window back.
    m_sentAway = true;
    reportFocus(false);
}

void SdlWindow::hideInputPanel() {
    // Text input is stopped only while the screen keyboard is shown.
    if (m_window && sdl().SDL_IsScreenKeyboardShown(m_window))
        sdl().SDL_StopTextInput();
}

} // namespace host
