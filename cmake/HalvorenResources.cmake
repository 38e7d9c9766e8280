# halvoren_embed_resources(TARGET <library> ACCESSOR <function> FILES <file>...)
#
# Builds a static library that holds the bytes of the given files and a table of their names
# and types, and declares `const ResourceBundle& <function>();` in the generated header
# "<library>.h". A file's type is the name of the folder it lies in and its name is its file
# name up to the first dot: BITMAP24/BACKGROUND.bmp is the resource BACKGROUND of type
# BITMAP24. Files may be sources or outputs of other build steps of the same folder; a change
# to any of them embeds the bundle again. See resources/README.md.
set(HALVOREN_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/HalvorenEmbedScript.cmake)

function(halvoren_embed_resources)
  cmake_parse_arguments(ARG "" "TARGET;ACCESSOR" "FILES" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_ACCESSOR)
    message(FATAL_ERROR "halvoren_embed_resources: TARGET and ACCESSOR are required")
  endif()
  if(NOT ARG_ACCESSOR MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "halvoren_embed_resources: ACCESSOR '${ARG_ACCESSOR}' is not a C++ name")
  endif()

  set(manifest "")
  set(paths "")
  set(seen "")
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(path "${file}" ABSOLUTE)
    get_filename_component(folder "${path}" DIRECTORY)
    get_filename_component(type "${folder}" NAME)
    get_filename_component(fileName "${path}" NAME)
    string(REGEX REPLACE "\\..*$" "" name "${fileName}")
    foreach(part IN ITEMS "${name}" "${type}")
      if(NOT part MATCHES "^[A-Za-z0-9_-]+$")
        message(FATAL_ERROR "halvoren_embed_resources: '${file}' gives the name or type "
                            "'${part}'; use letters, digits, '_' and '-'")
      endif()
    endforeach()
    if("${type}/${name}" IN_LIST seen)
      message(FATAL_ERROR "halvoren_embed_resources: ${type} resource ${name} given twice")
    endif()
    list(APPEND seen "${type}/${name}")
    list(APPEND paths "${path}")
    string(APPEND manifest "${type}\t${name}\t${path}\n")
  endforeach()

  set(outputDir ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_embedded)
  set(manifestFile ${outputDir}/manifest.txt)
  set(source ${outputDir}/${ARG_TARGET}.cpp)
  set(header ${outputDir}/include/${ARG_TARGET}.h)
  file(GENERATE OUTPUT ${manifestFile} CONTENT "${manifest}")
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND
      ${CMAKE_COMMAND} -DMANIFEST=${manifestFile} -DSOURCE=${source} -DHEADER=${header}
      -DHEADER_NAME=${ARG_TARGET}.h -DACCESSOR=${ARG_ACCESSOR} -P ${HALVOREN_EMBED_SCRIPT}
    DEPENDS ${manifestFile} ${paths} ${HALVOREN_EMBED_SCRIPT}
    COMMENT "Embedding the resources of ${ARG_TARGET}"
    VERBATIM)
  add_library(${ARG_TARGET} STATIC ${source} ${header})
  target_include_directories(${ARG_TARGET} PUBLIC ${outputDir}/include)
  target_link_libraries(${ARG_TARGET} PUBLIC halvoren::platform PRIVATE halvoren::warnings)
endfunction()
