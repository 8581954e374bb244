/*
 * Fetches the smoothed 3D table from the record's cache; on a miss, the cache builds the lattice
 * through the Prep kernel with these settings on the given stream.
 */
#include "SmoothedTable_Cuda.h"

#include "TF3DKernels_Cuda.h"

namespace Vexa {

const TexSurf3D* smoothedTableFor(DeviceRecord& record, cudaStream_t stream, const TF3DSettings& tf3D)
{
    DeviceFilters& filters = *record.filters;
    return record.smoothingCache->getLut(
        stream, filters.device(), filters.scratchLattice(), filters.tableSmoothing(), tf3D, filters.tableSize(),
        [&tf3D](int size, TexSurf3D& lattice, cudaStream_t s) {
            return launchTF3DMainModulePrep(size, lattice.surface(), tf3D, s);
        });
}

} // namespace Vexa
