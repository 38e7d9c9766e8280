# Optional parts (the GIMP plug-in, GIMP as the paint program, the picture generator's cairo,
# the GIMP window tests): where one's library or tool is missing, the part is left out with a
# line. HALVOREN_REQUIRE_ALL makes each such line a configure error instead, so that a machine
# without a part cannot give a green CI; it is on where CI=true, as CI sets.
if("$ENV{CI}" STREQUAL "true")
  set(requireAllDefault ON)
else()
  set(requireAllDefault OFF)
endif()
option(HALVOREN_REQUIRE_ALL "Make every missing optional part a configure error"
       ${requireAllDefault})

# halvoren_optional_part_missing(TEXT): TEXT says what is missing and what is left out.
function(halvoren_optional_part_missing text)
  if(HALVOREN_REQUIRE_ALL)
    message(FATAL_ERROR "${text}. HALVOREN_REQUIRE_ALL is on: install the packages of "
                        ".ci/packages, or configure with -DHALVOREN_REQUIRE_ALL=OFF")
  endif()
  message(STATUS "${text}")
endfunction()
