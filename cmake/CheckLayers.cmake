# The include check: a file may include headers of the layers (folders of
# src/) it may see, in any spelling: "intake/X.h", <intake/X.h>, or a path
# from its own folder such as "../intake/X.h", which is resolved the way the
# compiler resolves it. A path with ".." that does not resolve from the
# file's own folder would climb out of an include folder, and is refused. A
# file of a folder that is not one of its folder's Qt files includes no Qt
# header.
#
# Two ways to run it:
#
#   cmake -DMANIFEST=<build>/layers-manifest.cmake -DSOURCE_DIR=<src>
#         [-DEXTRA=<file> -DEXTRA_FOLDER=<folder>] -P CheckLayers.cmake
#
# checks every file under src/<folder>/ against its folder's line of the
# layer table; EXTRA checks one more file as if it were in EXTRA_FOLDER (the
# check's own test shows it failing on an upward include that way).
#
#   cmake -DMANIFEST=... -DSOURCE_DIR=<src> -DINPUT=<target>.cmake
#         -DSTAMP=<file> -P CheckLayers.cmake
#
# is one target's build step: INPUT sets WHO (the name in messages),
# ALLOWED, FILES and, for a folder's library, FOLDER and QT_FILES; STAMP is
# written when every file keeps the table.
#
# Fails with one line per forbidden include.

cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})

set(folders)
foreach(line ${LAYERS})
  if(line MATCHES "^([a-z]+):(.*)$")
    set(folder ${CMAKE_MATCH_1})
    string(REPLACE " " ";" uses "${CMAKE_MATCH_2}")
    set(USES_${folder} ${folder} ${uses})
    list(APPEND folders ${folder})
  endif()
endforeach()

set(errors 0)

# The table's folder a path under SOURCE_DIR lies in, or "" elsewhere.
function(folder_of path out)
  file(REAL_PATH ${path} real)
  file(REAL_PATH ${SOURCE_DIR} root)
  cmake_path(IS_PREFIX root ${real} NORMALIZE inside)
  set(${out} "" PARENT_SCOPE)
  if(inside)
    file(RELATIVE_PATH relative ${root} ${real})
    if(relative MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST folders)
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  endif()
endfunction()

# check_file(PATH WHO ALLOWED-LIST-NAME [FOLDER QT-LIST-NAME])
function(check_file path who allowedVar)
  set(allowed ${${allowedVar}})
  set(qtFolder ${ARGV3})
  get_filename_component(name ${path} NAME)
  get_filename_component(dir ${path} DIRECTORY)
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quoted ${CMAKE_MATCH_1})
    set(spelled ${CMAKE_MATCH_2})
    set(problem "")
    # A quoted name is looked up from the file's own folder first.
    if(quoted STREQUAL "\"" AND EXISTS ${dir}/${spelled} AND NOT IS_DIRECTORY ${dir}/${spelled})
      folder_of(${dir}/${spelled} target)
    else()
      cmake_path(NORMAL_PATH spelled OUTPUT_VARIABLE normal)
      set(target "")
      if(spelled MATCHES "(^|/)\\.\\.(/|$)")
        set(problem "${who} climbs out of an include folder with ..")
      elseif(normal MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST folders)
        set(target ${CMAKE_MATCH_1})
      endif()
    endif()
    if(target AND NOT target IN_LIST allowed)
      set(problem "${who} may not include ${target}/")
    endif()
    if(NOT problem AND qtFolder AND line MATCHES "#[ \t]*include[ \t]*<Q[A-Za-z]*>")
      list(FIND ${ARGV4} ${name} isQt)
      if(isQt EQUAL -1)
        set(problem "a plain rule of ${qtFolder}/ may not include Qt")
      endif()
    endif()
    if(problem)
      message("${path}: ${problem}: ${line}")
      math(EXPR count "${errors} + 1")
      set(errors ${count} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

if(DEFINED INPUT)
  include(${INPUT})
  foreach(path ${FILES})
    if(FOLDER)
      check_file(${path} "${WHO}" ALLOWED ${FOLDER} QT_FILES)
    else()
      check_file(${path} "${WHO}" ALLOWED)
    endif()
  endforeach()
  if(errors GREATER 0)
    message(FATAL_ERROR "${errors} include(s) of ${WHO} break the layer table")
  endif()
  file(TOUCH ${STAMP})
  return()
endif()

set(checked 0)
foreach(folder ${folders})
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(path ${files})
    check_file(${path} "${folder}/" USES_${folder} ${folder} QT_FILES_${folder})
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()
file(GLOB unlisted LIST_DIRECTORIES true ${SOURCE_DIR}/*)
foreach(path ${unlisted})
  get_filename_component(name ${path} NAME)
  if(IS_DIRECTORY ${path})
    list(FIND folders ${name} known)
    if(known EQUAL -1)
      message("${path}: folder without a line in the layer table")
      math(EXPR errors "${errors} + 1")
    endif()
  endif()
endforeach()
if(DEFINED EXTRA)
  check_file(${EXTRA} "${EXTRA_FOLDER}/" USES_${EXTRA_FOLDER} ${EXTRA_FOLDER}
             QT_FILES_${EXTRA_FOLDER})
endif()

if(errors GREATER 0)
  message(FATAL_ERROR "${errors} include(s) break the layer table")
endif()
message("${checked} files keep the layer table")
