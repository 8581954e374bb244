# OpenFX bundles.
#
#   ondrelle_add_ofx_bundle(<target> BUNDLE_NAME <name> SOURCES ... [LIBS ...]
#                           [RESOURCES_DIR <dir>] [OUTPUT_DIRECTORY <dir>] [NO_INSTALL]
#                           [CARRIED_LIBS <imported shared library targets>...])
#
# Builds <build>/<name>.ofx.bundle/Contents/<arch>/<name>.ofx (<build> is OUTPUT_DIRECTORY when
# given, else the current binary folder), copies RESOURCES_DIR into
# Contents/Resources, and (unless NO_INSTALL) installs the bundle under CMAKE_INSTALL_PREFIX,
# which defaults to /usr/OFX/Plugins, the folder Linux hosts search after OFX_PLUGIN_PATH.
#
# CARRIED_LIBS are C++ libraries the system offers only as shared objects: the bundle carries a
# copy of each beside its binary (under its SONAME) and finds it there through $ORIGIN, so it
# needs nothing from the system but C libraries and whatever C++ runtime the host already has.
#
# Hosts load many plug-ins into one process, so the binary exports nothing but the two OpenFX
# entry points, and resolves every symbol at link time. Grading applications ship their own,
# often older, C++ runtime: the bundle carries libstdc++ and libgcc inside itself so it loads
# whichever runtime the host brought.
#
# When tests are enabled each bundle also gets a CTest check that its dynamic symbol table
# defines exactly those two entry points. The check runs this same file in script mode.

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DBUNDLE_BINARY=<file> -DNM=<nm> -P OndrelleBundle.cmake
  execute_process(COMMAND "${NM}" -D --defined-only "${BUNDLE_BINARY}"
                  OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
  if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${BUNDLE_BINARY}: ${nm_error}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  set(exported)
  foreach(line IN LISTS lines)
    # "<address> <type> <name>"; the version node of the script shows as an absolute symbol.
    if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ ]+)$")
      if(NOT CMAKE_MATCH_1 STREQUAL "A")
        list(APPEND exported "${CMAKE_MATCH_2}")
      endif()
    endif()
  endforeach()
  list(SORT exported)
  if(NOT exported STREQUAL "OfxGetNumberOfPlugins;OfxGetPlugin")
    message(FATAL_ERROR "${BUNDLE_BINARY} exports [${exported}], expected exactly OfxGetNumberOfPlugins and OfxGetPlugin")
  endif()
  message(STATUS "exports: ${exported}")
  return()
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/usr/OFX/Plugins" CACHE PATH "Install prefix (OpenFX plug-in folder)" FORCE)
endif()

# The architecture folder inside Contents/ that hosts look for.
function(ondrelle_ofx_arch_dir out)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(${out} "Linux-x86-64" PARENT_SCOPE)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
    set(${out} "Linux-x86" PARENT_SCOPE)
  else()
    set(${out} "Linux-${CMAKE_SYSTEM_PROCESSOR}" PARENT_SCOPE)
  endif()
endfunction()

function(ondrelle_add_ofx_bundle target)
  cmake_parse_arguments(B "NO_INSTALL" "BUNDLE_NAME;RESOURCES_DIR;OUTPUT_DIRECTORY" "SOURCES;LIBS;CARRIED_LIBS" ${ARGN})
  if(NOT B_BUNDLE_NAME)
    message(FATAL_ERROR "ondrelle_add_ofx_bundle(${target}): BUNDLE_NAME is required")
  endif()
  ondrelle_ofx_arch_dir(arch_dir)
  if(NOT B_OUTPUT_DIRECTORY)
    set(B_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(bundle_dir "${B_OUTPUT_DIRECTORY}/${B_BUNDLE_NAME}.ofx.bundle")
  set(binary_dir "${bundle_dir}/Contents/${arch_dir}")

  add_library(${target} MODULE ${B_SOURCES})
  target_link_libraries(${target} PRIVATE ${B_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".ofx"
    OUTPUT_NAME "${B_BUNDLE_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${binary_dir}"
    ONDRELLE_BUNDLE_DIR "${bundle_dir}")

  set(version_script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
  file(WRITE "${version_script}"
    "{\n  global:\n    OfxGetNumberOfPlugins;\n    OfxGetPlugin;\n  local:\n    *;\n};\n")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${version_script}")
  # The entry points live in the support library's archive; -u makes the linker pull them in
  # although nothing inside the bundle calls them.
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${version_script}"
    "LINKER:--no-undefined"
    "LINKER:-u,OfxGetNumberOfPlugins"
    "LINKER:-u,OfxGetPlugin")
  # The sanitizers replace operator new and friends and watch the C++ runtime's locks; a private
  # copy of libstdc++ inside the bundle would bypass them, so sanitizer builds keep the shared
  # runtime.
  if(NOT ONDRELLE_SANITIZE AND NOT ONDRELLE_TSAN)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()

  foreach(carried IN LISTS B_CARRIED_LIBS)
    get_target_property(carried_location ${carried} LOCATION)
    get_target_property(carried_soname ${carried} IMPORTED_SONAME)
    if(NOT carried_soname)
      get_target_property(carried_configs ${carried} IMPORTED_CONFIGURATIONS)
      list(GET carried_configs 0 carried_config)
      get_target_property(carried_soname ${carried} IMPORTED_SONAME_${carried_config})
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${carried_location}" "${binary_dir}/${carried_soname}"
      VERBATIM)
    if(NOT B_NO_INSTALL)
      install(FILES "${carried_location}" RENAME "${carried_soname}"
        DESTINATION "${B_BUNDLE_NAME}.ofx.bundle/Contents/${arch_dir}")
    endif()
  endforeach()
  if(B_CARRIED_LIBS)
    # Only $ORIGIN: an empty entry would make the loader search the host's working folder.
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
  endif()

  if(B_RESOURCES_DIR)
    get_filename_component(resources "${B_RESOURCES_DIR}" ABSOLUTE)
    file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS "${resources}/*")
    set(copied)
    foreach(file IN LISTS resource_files)
      file(RELATIVE_PATH relative "${resources}" "${file}")
      set(destination "${bundle_dir}/Contents/Resources/${relative}")
      get_filename_component(destination_dir "${destination}" DIRECTORY)
      add_custom_command(OUTPUT "${destination}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${destination_dir}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${destination}"
        DEPENDS "${file}"
        VERBATIM)
      list(APPEND copied "${destination}")
    endforeach()
    add_custom_target(${target}_resources DEPENDS ${copied})
    add_dependencies(${target} ${target}_resources)
  endif()

  if(NOT B_NO_INSTALL)
    install(TARGETS ${target}
      LIBRARY DESTINATION "${B_BUNDLE_NAME}.ofx.bundle/Contents/${arch_dir}")
    if(B_RESOURCES_DIR)
      install(DIRECTORY "${resources}/"
        DESTINATION "${B_BUNDLE_NAME}.ofx.bundle/Contents/Resources")
    endif()
  endif()

  if(ONDRELLE_TESTS)
    add_test(NAME ${target}_exports_only_entry_points
      COMMAND ${CMAKE_COMMAND} -DBUNDLE_BINARY=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM}
              -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  endif()
endfunction()
