# Compiler settings shared by every target.
#
# No blanket -ffast-math: the colour stages rely on NaN and Inf propagating as IEEE says.
# Dropping errno from the maths functions and allowing contraction are harmless and let
# the compiler vectorise the per-pixel loops.
add_compile_options(
  $<$<COMPILE_LANGUAGE:CXX,C>:-fno-math-errno>
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wall>
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wextra>
)

if(ONDRELLE_SANITIZE AND ONDRELLE_TSAN)
  message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use two build trees")
endif()
if(ONDRELLE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ONDRELLE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(Threads REQUIRED)
