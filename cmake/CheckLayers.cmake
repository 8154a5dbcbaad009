# The include check: every file under src/<folder>/ may include headers of
# its own folder and of the folders its line in the layer table names, and a
# file that is not one of its folder's Qt files includes no Qt header.
#
#   cmake -DMANIFEST=<build>/layers-manifest.cmake -DSOURCE_DIR=<src>
#         [-DEXTRA=<file> -DEXTRA_FOLDER=<folder>] -P CheckLayers.cmake
#
# EXTRA checks one more file as if it were in EXTRA_FOLDER (the check's own
# test shows it failing on an upward include that way). Fails with one line
# per forbidden include.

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

function(check_file path folder)
  get_filename_component(name ${path} NAME)
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/[^\"]+\"")
      set(target ${CMAKE_MATCH_1})
      list(FIND folders ${target} known)
      list(FIND USES_${folder} ${target} allowed)
      if(known GREATER -1 AND allowed EQUAL -1)
        message("${path}: ${folder}/ may not include ${target}/: ${line}")
        math(EXPR count "${errors} + 1")
        set(errors ${count} PARENT_SCOPE)
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<Q[A-Za-z]*>")
      list(FIND QT_FILES_${folder} ${name} isQt)
      if(isQt EQUAL -1)
        message("${path}: a plain rule of ${folder}/ may not include Qt: ${line}")
        math(EXPR count "${errors} + 1")
        set(errors ${count} PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

set(checked 0)
foreach(folder ${folders})
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(path ${files})
    check_file(${path} ${folder})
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
  check_file(${EXTRA} ${EXTRA_FOLDER})
endif()

if(errors GREATER 0)
  message(FATAL_ERROR "${errors} include(s) break the layer table")
endif()
message("${checked} files keep the layer table")
