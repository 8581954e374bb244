/*
 * Reports the fixed platform name "linux" without any check at run time.
 */
#include "Platform/PlatformName.h"

namespace Vexa::Platform {

std::string platformName()
{
    return "linux";
}

} // namespace Vexa::Platform
