# The layer table kept by the build. Every target names the layers (folders
# of src/) it may see; it then compiles against an include root of its own,
# build/layers/<layers>/, that holds one link per folder it may see and no
# other, so an include of any other folder, "app/X.h" or <app/X.h>, is "No
# such file or directory". A relative spelling ("../app/X.h") resolves
# against the including file's own folder, which no include path can hide:
# a build step before the target's compilation (CheckLayers.cmake) resolves
# every include of the target's files that way too and fails the build on
# one the table does not allow.
#
# A folder's library sees its own folder and the folders its line names; its
# include root also holds what those folders' headers include in turn (the
# table's closure), while the build step holds the folder's own files to its
# line. Any other target sees the closure of the layers it names.

# The folders `folder` may use, from its line of PELAGRIX_LAYERS.
function(pelagrix_uses folder out)
  foreach(line ${PELAGRIX_LAYERS})
    if(line MATCHES "^${folder}:(.*)$")
      string(REPLACE " " ";" uses "${CMAKE_MATCH_1}")
      set(${out} ${uses} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "folder ${folder} has no line in PELAGRIX_LAYERS")
endfunction()

# Every folder of the table.
function(pelagrix_layer_folders out)
  set(folders)
  foreach(line ${PELAGRIX_LAYERS})
    if(line MATCHES "^([a-z]+):")
      list(APPEND folders ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The layers given and every folder they may use, directly or through
# another, sorted.
function(pelagrix_layer_closure out)
  set(seen)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo folder)
    if(folder IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${folder})
    pelagrix_uses(${folder} uses)
    list(APPEND todo ${uses})
  endwhile()
  list(SORT seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The include root of the layers given (made or brought up to date at each
# configure): a folder per layer of their closure, linked to src/<layer>.
function(pelagrix_include_root out)
  set(named ${ARGN})
  list(SORT named)
  string(JOIN "+" key ${named})
  set(root ${CMAKE_BINARY_DIR}/layers/${key})
  pelagrix_layer_closure(seen ${named})
  file(MAKE_DIRECTORY ${root})
  file(GLOB present LIST_DIRECTORIES true ${root}/*)
  foreach(path ${present})
    get_filename_component(name ${path} NAME)
    if(NOT name IN_LIST seen)
      file(REMOVE ${path})
    endif()
  endforeach()
  foreach(folder ${seen})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# pelagrix_layer_step(TARGET WHO ALLOWED layers... FILES files... [FOLDER f]
#                     [QT_FILES names...]): the build step that checks
# FILES against ALLOWED before TARGET compiles. WHO names the target in the
# messages; FOLDER also holds the plain rules among FILES (not QT_FILES) to
# no Qt header.
function(pelagrix_layer_step target)
  cmake_parse_arguments(ARG "" "WHO;FOLDER" "ALLOWED;FILES;QT_FILES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/layers/checked)
  set(input ${dir}/${target}.cmake)
  set(stamp ${dir}/${target}.stamp)
  file(CONFIGURE OUTPUT ${input} CONTENT
       "set(WHO \"${ARG_WHO}\")\nset(ALLOWED \"${ARG_ALLOWED}\")\nset(FILES \"${ARG_FILES}\")\nset(FOLDER \"${ARG_FOLDER}\")\nset(QT_FILES \"${ARG_QT_FILES}\")\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PELAGRIX_LAYER_MANIFEST}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DINPUT=${input} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${ARG_FILES} ${input} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of ${ARG_WHO} against the layer table"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()

# The target's own files that exist now, as absolute paths (generated
# files, made later, include what their generator writes).
function(pelagrix_target_files target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(files)
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
    if(path MATCHES "\\.(h|hpp|cpp|cc)$" AND EXISTS ${path})
      list(APPEND files ${path})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# pelagrix_sees(TARGET [NO_CHECK] [layers...]): TARGET, which is not a folder
# library, may include the layers named and what they use; without layers it
# sees no folder of src/. NO_CHECK leaves out the build step (only the
# layering test's probes, to show what the include root alone refuses).
function(pelagrix_sees target)
  cmake_parse_arguments(ARG "NO_CHECK" "" "" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    pelagrix_include_root(root ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${target} PRIVATE ${root})
  endif()
  if(NOT ARG_NO_CHECK)
    pelagrix_layer_closure(seen ${ARG_UNPARSED_ARGUMENTS})
    pelagrix_target_files(${target} files)
    pelagrix_layer_step(${target} WHO "${target}" ALLOWED ${seen} FILES ${files})
  endif()
endfunction()
