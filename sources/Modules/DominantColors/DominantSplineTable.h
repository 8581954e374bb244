#pragma once
// The process-wide spline table of the colour tone curves: read from the bundle by the first
// module instance, kept in a host buffer from the host's memory suite for the dispatcher to
// upload, and freed with the last instance. A table that is missing, does not read cleanly, is
// not a 1D table or holds fewer than two entries leaves the colour tone curves off for the
// process; the modules keep working.

#include "DominantColorsSpline.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Vexa {

class CubeLut;

// Where the shipped table lives under the bundle folder.
inline constexpr const char* kSplineTableBundlePath = "Contents/Resources/domColors/KRVX_DomCol_map_w0_LUT1D.cube";

// Host memory for the table's floats; allocate may throw std::bad_alloc.
struct HostBufferFunctions {
    std::function<void*(std::size_t bytes)> allocate;
    std::function<void(void* data)> release;
};

class SplineTableStore {
public:
    explicit SplineTableStore(HostBufferFunctions buffers);
    ~SplineTableStore();
    SplineTableStore(const SplineTableStore&) = delete;
    SplineTableStore& operator=(const SplineTableStore&) = delete;

    // One more instance. The first one in the process reads the table (later ones never retry,
    // even after a failure); returns false only when this call loaded the table and the load
    // left no usable table. Failures are written to the user log.
    bool acquire(const std::string& bundlePath);
    // One instance fewer; the last one frees the host buffer and the table.
    void release();

    // What the dispatcher uploads: entries copied from the file (3 floats each) and their
    // count, or no entries when the table is unusable.
    SplineTable table() const;
    int instanceCount() const;

    // The store of this process, over the host's memory suite; made at its first use.
    static SplineTableStore& process();
    // Destroys it (the plug-in's unload, once no instance holds it); a later use makes a new one.
    static void releaseProcess();

private:
    bool load(const std::string& bundlePath);

    HostBufferFunctions m_buffers;
    mutable std::mutex m_mutex;
    int m_instances = 0;
    std::unique_ptr<CubeLut> m_lut;
    float* m_data = nullptr;
    int m_count = 0; // entries actually copied into m_data
};

// An instance's hold on the process store for its lifetime.
class SplineTableUse {
public:
    SplineTableUse(SplineTableStore& store, const std::string& bundlePath);
    ~SplineTableUse();
    SplineTableUse(const SplineTableUse&) = delete;
    SplineTableUse& operator=(const SplineTableUse&) = delete;

    // False when this instance loaded the table and the load failed.
    bool loaded() const { return m_loaded; }

private:
    SplineTableStore& m_store;
    bool m_loaded;
};

} // namespace Vexa
