/*
 * Holds the process-wide facts that decide whether a window may open: a host-declared background
 * flag shared by all threads, whether DISPLAY is non-empty, and a per-thread count of live
 * RenderThreadScope objects, so nested scopes keep onRenderThread true.
 */
#include "Dialogs/DialogPolicy.h"

#include "Platform/UserDataFolder.h"

#include <atomic>

namespace Vexa::Dialogs {

namespace {

std::atomic<bool> g_backgroundHost{false};
thread_local int t_renderDepth = 0;

} // namespace

void declareBackgroundHost(bool background)
{
    g_backgroundHost = background;
}

bool backgroundHostDeclared()
{
    return g_backgroundHost;
}

bool displayAvailable()
{
    const auto display = Platform::processEnvironment("DISPLAY");
    return display && !display->empty();
}

RenderThreadScope::RenderThreadScope()
{
    ++t_renderDepth;
}

RenderThreadScope::~RenderThreadScope()
{
    --t_renderDepth;
}

bool onRenderThread()
{
    return t_renderDepth > 0;
}

} // namespace Vexa::Dialogs
