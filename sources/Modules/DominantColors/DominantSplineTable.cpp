#include "DominantSplineTable.h"

#include "Log/LogMessage.h"
#include "Lut/CubeLut.h"

#include <ofxs/Memory.h>

#include <exception>
#include <mutex>
#include <span>
#include <string>

namespace Vexa {

SplineTableStore::SplineTableStore(HostBufferFunctions buffers) : m_buffers(std::move(buffers)) {}

SplineTableStore::~SplineTableStore()
{
    if (m_data)
        m_buffers.release(m_data);
}

bool SplineTableStore::acquire(const std::string& bundlePath)
{
    std::lock_guard lock(m_mutex);
    ++m_instances;
    if (m_lut)
        return true;
    return load(bundlePath);
}

void SplineTableStore::release()
{
    std::lock_guard lock(m_mutex);
    if (m_instances == 0 || --m_instances > 0)
        return;
    if (m_data)
        m_buffers.release(m_data);
    m_data = nullptr;
    m_count = 0;
    m_lut.reset();
}

bool SplineTableStore::load(const std::string& bundlePath)
{
    const std::string path = bundlePath + kSplineTableBundlePath;
    m_lut = std::make_unique<CubeLut>();
    try {
        m_lut->read(path);
    } catch (const std::exception&) {
        logMessage("Failed to load spline LUT from path: " + path, LogLevel::error, false);
        return false;
    }
    // A table that did not read cleanly is not used at all: a read that stopped early leaves
    // zeroed entries behind, which would tint some tones and silently skip others. A 3D lattice
    // holds no 1D entries.
    const std::size_t entries = m_lut->getTable1D().size();
    if (m_lut->getStatus() != CubeStatus::Success || m_lut->getDimension() != 1 ||
        entries < static_cast<std::size_t>(kMinSplineTableEntries)) {
        logMessage("Failed to load spline LUT from path: " + path + " (status " + std::to_string(m_lut->getStatus()) +
                       ", " + std::to_string(entries) + " entries)",
                   LogLevel::error, false);
        return false;
    }
    const std::size_t floats = entries * kSplineTableChannels;
    try {
        m_data = static_cast<float*>(m_buffers.allocate(floats * sizeof(float)));
    } catch (const std::exception&) {
        m_data = nullptr;
    }
    if (!m_data)
        return false;
    m_count = static_cast<int>(m_lut->copy1DTo(std::span<float>(m_data, floats)));
    return m_count >= kMinSplineTableEntries;
}

SplineTable SplineTableStore::table() const
{
    std::lock_guard lock(m_mutex);
    if (m_count < kMinSplineTableEntries)
        return SplineTable{nullptr, 0};
    return SplineTable{m_data, m_count};
}

int SplineTableStore::instanceCount() const
{
    std::lock_guard lock(m_mutex);
    return m_instances;
}

namespace {

// Not a static object: instances may outlive static destruction in some hosts (the last one
// frees the buffer anyway). The plug-in's unload, after the last instance, destroys it, so a
// host that loads the library again does not leave one behind per load.
std::mutex g_processStoreMutex;
SplineTableStore* g_processStore = nullptr;

} // namespace

SplineTableStore& SplineTableStore::process()
{
    std::lock_guard lock(g_processStoreMutex);
    if (!g_processStore)
        g_processStore = new SplineTableStore(HostBufferFunctions{
            [](std::size_t bytes) { return OFX::Memory::allocate(bytes); }, [](void* data) { OFX::Memory::free(data); }});
    return *g_processStore;
}

void SplineTableStore::releaseProcess()
{
    std::lock_guard lock(g_processStoreMutex);
    delete g_processStore;
    g_processStore = nullptr;
}

SplineTableUse::SplineTableUse(SplineTableStore& store, const std::string& bundlePath)
    : m_store(store), m_loaded(store.acquire(bundlePath))
{
}

SplineTableUse::~SplineTableUse()
{
    m_store.release();
}

} // namespace Vexa
