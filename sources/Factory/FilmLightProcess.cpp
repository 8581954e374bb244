/*
 * Returns the default result unless the suite is found; hostIsFilmLight is set as soon as it is,
 * even when the role cannot be read afterwards.
 */
#include "Factory/FilmLightProcess.h"

#include <ofxs/Support.h>

namespace Vexa {

FilmLightProcess queryFilmLightProcess()
{
    FilmLightProcess result;
    const OfxFilmLightSuiteV1* suite = nullptr;
    try {
        suite = static_cast<const OfxFilmLightSuiteV1*>(OFX::fetchSuite(kOfxFilmLightSuite, 1, true));
    } catch (const std::exception&) {
        suite = nullptr;
    }
    if (!suite)
        return result;
    result.hostIsFilmLight = true;
    if (!suite->getProcessPropertySet)
        return result;

    OfxPropertySetHandle processProps = nullptr;
    if (suite->getProcessPropertySet(&processProps) != kOfxStatOK || !processProps)
        return result;
    result.processRole = OFX::PropertySet(processProps).propGetStringOr(kFilmLightPropThisProcessRole, "");
    // Released only after the role string has been copied out of the set.
    if (suite->releaseProcessPropertySet)
        suite->releaseProcessPropertySet(&processProps);
    return result;
}

} // namespace Vexa
