/*
 * Keeps the last amount stored per CUDA device in a mutex-guarded map; store and wouldShrink
 * compare a new amount against it through shrinks, get returns it, and clear empties the map.
 */
#include "Factory/AllocatedVram.h"

#include <map>
#include <mutex>

namespace Vexa::AllocatedVram {

namespace {

struct Table {
    std::mutex mutex;
    std::map<int, double> bytesByDevice;
};

Table& table()
{
    static Table* instance = new Table; // render threads may still read it during exit
    return *instance;
}

// A device with no stored amount never counts as shrinking: storing 4e9 first returns false, then
// 2e9 returns true, then 2e9 again returns false.
bool shrinks(const std::map<int, double>& map, int device, double bytes)
{
    const auto it = map.find(device);
    return it != map.end() && bytes < it->second;
}

} // namespace

bool store(int cudaDevice, double bytes)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // Compared before the overwrite and under the same lock, so no other store can come between
    // the comparison and the write.
    const bool reduction = shrinks(t.bytesByDevice, cudaDevice, bytes);
    t.bytesByDevice[cudaDevice] = bytes;
    return reduction;
}

std::optional<double> get(int cudaDevice)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.bytesByDevice.find(cudaDevice);
    if (it == t.bytesByDevice.end())
        return std::nullopt;
    return it->second;
}

bool wouldShrink(int cudaDevice, double bytes)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return shrinks(t.bytesByDevice, cudaDevice, bytes);
}

void clear()
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.bytesByDevice.clear();
}

} // namespace Vexa::AllocatedVram
