// The binary's two exported entry points.
#include <mutex>
#include <vector>

#include "ofxs/Log.h"
#include "ofxs/PluginFactory.h"
#include "ofxs/Suites.h"

namespace OFX::Private {
namespace {

void setHostCallback(OfxHost* host) { setHost(host); }

// Built once on first request and kept for the life of the binary: hosts hold on to the
// records and never free them.
struct Registry {
    PluginFactoryArray factories;
    std::vector<OfxPlugin> records;
};

Registry& registry() {
    static Registry instance = [] {
        Registry r;
        try {
            Plugin::getPluginIDs(r.factories);
        } catch (const std::exception& e) {
            Log::error(true, "Caught std::exception: %s", e.what());
            r.factories.clear();
        }
        for (PluginFactory* f : r.factories)
            r.records.push_back(OfxPlugin{kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion, f->getID().c_str(),
                                          f->getMajorVersion(), f->getMinorVersion(), &setHostCallback,
                                          f->getMainEntry()});
        return r;
    }();
    return instance;
}

}  // namespace
}  // namespace OFX::Private

extern "C" {

__attribute__((visibility("default"))) int OfxGetNumberOfPlugins(void) {
    try {
        return static_cast<int>(OFX::Private::registry().records.size());
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth) try {
    auto& records = OFX::Private::registry().records;
    const int count = static_cast<int>(records.size());
    if (nth < 0 || nth >= count) {
        OFX::Log::error(true, "Host attempted to get plugin %d, when there is only %d plugin(s), so it should have asked for 0.",
                        nth, count);
        return nullptr;
    }
    return &records[static_cast<size_t>(nth)];
} catch (...) {
    return nullptr;
}

}  // extern "C"
