// The dispatcher's lifetime: the process's instance, the release of every device's resources,
// and the cube view's thread at unload.

#include "OndrelleDispatcher_Cuda.h"

#include "ColorVolumeViewer.h"
#include "Errors/FatalErrorPresenter.h"

#include <string>

namespace Vexa {

OndrelleDispatcher& OndrelleDispatcher::process()
{
    // Never destroyed: renders may still be queued while the host unloads libraries.
    static OndrelleDispatcher* dispatcher = new OndrelleDispatcher();
    return *dispatcher;
}

OndrelleDispatcher::OndrelleDispatcher(MessagePresenter presenter, int tableSize)
    : m_presenter(presenter ? std::move(presenter) : MessagePresenter(presentFatalError)), m_tableSize(tableSize)
{
}

OndrelleDispatcher::~OndrelleDispatcher()
{
    std::lock_guard lock(m_lock);
    for (auto& [device, record] : m_devices) {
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
