# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer for everything of ours.
if(PLAYDOCK_SANITIZE)
  # No vptr check: standard-library templates that our programs instantiate (shared_ptr's control block)
  # are bound at run time to the engine's libraries too, whose classes carry no type information for the
  # check, so it reports the engine's own objects as invalid.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()

# The fuzz build: every object is instrumented for libFuzzer's coverage and checked by the same sanitizers;
# only the harnesses link libFuzzer's driver. Clang's warnings differ from GCC's, which the normal builds
# hold to -Werror; here they are shown, not fatal.
if(PLAYDOCK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzz build needs clang (scripts/fuzz.sh sets it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -Wno-error)
  add_link_options(-fsanitize=address,undefined)
endif()
