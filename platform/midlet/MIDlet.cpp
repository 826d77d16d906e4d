/*
 * Builds the base of every MIDlet: the constructor reads the application properties into a table
 * and records the new object in the runtime's statics, so `currentMidlet` answers the one made
 * last. `getAppProperty` looks keys up in that table. Ending the run and browser requests go
 * through the current `ApplicationImpl` and its shell; without one, they do nothing or answer
 * `Declined`.
 */
#include "platform/midlet/MIDlet.h"

#include "platform/app/ApplicationImpl.h"
#include "platform/io/ApplicationProperties.h"
#include "platform/shell/Shell.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"

namespace platform {

namespace {

// The slot `currentMidlet` reads. The constructor overwrites it, so a second MIDlet replaces the
// first.
struct MidletStatics {
    javax_microedition_midlet_MIDlet* m_current = nullptr;
    RT_REFERENCE_FIELDS(MidletStatics, rt::NoReferenceBase, m_current)
};

} // namespace

javax_microedition_midlet_MIDlet::javax_microedition_midlet_MIDlet(rt::ClassId classId)
    : Object(classId) {
    m_properties = readApplicationProperties();
    // This runs after the property table is read, so the recorded MIDlet already has its
    // properties.
    rt::getStaticClass().statics<MidletStatics>().m_current = this;
}

rt::String* javax_microedition_midlet_MIDlet::getAppProperty(rt::String* key) {
    return getApplicationProperty(m_properties, key);
}

void javax_microedition_midlet_MIDlet::notifyDestroyed() {
    if (ApplicationImpl* impl = ApplicationImpl::current())
        impl->notifyDestroyed();
}

// The outcome is dropped and the answer is always false, as the header promises.
bool javax_microedition_midlet_MIDlet::platformRequest(rt::String* url) {
    (void)requestBrowser(url);
    return false;
}

BrowserRequest javax_microedition_midlet_MIDlet::requestBrowser(rt::String* url) {
    // A null address is reported to the runtime and counts as declined: no question is asked and
    // no browser is started.
    if (!url) {
        rt::reportNullPointer();
        return BrowserRequest::Declined;
    }
    ApplicationImpl* impl = ApplicationImpl::current();
    // Without a running application there is no one to ask, so the request is declined.
    return impl ? impl->shell().platformRequest(url->view()) : BrowserRequest::Declined;
}

javax_microedition_midlet_MIDlet* javax_microedition_midlet_MIDlet::currentMidlet() {
    return rt::getStaticClass().statics<MidletStatics>().m_current;
}

} // namespace platform
