# The module chain, kept by the build: every header of another module that a target's files
# include must come from a target its link list names, and that target must lie below it in
# the module order. Checked whenever the build is configured (CI configures afresh), so a
# wrong include or a link that runs up the chain stops the build before anything compiles.
# A new module target joins the order below and halvoren_header_owner.

# The library targets in dependency order: each may use only those before it. Targets not
# made (yet) are left out of the check.
set(HALVOREN_MODULE_ORDER
    halvoren::base
    halvoren::platform
    halvoren::face_store
    halvoren::installation_settings
    halvoren::image
    halvoren::codecs
    halvoren::image_loading
    halvoren::link
    halvoren::geometry
    halvoren::documents
    halvoren::cube_maps
    halvoren::filter_interface
    halvoren::plugins
    halvoren::filter_host
    halvoren::filterhost
    halvoren::gimp_procedures
    halvoren::view_toolkit
    halvoren::view_window
    halvoren::view_qt
    halvoren::dialog_models
    halvoren::editor_engine
    halvoren::dialogs
    halvoren::editor_app)

# The target that owns an included header, or "" for a header outside the modules (tests,
# generated files, parts not listed here).
function(halvoren_header_owner header result)
  set(owner "")
  if(header MATCHES "^plugins/(filter_interface|property_list|host_user_interface)\\.h$")
    set(owner halvoren::filter_interface)
  elseif(header MATCHES "^documents/installation_settings\\.h$")
    set(owner halvoren::installation_settings)
  elseif(header MATCHES
         "^filterhost/(elf_section|filter_result_text|filter_run|plugin_library|plugin_menu|property_list_reader)\\.h$"
  )
    set(owner halvoren::filter_host)
  elseif(header MATCHES "^gimp/filter_procedures\\.h$")
    set(owner halvoren::gimp_procedures)
  elseif(header MATCHES "^image/loading/")
    set(owner halvoren::image_loading)
  elseif(header MATCHES "^editor/engine/")
    set(owner halvoren::editor_engine)
  elseif(header MATCHES "^editor/models/")
    set(owner halvoren::dialog_models)
  elseif(header MATCHES "^editor/dialogs/")
    set(owner halvoren::dialogs)
  elseif(header MATCHES "^editor/app/")
    set(owner halvoren::editor_app)
  elseif(header MATCHES "^view/(toolkit|window|qt)/")
    set(owner halvoren::view_${CMAKE_MATCH_1})
  elseif(header MATCHES "^(base|platform|face_store|image|codecs|link|geometry|documents|cube_maps|plugins|filterhost)/")
    set(owner halvoren::${CMAKE_MATCH_1})
  endif()
  set(${result} "${owner}" PARENT_SCOPE)
endfunction()

# halvoren_check_module_chain(TARGET alias...): checks each target's sources and the headers
# beside them; a target outside the module order (a program) may use every module.
function(halvoren_check_module_chain)
  list(LENGTH HALVOREN_MODULE_ORDER top)
  foreach(name IN LISTS ARGN)
    if(NOT TARGET ${name})
      continue()
    endif()
    get_target_property(real ${name} ALIASED_TARGET)
    if(NOT real)
      set(real ${name})
    endif()
    get_target_property(directory ${real} SOURCE_DIR)
    get_target_property(sources ${real} SOURCES)
    get_target_property(links ${real} LINK_LIBRARIES)
    list(FIND HALVOREN_MODULE_ORDER ${name} level)
    if(level EQUAL -1)
      set(level ${top})
    endif()
    # The headers beside the sources that belong to this target (plugins/ also holds the
    # filter interface's).
    file(GLOB beside RELATIVE ${PROJECT_SOURCE_DIR} ${directory}/*.h)
    set(headers "")
    foreach(header IN LISTS beside)
      halvoren_header_owner(${header} owner)
      if(owner STREQUAL name OR (owner STREQUAL "" AND level EQUAL top))
        list(APPEND headers ${PROJECT_SOURCE_DIR}/${header})
      endif()
    endforeach()
    if(NOT sources)
      set(sources "")
    endif()
    if(NOT links)
      get_target_property(links ${real} INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(source IN LISTS sources headers)
      if(NOT IS_ABSOLUTE ${source})
        set(source ${directory}/${source})
      endif()
      if(NOT source MATCHES "\\.(h|cpp)$" OR NOT EXISTS ${source})
        continue()
      endif()
      file(STRINGS ${source} includes REGEX "^#include \"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
        halvoren_header_owner(${header} owner)
        if(owner STREQUAL "" OR owner STREQUAL name)
          continue()
        endif()
        list(FIND HALVOREN_MODULE_ORDER ${owner} ownerLevel)
        if(NOT ownerLevel LESS level)
          message(FATAL_ERROR "${source} includes ${header}, but ${owner} does not lie below "
                              "${name} in the module order")
        endif()
        if(NOT owner IN_LIST links)
          message(FATAL_ERROR "${source} includes ${header}, but ${name} does not link ${owner}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
