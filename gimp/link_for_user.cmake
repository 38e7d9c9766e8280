# Makes the built halvoren-gimp GIMP 2.10's plug-in for the user who runs the build, so that
# the filters appear under Filters > Halvoren at GIMP's next start without installing
# anything: a link from the user's GIMP folder ($GIMP2_DIRECTORY, else ~/.config/GIMP/2.10)
# to the program in the build tree. Run as: cmake -DPLUGIN=<halvoren-gimp> -P link_for_user.cmake
if(NOT PLUGIN OR NOT EXISTS "${PLUGIN}")
  message(FATAL_ERROR "link_for_user: no built halvoren-gimp at '${PLUGIN}'")
endif()
if(DEFINED ENV{GIMP2_DIRECTORY} AND NOT "$ENV{GIMP2_DIRECTORY}" STREQUAL "")
  set(gimpFolder "$ENV{GIMP2_DIRECTORY}")
elseif(DEFINED ENV{XDG_CONFIG_HOME} AND "$ENV{XDG_CONFIG_HOME}" MATCHES "^/")
  set(gimpFolder "$ENV{XDG_CONFIG_HOME}/GIMP/2.10")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(gimpFolder "$ENV{HOME}/.config/GIMP/2.10")
else()
  message(FATAL_ERROR "link_for_user: no home folder to find GIMP's folder in")
endif()
# GIMP finds a plug-in as plug-ins/NAME/NAME.
set(folder "${gimpFolder}/plug-ins/halvoren-gimp")
file(MAKE_DIRECTORY "${folder}")
file(CREATE_LINK "${PLUGIN}" "${folder}/halvoren-gimp" RESULT failure SYMBOLIC)
if(failure)
  message(FATAL_ERROR "link_for_user: ${folder}/halvoren-gimp: ${failure}")
endif()
message(STATUS "GIMP's Filters > Halvoren: ${folder}/halvoren-gimp -> ${PLUGIN}")
