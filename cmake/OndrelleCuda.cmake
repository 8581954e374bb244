# GPU runtime selection.
#
#   ONDRELLE_GPU=cpu  (default) kernels (.cu) compile as C++ against the CUDA runtime stand-in
#                     in common/GPU/CudaStandIn and run on the CPU.
#   ONDRELLE_GPU=cuda kernels compile with nvcc for compute capability 7.5 to 12.0 (device code
#                     for each family, PTX for the newest so later cards can JIT it) and link the
#                     static CUDA runtime.
#
# Consumers link Ondrelle::CudaRuntime (defined by common/GPU/CudaStandIn) and add their kernel
# files with ondrelle_cuda_sources(<target> <files.cu>...).
if(NOT ONDRELLE_GPU MATCHES "^(cpu|cuda)$")
  message(FATAL_ERROR "ONDRELLE_GPU must be cpu or cuda, not '${ONDRELLE_GPU}'")
endif()

if(ONDRELLE_GPU STREQUAL "cuda")
  if(NOT DEFINED CMAKE_CUDA_ARCHITECTURES)
    set(CMAKE_CUDA_ARCHITECTURES 75-real 80-real 86-real 89-real 90-real 100-real 120-real 120-virtual)
  endif()
  if(NOT CMAKE_CUDA_COMPILER AND EXISTS /usr/local/cuda/bin/nvcc)
    set(CMAKE_CUDA_COMPILER /usr/local/cuda/bin/nvcc)
  endif()
  set(CMAKE_CUDA_RUNTIME_LIBRARY Static)
  enable_language(CUDA)
  # CMake 3.25 does not know nvcc's C++20 switch; tell it.
  if(NOT CMAKE_CUDA20_STANDARD_COMPILE_OPTION)
    set(CMAKE_CUDA20_STANDARD_COMPILE_OPTION "-std=c++20")
    set(CMAKE_CUDA20_EXTENSION_COMPILE_OPTION "-std=c++20")
  endif()
  set(CMAKE_CUDA_STANDARD 20)
  set(CMAKE_CUDA_STANDARD_REQUIRED ON)
  set(CMAKE_CUDA_EXTENSIONS OFF)
  set(CMAKE_CUDA_VISIBILITY_PRESET hidden)
  find_package(CUDAToolkit REQUIRED)
  # Registers, spills and shared memory of every kernel, per architecture.
  option(ONDRELLE_CUDA_RESOURCE_USAGE "Print nvcc's resource usage of each kernel" OFF)
  if(ONDRELLE_CUDA_RESOURCE_USAGE)
    string(APPEND CMAKE_CUDA_FLAGS " -Xptxas=-v")
  endif()
endif()

# Adds CUDA kernel sources to a target: CUDA sources in the GPU build, C++ compiled against the
# stand-in otherwise.
function(ondrelle_cuda_sources target)
  set(files ${ARGN})
  target_sources(${target} PRIVATE ${files})
  if(ONDRELLE_GPU STREQUAL "cuda")
    set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES LANGUAGE CUDA)
  else()
    # CMake passes -x c++ itself for sources given an explicit language.
    set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES LANGUAGE CXX)
  endif()
endfunction()
