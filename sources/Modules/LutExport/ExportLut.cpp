/*
 * Keeps one process-wide look LUT behind a mutex that never goes away. createExportLut makes the
 * record once, and getExportLut hands it out locked, resized and reset, inside an ExportLutAccess.
 * storeAndWriteExportLut uses that access to fill the record and write the file without letting go
 * of the lock.
 */
#include "Modules/LutExport/ExportLut.h"

#include "Modules/LutExport/LookLutFile.h"

#include <memory>

namespace Vexa {

namespace {

struct ExportLutState {
    std::mutex mutex;
    std::unique_ptr<CubeLut> lut;
};

// Never destroyed: an instance of another thread may still export while the host unloads.
ExportLutState& state()
{
    static ExportLutState* instance = new ExportLutState();
    return *instance;
}

} // namespace

void createExportLut()
{
    ExportLutState& s = state();
    std::lock_guard lock(s.mutex);
    // Only the first call allocates; later calls find the record and leave it as it is.
    if (!s.lut)
        s.lut = std::make_unique<CubeLut>(kExportLutTitle);
}

ExportLutAccess getExportLut(std::int32_t size)
{
    // Runs under its own short hold of the mutex, because std::mutex cannot be locked twice by one
    // thread, so the record is sure to exist before the lock below is taken.
    createExportLut();
    ExportLutState& s = state();
    std::unique_lock lock(s.mutex);
    s.lut->setSize(size);
    s.lut->resetToIdentity();
    // The lock moves into the access object and is released only when that object is destroyed.
    return ExportLutAccess(std::move(lock), *s.lut);
}

int storeAndWriteExportLut(const BakedLook& look, const std::string& path)
{
    // `access` lives to the end of the function, so the mutex stays held through the file write
    // and is released on every return and on a throw.
    const ExportLutAccess access = getExportLut(look.size);
    CubeLut& lut = access.lut();
    if (lut.getStatus() != CubeStatus::Success)
        return lut.getStatus();
    // A 65-point look must bring 65³ = 274625 entries; a count that does not match is refused
    // before anything is stored.
    if (look.entries.size() != lut.getEntryCount())
        return CubeStatus::BadTableLine;
    lut.setColourSpace(look.colourSpace);
    for (std::size_t i = 0; i < look.entries.size(); ++i)
        lut.setEntry(i, look.entries[i]);
    lut.setStatus(CubeStatus::Success);
    return writeLookLutFile(lut, path);
}

} // namespace Vexa
