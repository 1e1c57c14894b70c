# One warning set for every target of ours; third-party headers come in as system includes.
add_library(playdock_warnings INTERFACE)
target_compile_options(playdock_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wformat=2
  -Wimplicit-fallthrough -Werror
  # Designated initializers that leave members at their defaults are intended.
  -Wno-missing-field-initializers)

