#pragma once
// The colour-management block of the per-render settings record. Plain data: it is copied by
// value into every kernel launch, so it holds only fixed-width fields.

#include <cstdint>

namespace Vexa {

// Option indices of "colorManagement_cmsChoices"; the index is what the GPU stages receive.
enum CmsChoice : int32_t {
    kCmsAcescctAp1 = 0,
    kCmsDavinciIntermediateDwg = 1,
    kCmsArriLogC3Awg3 = 2,
    kCmsArriLogC4Awg4 = 3,
    kCmsRedLog3G10Rwg = 4,
    kCmsSonySLog3SGamut3Cine = 5,
    kCmsPanasonicVLogVGamut = 6,
    kCmsBlackmagicFilmGen5Bmwg = 7,
};

constexpr int32_t kCmsChoiceCount = 8;

struct ColorManagementSettings {
    int32_t cmsChoices;
    bool rgcEnabled;
};

static_assert(sizeof(bool) == 1, "the settings record stores booleans in one byte");

} // namespace Vexa
