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

# The core (base up to documents) also refuses implicit conversions that can change a value
# (-Wconversion); sign conversions stay allowed, as size and index arithmetic is full of them.
add_library(halvoren_core_warnings INTERFACE)
target_compile_options(halvoren_core_warnings INTERFACE -Wconversion -Wno-sign-conversion)
target_link_libraries(halvoren_core_warnings INTERFACE halvoren_warnings)
add_library(halvoren::core_warnings ALIAS halvoren_core_warnings)
