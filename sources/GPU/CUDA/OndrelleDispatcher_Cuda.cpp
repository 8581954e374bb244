// The dispatcher's lifetime: the process's instance, the release of every device's resources,
// and the cube view's thread at unload.

#include "OndrelleDispatcher_Cuda.h"

#include "ColorVolumeViewer.h"
#include "DispatcherCommon.h"
#include "Errors/FatalErrorPresenter.h"
#include "Log/LogMessage.h"
#include "ScopedDevice.h"

#include <mutex>
#include <string>

namespace Vexa {

namespace {

// Made at the first render and destroyed by the plug-in's unload, when no instance is left to
// render; never by static destruction, which may run after the CUDA runtime has gone.
std::mutex g_processMutex;
OndrelleDispatcher* g_process = nullptr;

} // namespace

OndrelleDispatcher& OndrelleDispatcher::process()
{
    std::lock_guard lock(g_processMutex);
    if (!g_process)
        g_process = new OndrelleDispatcher();
    return *g_process;
}

void OndrelleDispatcher::releaseProcess()
{
    std::lock_guard lock(g_processMutex);
    delete g_process;
    g_process = nullptr;
}

OndrelleDispatcher::OndrelleDispatcher(MessagePresenter presenter, int tableSize)
    : m_presenter(presenter ? std::move(presenter) : MessagePresenter(presentFatalError)), m_tableSize(tableSize)
{
}

OndrelleDispatcher::~OndrelleDispatcher()
{
    std::lock_guard lock(m_lock);
    for (auto& [device, record] : m_devices) {
        const ScopedDevice onDevice(device);
        if (record->passThroughFrames > 0)
            logMessage(dispatch::passThroughCountLine(device, record->passThroughFrames), LogLevel::error);
        teardown(*record);
        if (record->lastRunDone)
            cudaEventDestroy(record->lastRunDone);
    }
    if (m_lutExportStream)
        cudaStreamDestroy(m_lutExportStream);
}

void OndrelleDispatcher::stopColorVolumeView()
{
    std::lock_guard lock(m_lock);
    for (auto& [device, record] : m_devices)
        record->viewerRegistered = false;
    ColorVolumeViewer::process().shutdown();
}

} // namespace Vexa
