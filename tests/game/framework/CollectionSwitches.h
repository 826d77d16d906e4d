#pragma once

// What the tests of the configuration's two collection switches share: a
// count of the collections a runtime makes while the count lives, and the
// four settings of the switches, the collection after loads and the one
// after unloads.

#include "game/framework/OrvelLibConfig.h"
#include "runtime/ObjectManager.h"
#include "runtime/Runtime.h"

#include <string>

namespace collection_testing {

// Counts the collections that run: each gathers the roots of every source.
class CollectionCount final : public rt::RootSource {
public:
    explicit CollectionCount(rt::ObjectManager& manager = rt::getObjectManager())
        : m_manager(manager) {
        m_manager.addRootSource(this);
    }
    ~CollectionCount() override { m_manager.removeRootSource(this); }
    CollectionCount(const CollectionCount&) = delete;
    CollectionCount& operator=(const CollectionCount&) = delete;

    void visitRoots(rt::RootVisitor&) override { ++m_runs; }
    int runs() const { return m_runs; }

private:
    rt::ObjectManager& m_manager;
    int m_runs = 0;
};

// One setting of the two switches.
struct CollectionSwitches {
    bool afterLoad = false;
    bool afterUnload = false;

    void apply() const {
        game::config().GC_AFTER_LOAD = afterLoad ? 1 : 0;
        game::config().s_gcAfterUnload = afterUnload ? 1 : 0;
    }
    std::string name() const {
        return std::string("after load ") + (afterLoad ? "on" : "off") + ", after unload " +
               (afterUnload ? "on" : "off");
    }
};

inline constexpr CollectionSwitches kCollectionSwitches[] = {
    {true, true}, {false, true}, {true, false}, {false, false}};

} // namespace collection_testing
