// make_* constructors for the vector types, as the CUDA headers name them.
#pragma once

#include "vector_types.h"

// Each use pastes name with 1 to 4: (float, float) makes make_float4(x, y, z, w), which returns
// float4{x, y, z, w} by aggregate initialisation, so the vector types must keep their fields in x,
// y, z, w order.
#define ONDRELLE_STANDIN_MAKE_VECTORS(T, name)                                                           \
    __host__ __device__ constexpr inline name##1 make_##name##1(T x) { return name##1{x}; }              \
    __host__ __device__ constexpr inline name##2 make_##name##2(T x, T y) { return name##2{x, y}; }      \
    __host__ __device__ constexpr inline name##3 make_##name##3(T x, T y, T z) { return name##3{x, y, z}; } \
    __host__ __device__ constexpr inline name##4 make_##name##4(T x, T y, T z, T w) { return name##4{x, y, z, w}; }

// The char vectors take signed char, so make_char1(-1) stores -1 whatever the signedness of plain
// char.
ONDRELLE_STANDIN_MAKE_VECTORS(signed char, char)
ONDRELLE_STANDIN_MAKE_VECTORS(unsigned char, uchar)
ONDRELLE_STANDIN_MAKE_VECTORS(short, short)
ONDRELLE_STANDIN_MAKE_VECTORS(unsigned short, ushort)
ONDRELLE_STANDIN_MAKE_VECTORS(int, int)
ONDRELLE_STANDIN_MAKE_VECTORS(unsigned int, uint)
ONDRELLE_STANDIN_MAKE_VECTORS(long long, longlong)
ONDRELLE_STANDIN_MAKE_VECTORS(unsigned long long, ulonglong)
ONDRELLE_STANDIN_MAKE_VECTORS(float, float)
ONDRELLE_STANDIN_MAKE_VECTORS(double, double)

#undef ONDRELLE_STANDIN_MAKE_VECTORS
