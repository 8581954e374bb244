// Vector types and dim3 with the CUDA layouts: two- and four-component types are aligned to
// their full size (up to 16 bytes) so a float4 load is one aligned access, three-component
// types keep the element alignment.
#pragma once

#include "cuda_standin/qualifiers.h"

#define ONDRELLE_STANDIN_VECTOR_ALIGN(T, N) alignas(sizeof(T) * N > 16 ? 16 : sizeof(T) * N)

#define ONDRELLE_STANDIN_VECTOR_TYPES(T, name)                                                  \
    struct name##1 { T x; };                                                                    \
    struct ONDRELLE_STANDIN_VECTOR_ALIGN(T, 2) name##2 { T x; T y; };                           \
    struct name##3 { T x; T y; T z; };                                                          \
    struct ONDRELLE_STANDIN_VECTOR_ALIGN(T, 4) name##4 { T x; T y; T z; T w; };

ONDRELLE_STANDIN_VECTOR_TYPES(signed char, char)
ONDRELLE_STANDIN_VECTOR_TYPES(unsigned char, uchar)
ONDRELLE_STANDIN_VECTOR_TYPES(short, short)
ONDRELLE_STANDIN_VECTOR_TYPES(unsigned short, ushort)
ONDRELLE_STANDIN_VECTOR_TYPES(int, int)
ONDRELLE_STANDIN_VECTOR_TYPES(unsigned int, uint)
ONDRELLE_STANDIN_VECTOR_TYPES(long long, longlong)
ONDRELLE_STANDIN_VECTOR_TYPES(unsigned long long, ulonglong)
ONDRELLE_STANDIN_VECTOR_TYPES(float, float)
ONDRELLE_STANDIN_VECTOR_TYPES(double, double)

#undef ONDRELLE_STANDIN_VECTOR_TYPES
#undef ONDRELLE_STANDIN_VECTOR_ALIGN

struct dim3 {
    unsigned int x, y, z;
    constexpr dim3(unsigned int vx = 1, unsigned int vy = 1, unsigned int vz = 1) : x(vx), y(vy), z(vz) {}
    constexpr dim3(uint3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator uint3() const { return uint3{x, y, z}; }
};
