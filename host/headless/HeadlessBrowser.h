#pragma once

#include "host/Browser.h"
#include "host/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace host {

// A browser that only records and logs the addresses it was given, or one
// that cannot start, refusing every address with the error code it was told.
class HeadlessBrowser final : public Browser {
public:
    Result<void> open(const std::string& address) override {
        std::lock_guard guard(m_lock);
        if (m_refusal != 0)
            return Error::withMessage("the browser cannot start", m_refusal);
        m_opened.push_back(address);
        logf(LogCategory::Host, "host: the browser is given %s", address.c_str());
        return {};
    }

    // From now on every open fails with `code` (0: they succeed again).
    void refuseWith(int code) {
        std::lock_guard guard(m_lock);
        m_refusal = code;
    }

    std::vector<std::string> opened() const {
        std::lock_guard guard(m_lock);
        return m_opened;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_opened;
    int m_refusal = 0;
};

} // namespace host
