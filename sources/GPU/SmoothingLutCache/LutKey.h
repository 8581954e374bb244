#pragma once
// The key of a cached 3D table: the fields of the 3D block that shape the table, compared
// field by field (a NaN never matches, +0 matches −0), with a hash consistent with that.

#include "Modules/TF3D/TF3DLutShape.h"
#include "Modules/TF3D/TF3DSettings.h"

#include <cstddef>

namespace Vexa {

struct LutKey {
    TF3DLutShape shape;

    bool operator==(const LutKey& other) const { return shape == other.shape; }
};

inline LutKey lutKeyOf(const TF3DSettings& settings) { return LutKey{lutShapeOf(settings)}; }

struct LutKeyHash {
    std::size_t operator()(const LutKey& key) const noexcept
    {
        return static_cast<std::size_t>(lutShapeHash(key.shape));
    }
};

} // namespace Vexa
