#pragma once
// One render of one instance: the images, the host's GPU route, the settings record built from
// the modules at the render time, and the route that does the work.

#include "FrameResult.h"
#include "Settings/OndrelleModulesSettings.h"
#include "Settings/SettingsAssembly.h"

#include "Plugin/ModuleSlots.h"

#include <ofxs/Support.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace Vexa {

class OndrelleProcessor final : public OFX::ImageProcessor {
public:
    explicit OndrelleProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}

    void setSrcImg(OFX::Image* image) { m_srcImg = image; }
    void setRenderTime(double time) { m_time = time; }
    void setRenderContext(const RenderContextSettings& context) { m_renderContext = context; }
    void setGroupSwitches(const GroupSwitches& groups) { m_groups = groups; }
    // The instance's GPU memory estimate, for the device clearance on FilmLight hosts.
    void setVramEstimate(double bytes) { m_vramEstimate = bytes; }
    // The instance's record of a persistent message it showed, so that the next good frame
    // clears it.
    void setMessageShown(std::atomic<bool>* shown) { m_messageShown = shown; }
    // Binds the module to the slot of its key; false for a key without a slot.
    bool bindModule(const std::string& key, BaseModule* module) { return m_slots.bind(key, module); }

    // Records the image sizes and pointers and builds the settings record at the render time.
    void prepare();
    // Runs the route the host enabled (see chooseRenderRoute) over the render window.
    void processRoute();

    const OndrelleModulesSettings& settings() const { return m_settings; }

private:
    void multiThreadProcessImages(const OfxRectI& window) override;
    // Runs the look on `stream`: in place on the host's images when their layout allows it,
    // else (host memory only) on packed copies of the render window.
    void runLook(void* stream, bool hostMemory);
    bool imagesFitGpuStages() const;
    // Tells the host how the frame went: a message for the user where there is one, and a
    // failed status (thrown) when the frame is not the look.
    void reportToHost(const FrameResult& result);

    OFX::Image* m_srcImg = nullptr;
    double m_time = 0.0;
    double m_vramEstimate = 0.0;
    std::atomic<bool>* m_messageShown = nullptr;
    RenderContextSettings m_renderContext{};
    GroupSwitches m_groups;
    ModuleSlots m_slots;
    OndrelleModulesSettings m_settings{};
};

} // namespace Vexa
