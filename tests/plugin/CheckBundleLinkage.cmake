# cmake -DBUNDLE_BINARY=<file> -DREADELF=<readelf> -P CheckBundleLinkage.cmake
#
# A host loads the bundle next to its own runtimes: the bundle may depend only on C system
# libraries every Linux host has (libc and its parts, and the display libraries the dialogs and
# the viewer use) and on libraries it carries beside its binary, and every symbol it imports
# must resolve against them.
execute_process(COMMAND "${READELF}" -d "${BUNDLE_BINARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${BUNDLE_BINARY}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
set(allowed "^(libc|libm|libdl|libpthread|librt|ld-linux-x86-64|ld-linux|libEGL|libGL|libGLX|libOpenGL|libX11|libXext|libxcb)\\.so")
get_filename_component(binary_dir "${BUNDLE_BINARY}" DIRECTORY)
set(carried "")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" library "${entry}")
  if(EXISTS "${binary_dir}/${library}")
    list(APPEND carried "${library}")
  elseif(NOT library MATCHES "${allowed}")
    message(FATAL_ERROR "${BUNDLE_BINARY} needs ${library}; only C system libraries may stay dynamic")
  endif()
endforeach()

execute_process(COMMAND ldd -r "${BUNDLE_BINARY}" OUTPUT_VARIABLE resolved ERROR_VARIABLE unresolved RESULT_VARIABLE status)
if(unresolved MATCHES "undefined symbol" OR resolved MATCHES "undefined symbol")
  message(FATAL_ERROR "${BUNDLE_BINARY} has unresolved symbols:\n${unresolved}${resolved}")
endif()

# A carried library is found in the bundle's own folder even where the system has a copy, and it
# needs nothing beyond C system libraries and the C++ runtime every host process already has.
foreach(library IN LISTS carried)
  string(REGEX MATCH "${library} => [^ ]*" found "${resolved}")
  string(REPLACE "${library} => " "" found "${found}")
  file(REAL_PATH "${binary_dir}/${library}" expected)
  if(found STREQUAL "" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${library} is not found at run time; expected ${expected}")
  endif()
  file(REAL_PATH "${found}" found)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${library} is loaded from ${found}, not from the bundle (${expected})")
  endif()
  execute_process(COMMAND "${READELF}" -d "${binary_dir}/${library}" OUTPUT_VARIABLE carried_dynamic)
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" carried_needed "${carried_dynamic}")
  foreach(entry IN LISTS carried_needed)
    string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" dependency "${entry}")
    if(NOT dependency MATCHES "${allowed}" AND NOT dependency MATCHES "^(libstdc\\+\\+|libgcc_s)\\.so")
      message(FATAL_ERROR "${library}, carried in the bundle, needs ${dependency}")
    endif()
  endforeach()
endforeach()
# A bundle whose C++ runtime is linked in uses the initial-exec TLS model, so its whole
# thread-local block comes out of the small static TLS reserve glibc keeps for libraries loaded
# late; a few kilobytes there and a host's dlopen fails with "cannot allocate memory in static
# TLS block".
execute_process(COMMAND "${READELF}" -lW "${BUNDLE_BINARY}" OUTPUT_VARIABLE segments)
if(segments MATCHES "\n *TLS +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +0x([0-9a-f]+)")
  math(EXPR tls_bytes "0x${CMAKE_MATCH_1}")
  if(tls_bytes GREATER 512)
    message(FATAL_ERROR "${BUNDLE_BINARY} has ${tls_bytes} bytes of thread-local storage; keep it under 512")
  endif()
endif()
message(STATUS "needs: ${needed}; carried: ${carried}")
