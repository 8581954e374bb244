/*
 * Sets and reads the current thread's name through pthread, cutting longer names to
 * maxThreadNameLength; a failed read gives an empty string.
 */
#include "Platform/ThreadName.h"

#include <pthread.h>

namespace Vexa::Platform {

bool setCurrentThreadDescription(std::string_view name)
{
    const std::string kept(name.substr(0, maxThreadNameLength));
    return pthread_setname_np(pthread_self(), kept.c_str()) == 0;
}

std::string currentThreadDescription()
{
    char name[maxThreadNameLength + 1] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return {};
    return name;
}

} // namespace Vexa::Platform
