# The module chain, kept by the build. The table below is the one map of the modules: every
# library and program of the tree, the folder it lives in and the modules it may use, in
# dependency order (a row may use only rows above it, so there are no cycles). The build holds
# the tree to it:
#   - at configure, every library and program outside tests/, bench/ and fuzz/ has a row, its
#     link list names only modules its row allows, and the whole link chain of a Qt-free row
#     (every row not marked QT) reaches no Qt library and no Qt row;
#   - at every build (the target module_chain, which the modules' compiles wait for), every
#     include of another module's header, in any spelling, names a module that the including
#     target links and its row allows, and no file of a Qt-free row includes a Qt header.
# ARCHITECTURE.md shows this table; a test holds the two equal. A new target gets a row in
# both.

# halvoren_module(NAME... [FOLDER dir] [HEADERS file...] [USES name...] [QT]): one row. NAME is
# a target, a library written without its "halvoren::"; several names share one row (the five
# plug-ins). A file belongs to the row whose HEADERS list it, else to the target that compiles
# it (a header: its .cpp), else to the row whose FOLDER holds it.
function(halvoren_module)
  cmake_parse_arguments(ARG "QT" "FOLDER" "HEADERS;USES" ${ARGN})
  list(GET ARG_UNPARSED_ARGUMENTS 0 row)
  foreach(used IN LISTS ARG_USES)
    if(NOT used IN_LIST HALVOREN_MODULE_ROWS)
      message(FATAL_ERROR "module table: ${row} uses ${used}, which is not a row above it")
    endif()
  endforeach()
  set(HALVOREN_MODULE_ROWS ${HALVOREN_MODULE_ROWS} ${row} PARENT_SCOPE)
  set(HALVOREN_MODULE_${row}_NAMES ${ARG_UNPARSED_ARGUMENTS} PARENT_SCOPE)
  set(HALVOREN_MODULE_${row}_FOLDER "${ARG_FOLDER}" PARENT_SCOPE)
  set(HALVOREN_MODULE_${row}_HEADERS "${ARG_HEADERS}" PARENT_SCOPE)
  set(HALVOREN_MODULE_${row}_USES "${ARG_USES}" PARENT_SCOPE)
  set(HALVOREN_MODULE_${row}_QT ${ARG_QT} PARENT_SCOPE)
  foreach(name IN LISTS ARG_UNPARSED_ARGUMENTS)
    set(HALVOREN_MODULE_ROW_OF_${name} ${row} PARENT_SCOPE)
  endforeach()
endfunction()

set(HALVOREN_MODULE_ROWS "")
# cmake-format: off
halvoren_module(base                  FOLDER base)
halvoren_module(platform              FOLDER platform       USES base)
halvoren_module(face_store            FOLDER face_store     USES base platform)
halvoren_module(image                 FOLDER image          USES base platform)
halvoren_module(codecs                FOLDER codecs         USES base platform image)
halvoren_module(image_loading         FOLDER image_loading  USES base platform image codecs)
halvoren_module(link                  FOLDER link           USES base platform)
halvoren_module(geometry              FOLDER geometry       USES base platform face_store image link)
halvoren_module(documents             FOLDER documents      USES base platform face_store image codecs image_loading link geometry)
halvoren_module(cube_maps             FOLDER cube_maps      USES base platform face_store image codecs geometry documents)
halvoren_module(filter_interface      FOLDER filter_interface)
halvoren_module(plugins               FOLDER plugins        USES base platform link filter_interface)
halvoren_module(HalvorenLeft HalvorenUp HalvorenRight HalvorenDown HalvorenActivate USES filter_interface plugins)
halvoren_module(filter_host           FOLDER filter_host    USES base filter_interface)
halvoren_module(filterhost            FOLDER tools/filterhost USES base platform image codecs link filter_interface filter_host)
halvoren_module(halvoren-filterhost                         USES base platform filter_host filterhost)
halvoren_module(gimp_procedures       FOLDER gimp/procedures USES filter_host)
halvoren_module(halvoren-gimp         FOLDER gimp           USES base platform link filter_interface filter_host gimp_procedures)
halvoren_module(view_toolkit          FOLDER view/toolkit   USES base platform image image_loading)
halvoren_module(view_window           FOLDER view/window    USES base image geometry view_toolkit)
halvoren_module(view_qt               FOLDER view/qt        USES base platform image geometry view_toolkit view_window QT)
halvoren_module(dialog_models         FOLDER editor/models  USES base platform geometry)
halvoren_module(editor_engine         FOLDER editor/engine  USES base platform face_store image link geometry documents dialog_models)
halvoren_module(dialogs               FOLDER editor/dialogs USES platform codecs geometry documents dialog_models editor_engine QT)
halvoren_module(editor_resources      FOLDER resources      USES platform)
halvoren_module(editor_app            FOLDER editor/app     USES platform geometry view_toolkit view_qt editor_engine dialogs QT)
halvoren_module(halvoren                                    USES platform documents editor_resources dialogs editor_app QT)
halvoren_module(halvoren-cli          FOLDER tools/cli      USES base platform image codecs geometry documents cube_maps dialog_models editor_engine)
halvoren_module(halvoren-debugprint   FOLDER tools/debugprint USES platform link)
halvoren_module(halvoren-make-panoramas FOLDER tools/panoramas USES base image codecs documents)
halvoren_module(halvoren-make-pictures FOLDER tools/pictures USES base platform codecs)
# cmake-format: on

# Targets that carry only build settings, left out of the map.
set(HALVOREN_MODULE_SETTING_TARGETS halvoren::warnings halvoren::core_warnings)

# The target a name of the table stands for.
function(halvoren_module_target name result)
  if(TARGET halvoren::${name})
    set(${result} halvoren::${name} PARENT_SCOPE)
  else()
    set(${result} ${name} PARENT_SCOPE)
  endif()
endfunction()

# The real target behind a target or alias, or "" for an item that is no target.
function(halvoren_real_target item result)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  set(real "")
  if(TARGET ${item})
    get_target_property(real ${item} ALIASED_TARGET)
    if(NOT real)
      set(real ${item})
    endif()
  endif()
  set(${result} "${real}" PARENT_SCOPE)
endfunction()

# Everything a target links directly, private and interface, as written.
function(halvoren_direct_links target result)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(private ${target} LINK_LIBRARIES)
    if(private)
      list(APPEND links ${private})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  list(TRANSFORM links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
  list(REMOVE_DUPLICATES links)
  set(${result} "${links}" PARENT_SCOPE)
endfunction()

# Whether a link item is a Qt library (an imported Qt target, or a Qt library by its file).
function(halvoren_is_qt item result)
  if(item MATCHES "(^|[^A-Za-z0-9])(lib)?Qt[0-9]*(::|[A-Z])")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The first Qt item or Qt row on the link chain of a target, as "a -> b -> Qt6::Widgets", or
# "" for a chain free of Qt. Walks the project's own targets; an imported target counts as Qt
# by its name.
function(halvoren_qt_on_chain target path result)
  halvoren_direct_links(${target} links)
  foreach(item IN LISTS links)
    halvoren_is_qt("${item}" qt)
    if(qt)
      set(${result} "${path} -> ${item}" PARENT_SCOPE)
      return()
    endif()
    halvoren_real_target("${item}" real)
    if(NOT real OR real IN_LIST HALVOREN_QT_CHAIN_SEEN)
      continue()
    endif()
    get_target_property(imported ${real} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND HALVOREN_QT_CHAIN_SEEN ${real})
    set(HALVOREN_QT_CHAIN_SEEN ${HALVOREN_QT_CHAIN_SEEN} PARENT_SCOPE)
    halvoren_qt_on_chain(${real} "${path} -> ${item}" found)
    set(HALVOREN_QT_CHAIN_SEEN ${HALVOREN_QT_CHAIN_SEEN} PARENT_SCOPE)
    # A row marked QT counts as Qt even before it links Qt.
    set(row "${HALVOREN_MODULE_ROW_OF_${HALVOREN_MODULE_NAME_OF_${real}}}")
    if(NOT found AND row AND HALVOREN_MODULE_${row}_QT)
      set(found "${path} -> ${item}")
    endif()
    if(found)
      set(${result} "${found}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

# halvoren_check_module_chain(): run once every target is made. Checks the link lists against
# the table, writes what the build-time include check needs (module_chain/facts.cmake) and
# adds the target module_chain, which every module waits for.
function(halvoren_check_module_chain)
  # The table's name of every real target it holds.
  set(made "")
  foreach(row IN LISTS HALVOREN_MODULE_ROWS)
    foreach(name IN LISTS HALVOREN_MODULE_${row}_NAMES)
      halvoren_module_target(${name} target)
      if(TARGET ${target})
        halvoren_real_target(${target} real)
        set(HALVOREN_MODULE_NAME_OF_${real} ${name})
        list(APPEND made ${name})
      endif()
    endforeach()
  endforeach()

  set(faults "")
  set(facts "# Written at configure by cmake/HalvorenModuleChain.cmake; read by module_chain.cmake.\n")
  string(APPEND facts "set(ROWS \"${HALVOREN_MODULE_ROWS}\")\n")
  set(checked "")
  foreach(row IN LISTS HALVOREN_MODULE_ROWS)
    string(APPEND facts "set(ROW_${row}_NAMES \"${HALVOREN_MODULE_${row}_NAMES}\")\n"
           "set(ROW_${row}_FOLDER \"${HALVOREN_MODULE_${row}_FOLDER}\")\n"
           "set(ROW_${row}_HEADERS \"${HALVOREN_MODULE_${row}_HEADERS}\")\n"
           "set(ROW_${row}_USES \"${HALVOREN_MODULE_${row}_USES}\")\n"
           "set(ROW_${row}_QT \"${HALVOREN_MODULE_${row}_QT}\")\n")
    foreach(name IN LISTS HALVOREN_MODULE_${row}_NAMES)
      if(NOT name IN_LIST made)
        continue()
      endif()
      halvoren_module_target(${name} target)
      halvoren_real_target(${target} real)
      # The links, by their names in the table; a link outside the table is a fault.
      halvoren_direct_links(${real} links)
      set(linked "")
      foreach(item IN LISTS links)
        halvoren_real_target("${item}" linkedReal)
        if(NOT linkedReal OR item IN_LIST HALVOREN_MODULE_SETTING_TARGETS)
          continue()
        endif()
        get_target_property(imported ${linkedReal} IMPORTED)
        if(imported)
          continue()
        endif()
        set(linkedName "${HALVOREN_MODULE_NAME_OF_${linkedReal}}")
        if(NOT linkedName)
          list(APPEND faults "${target} links ${item}, which has no row in the module table")
          continue()
        endif()
        set(linkedRow ${HALVOREN_MODULE_ROW_OF_${linkedName}})
        if(NOT linkedRow IN_LIST HALVOREN_MODULE_${row}_USES)
          list(APPEND faults "${target} links ${item}, which its row (${row}) may not use")
        endif()
        list(APPEND linked ${linkedRow})
      endforeach()
      if(NOT HALVOREN_MODULE_${row}_QT)
        set(HALVOREN_QT_CHAIN_SEEN "")
        halvoren_qt_on_chain(${real} ${target} qtPath)
        if(qtPath)
          list(APPEND faults "${target} is Qt-free, but its link chain reaches Qt: ${qtPath}")
        endif()
      endif()
      # Its sources in the tree, relative to the tree.
      get_target_property(directory ${real} SOURCE_DIR)
      get_target_property(sources ${real} SOURCES)
      set(files "")
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<" OR source STREQUAL "sources-NOTFOUND")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE inside)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" NORMALIZE generated)
        if(inside AND NOT generated)
          file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
          list(APPEND files ${relative})
        endif()
      endforeach()
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${directory})
      string(APPEND facts "set(TARGET_${name} \"${target}\")\n"
             "set(TARGET_${name}_DIR \"${folder}\")\n" "set(TARGET_${name}_SOURCES \"${files}\")\n"
             "set(TARGET_${name}_LINKS \"${linked}\")\n")
      list(APPEND checked ${real})
    endforeach()
  endforeach()
  string(APPEND facts "set(MADE \"${made}\")\n")

  # Every library and program of the tree has a row (tests, benchmarks and fuzz targets aside).
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${subdirectory})
      if(NOT relative MATCHES "^(tests|bench|fuzz)(/|$)")
        list(APPEND directories ${subdirectory})
      endif()
    endforeach()
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "LIBRARY|EXECUTABLE" AND NOT HALVOREN_MODULE_NAME_OF_${target}
         AND NOT halvoren::${target} IN_LIST HALVOREN_MODULE_SETTING_TARGETS
         AND NOT target MATCHES "^halvoren_(core_)?warnings$")
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${directory})
        list(APPEND faults "${target} (in ${relative}/) has no row in the module table")
      endif()
    endforeach()
  endwhile()

  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "The module chain is broken (cmake/HalvorenModuleChain.cmake):\n  ${text}")
  endif()

  set(factsFile ${PROJECT_BINARY_DIR}/module_chain/facts.cmake)
  file(CONFIGURE OUTPUT ${factsFile} CONTENT "${facts}")
  set(HALVOREN_MODULE_FACTS ${factsFile} CACHE INTERNAL "")
  # Runs at every build: a new header or an edited include is seen without a configure.
  add_custom_target(
    module_chain
    COMMAND ${CMAKE_COMMAND} -DFACTS=${factsFile} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P
            ${PROJECT_SOURCE_DIR}/cmake/module_chain.cmake
    COMMENT "Checking the includes against the module chain"
    VERBATIM)
  foreach(real IN LISTS checked)
    get_target_property(type ${real} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      add_dependencies(${real} module_chain)
    endif()
  endforeach()
endfunction()
