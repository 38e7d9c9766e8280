# One interface target that carries the project's warning flags; every target links it.
add_library(halvoren_warnings INTERFACE)
target_compile_options(
  halvoren_warnings
  INTERFACE -Wall
            -Wextra
            -Wpedantic
            -Wshadow
            -Wnon-virtual-dtor
            -Wold-style-cast
            -Wcast-align
            -Woverloaded-virtual
            -Wformat=2
            -Wimplicit-fallthrough)
if(HALVOREN_WERROR)
  target_compile_options(halvoren_warnings INTERFACE -Werror)
endif()
add_library(halvoren::warnings ALIAS halvoren_warnings)
