#pragma once
// The process's look LUT: one record shared by every instance, made by the first LUT-export
// module, and the mutex that serialises its resizing, filling and writing among instances.

#include "Lut/CubeLut.h"
#include "Modules/LutExport/BakedLook.h"

#include <mutex>
#include <string>

namespace Vexa {

inline constexpr const char* kExportLutTitle = "Ondrelle look LUT";

// The export LUT while its mutex is held; the lock goes with the object, on every way out.
class ExportLutAccess {
public:
    ExportLutAccess(std::unique_lock<std::mutex> lock, CubeLut& lut) : m_lock(std::move(lock)), m_lut(lut) {}
    CubeLut& lut() const { return m_lut; }

private:
    std::unique_lock<std::mutex> m_lock;
    CubeLut& m_lut;
};

// Makes the record the first time (the first LUT-export module calls it).
void createExportLut();

// Locks the record, sets its size and resets it to the identity lattice.
ExportLutAccess getExportLut(std::int32_t size);

// Under one hold of the mutex: the record resized and reset, the baked entries and colour space
// put in, and the file written (LookLutFile.h). Returns the write's status; throws
// std::invalid_argument "Error when creating file" with the mutex released.
int storeAndWriteExportLut(const BakedLook& look, const std::string& path);

} // namespace Vexa
