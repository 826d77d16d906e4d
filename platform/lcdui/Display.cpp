/*
 * Display's calls find the running ApplicationImpl and pass through it: vibration goes to the
 * host's device, the current Displayable to the Application. With no running application, vibrate
 * answers false and setCurrent does nothing.
 */
#include "platform/lcdui/Display.h"

#include "host/Host.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationImpl.h"
#include "runtime/Runtime.h"

namespace platform {

javax_microedition_lcdui_Display*
javax_microedition_lcdui_Display::getDisplay(javax_microedition_midlet_MIDlet*) {
    // The MIDlet argument is not read.
    return rt::make<javax_microedition_lcdui_Display>();
}

bool javax_microedition_lcdui_Display::vibrate(std::int32_t duration) {
    ApplicationImpl* impl = ApplicationImpl::current();
    return impl && impl->host().device().vibrate(duration);
}

void javax_microedition_lcdui_Display::setCurrent(javax_microedition_lcdui_Displayable* displayable) {
    ApplicationImpl* impl = ApplicationImpl::current();
    if (Application* application = impl ? impl->getApplication() : nullptr)
        application->setCurrentDisplayable(displayable);
}

} // namespace platform
