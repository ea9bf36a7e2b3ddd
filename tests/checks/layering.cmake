# Fails when a source file includes a header of a folder its layer may not
# include (ARCHITECTURE.md): a layer includes only the layers below it.
#
#   cmake -DSOURCE_DIR=<the source root> -P layering.cmake
#
# Every `#include "folder/…"` that names a folder of the table below is
# checked against the table entry of the including file's folder (the longest
# one that holds it); a folder may always include its own headers. Files of
# folders the table does not name (tests/, fuzz/) are not checked.

# folder, then the folders whose headers it may include. A folder is a
# header's directory: "backends" is key_mapping.h alone, not backends/sdl.
cmake_minimum_required(VERSION 3.25)

set(program gfx machine motor model files archive document screens shell)
set(layer_gfx)
set(layer_machine gfx)
set(layer_backends gfx machine files)
set(layer_backends/memory gfx machine files)
set(layer_backends/sdl gfx machine backends files)
set(layer_backends/web gfx machine backends files)
set(layer_files)
set(layer_motor)
set(layer_model motor)
set(layer_archive motor files)
# The documents take only the code page of the drawing library (gfx/cp437.h).
set(layer_document gfx motor model files)
set(layer_screens gfx machine motor model archive)
set(layer_shell gfx machine motor model archive document screens)
# The page's entry point answers the page with the program's own parts.
set(layer_web ${program})
# The tools run the program's own code on the in-memory machine.
set(layer_tools ${program} backends/memory tools/report tools/exercise tools/common)
set(layers gfx machine backends backends/memory backends/sdl backends/web files motor model archive document screens shell
    web tools)
# A program's entry point chooses its backend: the window program's.
set(entry_shell/main.cpp backends/sdl)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "give -DSOURCE_DIR=<the source root>")
endif()

# The table's entry for a file (relative to the source root): the longest
# table folder that holds it, or nothing.
function(layer_of file result)
  set(found "")
  foreach(layer ${layers})
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${file}" 0 ${length} start)
    string(LENGTH "${found}" foundLength)
    if(start STREQUAL "${layer}/" AND length GREATER foundLength)
      set(found ${layer})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(known ${layers} tools/report tools/exercise tools/replay tools/common)
set(failures "")
foreach(layer ${layers})
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file ${sources})
    layer_of(${file} owner)
    if(NOT owner STREQUAL layer)
      continue()  # checked with its own, deeper folder
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(folder "${header}" DIRECTORY)
      if(folder STREQUAL "" OR NOT folder IN_LIST known)
        continue()  # a header beside the file, or nothing of the program's
      endif()
      get_filename_component(own "${file}" DIRECTORY)
      set(allowed ${layer_${layer}} ${entry_${file}} ${own} ${layer})
      if(NOT folder IN_LIST allowed)
        string(REPLACE ";" "/, " may "${layer_${layer}}")
        if(may STREQUAL "")
          set(may "nothing of the program")
        else()
          set(may "only ${may}/")
        endif()
        string(APPEND failures "\n  ${file} includes ${header}: ${layer}/ may include ${may}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "A layer includes a layer above it (see ARCHITECTURE.md):${failures}")
endif()
message(STATUS "Every include keeps to the layers of ARCHITECTURE.md")
