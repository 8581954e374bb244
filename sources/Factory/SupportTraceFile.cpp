/*
 * Decides whether the support layer's trace file is kept. When it is, the OFX log is pointed at
 * that file in the user log folder, the previous file is archived once per process, and old
 * archives are pruned.
 */
#include "Factory/SupportTraceFile.h"

#include "Factory/PluginIdentity.h"
#include "Log/LogArchives.h"
#include "Platform/Paths.h"

#include <ofxs/Log.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Vexa {

namespace {

constexpr std::string_view kLogExtension = ".log";

std::string traceBaseName()
{
    std::string_view name = Identity::kSupportLogFileName;
    // Archives use the base name without the extension, so "OFX_ondrelle_log.log" gives
    // "OFX_ondrelle_log".
    if (name.ends_with(kLogExtension))
        name.remove_suffix(kLogExtension.size());
    return std::string(name);
}

} // namespace

bool supportTraceWanted()
{
#ifndef NDEBUG
    return true;
#else
    const char* value = std::getenv(kSupportTraceSwitch);
    // An unset variable, an empty value and "0" each mean off; any other value, such as "1", turns
    // the trace on.
    return value && *value && std::strcmp(value, "0") != 0;
#endif
}

void openSupportTrace(const std::string& logFolder)
{
    if (logFolder.empty() || !supportTraceWanted())
        return;
    const std::string path = Platform::joinPath(logFolder, Identity::kSupportLogFileName);
    if (OFX::Log::getFileName() == path)
        return; // already rotated and open in this process
    archivePreviousLog(logFolder, traceBaseName(), std::chrono::system_clock::now());
    OFX::Log::setFileName(path);
    pruneLogArchives(logFolder, traceBaseName());
}

} // namespace Vexa
