# Helpers that keep each folder's CMakeLists.txt to a few lines.

# qx_add_library(name [SOURCES f...] [EXCLUDE f...] [DEPS lib...])
# A static library of the given sources, or else of every .cpp/.c file in the
# calling folder but the excluded ones; an interface library when that leaves
# no sources.
function(qx_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(excluded ${ARG_EXCLUDE})
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_compile_options(${name} PRIVATE ${QX_WARNING_FLAGS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    # The player's libraries call each other (the script host registers the
    # families, the families use the host); repeat them on link lines so the
    # static libraries resolve one another.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON LINK_INTERFACE_MULTIPLICITY 4)
    if(ARG_DEPS)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
endfunction()

# qx_add_test(name SOURCES f.cpp... [LIBS lib...] [LABELS unit|gl|golden|slow])
# One GoogleTest executable; every TEST becomes its own ctest entry.
function(qx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QX_WARNING_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QX_SHARED_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata"
    QX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${env}")
endfunction()

# qx_add_fuzzer(name SOURCES f.cpp... LIBS lib... [CORPUS dir])
# With QX_FUZZ: a libFuzzer binary. Otherwise: the same entry point linked
# with a driver that replays the seed corpus, run by ctest as a unit test.
function(qx_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QX_WARNING_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(QX_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY QX_FUZZERS ${name})
    if(ARG_CORPUS)
      set_property(TARGET ${name} PROPERTY QX_CORPUS ${ARG_CORPUS})
    endif()
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(ARG_CORPUS)
      add_test(NAME ${name}.replay COMMAND ${name} ${ARG_CORPUS})
      set_tests_properties(${name}.replay PROPERTIES LABELS unit)
    endif()
  endif()
endfunction()

# qx_add_subdirs(): every immediate subfolder that has a CMakeLists.txt.
macro(qx_add_subdirs)
  file(GLOB _qx_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _qx_children)
  foreach(_qx_child ${_qx_children})
    get_filename_component(_qx_dir ${_qx_child} DIRECTORY)
    add_subdirectory(${_qx_dir})
  endforeach()
endmacro()
