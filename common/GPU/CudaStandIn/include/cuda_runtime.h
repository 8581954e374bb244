// The CUDA runtime stand-in: the runtime calls and device built-ins our kernels use, so the same
// .cu sources compile as C++ and run on the CPU where no GPU exists.
#pragma once

#include "cuda_runtime_api.h"
#include "cuda_standin/builtins.h"
#include "cuda_standin/math_intrinsics.h"
#include "cuda_standin/surface_functions.h"
#include "cuda_standin/texture_functions.h"
#include "driver_types.h"
#include "surface_types.h"
#include "texture_types.h"
#include "vector_functions.h"
#include "vector_types.h"
