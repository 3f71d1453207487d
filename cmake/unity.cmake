# The test programs compile as a few units of several test files each: GoogleTest's headers and the
# game's are parsed once a unit instead of once a file, which is most of a test object's compile.
# The units are files we write ourselves that include their parts by a path relative to the unit,
# so the compile lines stay free of the clone's folder and another clone reuses the compiler cache
# (CMake's own unity build includes by absolute path). SD_TEST_UNITY=OFF compiles file by file.
option(SD_TEST_UNITY "Compile the test programs as units of several files" ON)
set(SD_TEST_UNITY_SIZE 6 CACHE STRING "The most test files in one unit")

# sd_unity_sources(OUT NAME SOURCES...): the sources to compile for NAME, in units of at most
# SD_TEST_UNITY_SIZE consecutive files (fewer, evenly spread, when they do not divide). A file
# that includes source_tree.h (the clone's own paths) compiles alone: its object never comes from
# another clone's cache entry, and in a unit it would take the unit's other files with it.
function(sd_unity_sources out name)
  set(sources "")
  set(alone "")
  foreach(source ${ARGN})
    file(STRINGS ${source} tree_paths REGEX "#include \"source_tree\.h\"")
    if(tree_paths)
      list(APPEND alone ${source})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  list(LENGTH sources count)
  if(NOT SD_TEST_UNITY OR count LESS 2)
    set(${out} ${sources} ${alone} PARENT_SCOPE)
    return()
  endif()
  math(EXPR units "(${count} + ${SD_TEST_UNITY_SIZE} - 1) / ${SD_TEST_UNITY_SIZE}")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(result "")
  math(EXPR last "${units} - 1")
  foreach(unit RANGE ${last})
    math(EXPR first "${unit} * ${count} / ${units}")
    math(EXPR end "(${unit} + 1) * ${count} / ${units}")
    math(EXPR length "${end} - ${first}")
    list(SUBLIST sources ${first} ${length} parts)
    set(content "// Written by cmake/unity.cmake: these test files compile as one unit.\n")
    foreach(part ${parts})
      file(RELATIVE_PATH relative ${folder} ${part})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(file ${folder}/${name}_${unit}.cpp)
    # Written only when its parts change, so a configure does not rebuild the unit.
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    list(APPEND result ${file})
  endforeach()
  set(${out} ${result} ${alone} PARENT_SCOPE)
endfunction()
