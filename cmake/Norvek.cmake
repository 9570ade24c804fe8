# Helpers shared by every folder.

set(NORVEK_WARNINGS -Wall -Wextra)
# GCC 12's optimiser reports uninitialised reads and overlapping copies
# inside std::variant and QString code it inlined (false alarms from the
# library headers); they appear only with optimisation on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND NORVEK_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized> $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

# norvek_library(<name> <folder> [DEPS ...] [EXCLUDE <subfolder> ...])
# A static library made of every .cpp under <folder>, less the subfolders
# named after EXCLUDE (each of them a library of its own).
function(norvek_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(FILTER srcs INCLUDE REGEX ".*\\.(cpp|h)$")
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/${sub}/")
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX ".*\\.cpp$")
  if(NOT cpps)
    # A folder whose code has not been written yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NORVEK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# norvek_tests(<label> [DEPS ...])
# One test binary per top-level folder, from tests/<label>/**/*.cpp,
# every test labelled with the folder's name.
function(norvek_tests label)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${label}/*.cpp
                                          ${PROJECT_SOURCE_DIR}/tests/${label}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(target test_${label})
  string(REPLACE "/" "_" target ${target})
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${NORVEK_WARNINGS})
  target_link_libraries(${target} PRIVATE testsupport ${ARG_DEPS})
  # Tests find their data files from the source folder, whatever the
  # current folder and however the compiler spells __FILE__.
  target_compile_definitions(${target} PRIVATE NORVEK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The time limit lies above every test's watchdog (tests/support/formtest.h,
  # at most 120 s of a quiet machine, ten times that allowed), so that a hang
  # is reported by the watchdog and a slow test on a busy machine by neither.
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1500
    DISCOVERY_TIMEOUT 60)
endfunction()
