# Draws the editor's pictures afresh and fails unless every file equals the committed one in
# resources/editor, so that a changed drawing cannot ship with stale pictures.
# -DGENERATOR=<halvoren-make-pictures> -DCOMMITTED=<resources/editor> -DSCRATCH=<folder>
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${GENERATOR} ${SCRATCH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "halvoren-make-pictures failed: ${status}")
endif()
file(GLOB_RECURSE drawn RELATIVE ${SCRATCH} ${SCRATCH}/*)
file(GLOB_RECURSE committed RELATIVE ${COMMITTED} ${COMMITTED}/*)
list(SORT drawn)
list(SORT committed)
if(NOT drawn STREQUAL committed)
  message(FATAL_ERROR "the drawn files (${drawn}) are not the committed ones (${committed})")
endif()
foreach(name IN LISTS drawn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name}
                          ${COMMITTED}/${name} RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "resources/editor/${name} is not what halvoren-make-pictures draws; "
                        "run the target make-pictures")
  endif()
endforeach()
