# Where an installation keeps its machine settings, from the prefix it is installed under,
# as GNU's layout has it: /etc for the prefix /usr, /etc/opt/... for a prefix under /opt,
# PREFIX/etc elsewhere; the settings file lies in its xdg folder. The programs find the same
# folder from where they lie (installation_settings.cpp), so an installation can be put under
# any prefix at install time.
function(halvoren_config_folder prefix result)
  if(prefix STREQUAL "/usr")
    set(folder /etc/xdg)
  elseif(prefix MATCHES "^/opt/")
    set(folder /etc${prefix}/xdg)
  else()
    set(folder ${prefix}/etc/xdg)
  endif()
  set(${result} ${folder} PARENT_SCOPE)
endfunction()

# GIMP 2.10's plug-in folder below a prefix, as GIMP's own is below its prefix
# (lib/x86_64-linux-gnu/gimp/2.0/plug-ins on Debian), so that with the prefix /usr it is the
# folder GIMP reads and below any other the one a GIMP installed there would.
function(halvoren_gimp_plugin_folder result)
  set(folder ${CMAKE_INSTALL_LIBDIR}/gimp/2.0/plug-ins)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_get_variable(gimpLibDir gimp-2.0 gimplibdir)
    pkg_get_variable(gimpPrefix gimp-2.0 prefix)
    if(gimpLibDir AND gimpPrefix)
      file(RELATIVE_PATH below ${gimpPrefix} ${gimpLibDir})
      if(NOT below MATCHES "^\\.\\.")
        set(folder ${below}/plug-ins)
      endif()
    endif()
  endif()
  set(${result} ${folder} PARENT_SCOPE)
endfunction()
