/*
 * Keeps a per-thread flag that RenderThreadScope raises, and sends each parameter write through a
 * check that logs a warning while the flag is up and then makes the write anyway.
 */
#include "Framework/GuardedParamWriter.h"

#include "Log/LogMessage.h"

#include <ofxs/Support.h>

namespace Vexa {

namespace {

thread_local bool t_renderThread = false;

void warnOnRenderThread()
{
    if (t_renderThread)
        logMessage("OFX::Param::setValue called from render thread", LogLevel::warning);
}

} // namespace

// Saving the earlier flag lets scopes nest: when an inner scope ends it restores true, not false.
RenderThreadScope::RenderThreadScope() : m_previous(t_renderThread) { t_renderThread = true; }
RenderThreadScope::~RenderThreadScope() { t_renderThread = m_previous; }

bool isRenderThread() { return t_renderThread; }

void writeParam(OFX::StringParam& param, const std::string& value)
{
    warnOnRenderThread();
    param.setValue(value);
}

void writeParam(OFX::StrChoiceParam& param, const std::string& key)
{
    warnOnRenderThread();
    param.setValue(key);
}

void writeParam(OFX::BooleanParam& param, bool value)
{
    warnOnRenderThread();
    param.setValue(value);
}

} // namespace Vexa
