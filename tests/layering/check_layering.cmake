# Checks the layering of the sources under SOURCE_ROOT/src and fails, naming every offending
# include, when
#  - a file outside src/ui/main and src/app includes the main window's header: the other windows
#    reach the main window only through the narrow interfaces in src/ui/shell;
#  - a file in src/core, src/gsm or src/io includes a header of the QtWidgets module (the module
#    itself, anything under QtWidgets/, or a header name found in WIDGETS_HEADERS, the module's
#    include folder): those libraries serve the command-line program too.
#
#   cmake -DSOURCE_ROOT=<repository> -DWIDGETS_HEADERS=<Qt's QtWidgets include folder> -P check_layering.cmake

if(NOT IS_DIRECTORY "${SOURCE_ROOT}/src")
  message(FATAL_ERROR "SOURCE_ROOT does not hold a src folder: '${SOURCE_ROOT}'")
endif()
if(NOT EXISTS "${WIDGETS_HEADERS}/QWidget")
  message(FATAL_ERROR "WIDGETS_HEADERS is not Qt's QtWidgets include folder: '${WIDGETS_HEADERS}'")
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}"
     "${SOURCE_ROOT}/src/*.h" "${SOURCE_ROOT}/src/*.hpp" "${SOURCE_ROOT}/src/*.cpp")
list(LENGTH sources sourceCount)
if(sourceCount EQUAL 0)
  message(FATAL_ERROR "No sources found under ${SOURCE_ROOT}/src")
endif()

set(violations "")
foreach(source IN LISTS sources)
  file(STRINGS "${SOURCE_ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(mayIncludeMainWindow FALSE)
  if(source MATCHES "^src/(ui/main|app)/")
    set(mayIncludeMainWindow TRUE)
  endif()
  set(widgetFree FALSE)
  if(source MATCHES "^src/(core|gsm|io)/")
    set(widgetFree TRUE)
  endif()
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(NOT mayIncludeMainWindow AND included MATCHES "(^|/)main_window\\.h$")
      list(APPEND violations "${source} includes ${included}: take the narrow interfaces in ui/shell instead")
    endif()
    if(widgetFree)
      if(included MATCHES "^QtWidgets(/|$)"
         OR (NOT included MATCHES "/" AND EXISTS "${WIDGETS_HEADERS}/${included}"))
        list(APPEND violations "${source} includes ${included}, a Qt Widgets header")
      endif()
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
message(STATUS "Layering holds in ${sourceCount} files")
