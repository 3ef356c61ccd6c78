# Warnings and floating-point flags for every target, set in one place.
# Results must be bit-for-bit the stated double operations in the stated order: no fast-math,
# no fused multiply-add contraction, and faults (invalid, division by zero, overflow) must
# stay observable, so the compiler may not assume the default floating-point environment away.
add_compile_options(
  -Wall -Wextra
  -ffp-contract=off
  -fno-fast-math
  -ftrapping-math
)
if(LUSTROWIDY_WERROR)
  add_compile_options(-Werror)
endif()

if(LUSTROWIDY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  # The leak checker's suppressions, in every target made after this (see the file).
  add_library(lustrowidy_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
  link_libraries(lustrowidy_sanitizer_defaults)
endif()

if(LUSTROWIDY_SANITIZE_THREAD)
  if(LUSTROWIDY_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
