# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer for everything of ours.
if(PLAYDOCK_SANITIZE)
  # No vptr check: standard-library templates that our programs instantiate (shared_ptr's control block)
  # are bound at run time to the engine's libraries too, whose classes carry no type information for the
  # check, so it reports the engine's own objects as invalid.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()
