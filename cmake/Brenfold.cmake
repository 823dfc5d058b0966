# Shared build settings of libbrenfold and its platform substitutes.

# Platform substitutes in dependency order. Every one listed must exist.
set(BRENFOLD_PLATFORM_LIBS
  libfoundry
  libtoolbox
  libtoolpathutil1
  libscribe
  libnumerics
  libinstances
  vxengine
  libvxplus
  libreckon
  libtoolpath
  libsplinework
  libledger
  libkelp
  libdocument
  libfeaturebase
  libshapes
  libdocutil
  libcurvefab
  libcurvefabvx
  libdocshape
  librailplane
  libshapeutil
  libtessel
  libvisual
  libmarkup
  libsheets
  libbrowsetree
  libfeatureapp
  libdrafter
  libpresets
  libvault
)

set(BRENFOLD_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# GCC collects its own heap each time it grows past a share of the machine's
# memory (128 MB at most). A test unit's trees (500 to 900 MB: the assertion
# macros, fixtures and tables of eight sources) meet that many times over;
# collecting first at 1 GB saves a fifth of such a unit's compile and makes
# the same code. The library's units stay well below it and keep the default.
set(BRENFOLD_TEST_GCC_HEAP_KB 1048576 CACHE STRING
  "GCC's heap before its first collection in the test programs' units, in kB (0: GCC's default)")
set(BRENFOLD_TEST_COMPILE_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND BRENFOLD_TEST_GCC_HEAP_KB)
  set(BRENFOLD_TEST_COMPILE_OPTIONS --param=ggc-min-expand=100 --param=ggc-min-heapsize=${BRENFOLD_TEST_GCC_HEAP_KB})
endif()

if(BRENFOLD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Line tables and function names are all a sanitizer's stack trace needs;
  # full debug information would double the size of the objects.
  set(CMAKE_CXX_FLAGS_DEBUG "-g1" CACHE STRING "Debug flags of the sanitized build" FORCE)
endif()
# The library's own code (libbrenfold and the substitutes) in the sanitized
# build: -Og keeps locals in registers, so the instrumented code runs far
# faster than at -O0, for little more compile time; the test programs stay
# at -O0, where optimising costs twice the compile and saves little.
set(BRENFOLD_SANITIZE_LIBRARY_OPT "-Og" CACHE STRING
  "Optimisation of the library's code in the sanitized build (empty: the build type's)")

# The test programs of the optimised tree: -O0, so that the library stays at
# the build type's optimisation while the tests' own code (assertion macros, tables)
# compiles in half the time of -O1 (a third of -O2). The precompiled test
# headers take the same flag (a header is used only with the options it was
# made with).
if(NOT BRENFOLD_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
  set(_test_opt "-O0")
else()
  set(_test_opt "")
endif()
set(BRENFOLD_TEST_OPT "${_test_opt}" CACHE STRING "Optimisation of the test programs (empty: the build type's)")

# The test programs' own code in the sanitized build keeps UBSan's value
# checks (bool and enum loads, overflow, shifts, bounds, conversions, missing
# returns) on what the library hands back, but not its pointer checks
# (null, alignment, object size, pointer overflow, vptr), which are two
# fifths of a test unit's compile and which AddressSanitizer's checks of the
# same accesses cover; the library keeps every check. AddressSanitizer checks
# the tests' own accesses by calls instead of inline code: the same checks,
# a fifth less compile; and without its use-after-scope checks of the tests'
# own locals (the library keeps them; a test's arrays keep their redzones).
if(BRENFOLD_SANITIZE)
  set(_test_sanitize "-fno-sanitize=vptr,alignment,null,object-size,pointer-overflow"
    "--param=asan-instrumentation-with-call-threshold=0" "-fno-sanitize-address-use-after-scope")
else()
  set(_test_sanitize "")
endif()
set(BRENFOLD_TEST_SANITIZE "${_test_sanitize}" CACHE STRING "Sanitizer options of the test programs' own code")

# -Og's weaker range analysis misreads bounded loop indices in snprintf
# calls; the optimised tree keeps that warning.
function(brenfold_library_options target)
  if(BRENFOLD_SANITIZE AND BRENFOLD_SANITIZE_LIBRARY_OPT)
    target_compile_options(${target} PRIVATE ${BRENFOLD_SANITIZE_LIBRARY_OPT} -Wno-format-truncation)
  endif()
endfunction()

# The fastest linker installed: lld, then mold, then the toolchain's own.
# mold keeps exported a weak standard-library symbol that a linked platform
# library also defines (for interposition), which the library's export list
# refuses; lld makes it local as the version script says.
if(NOT DEFINED BRENFOLD_LINKER)
  include(CheckLinkerFlag)
  set(_linker "")
  foreach(ld IN ITEMS lld mold)
    check_linker_flag(CXX "-fuse-ld=${ld}" BRENFOLD_LINKER_${ld})
    if(BRENFOLD_LINKER_${ld})
      set(_linker ${ld})
      break()
    endif()
  endforeach()
  set(BRENFOLD_LINKER "${_linker}" CACHE STRING "Linker passed to -fuse-ld (empty: the default)")
endif()
if(BRENFOLD_LINKER)
  add_link_options(-fuse-ld=${BRENFOLD_LINKER})
endif()

# Unity builds: a target's sources are compiled a few at a time in one unit,
# so the headers they share are parsed and their inline code generated once.
# File-local names must therefore be unique within a target.
set(BRENFOLD_UNITY_BATCH 8 CACHE STRING "Sources per unity unit (0: one unit per target)")
option(BRENFOLD_UNITY "Unity builds" ON)

function(brenfold_unity target)
  if(BRENFOLD_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRENFOLD_UNITY_BATCH})
  endif()
endfunction()

# Open CASCADE, for the substitutes that compute real geometry. Its headers are
# system includes so that its own warnings stay out of ours.
set(BRENFOLD_OCCT_INCLUDE /usr/include/opencascade)
set(BRENFOLD_OCCT_LIBS
  TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
  TKBO TKBool TKShHealing TKMesh TKFillet TKOffset TKFeat)
# Some packagings of Open CASCADE 7.6 ship Poly_ArrayOfNodes.hxx without the
# header it includes; the kernel substitute carries a stand-in.
if(NOT EXISTS ${BRENFOLD_OCCT_INCLUDE}/NCollection_AliasedArray.hxx)
  set(BRENFOLD_OCCT_COMPAT ${PROJECT_SOURCE_DIR}/platform/vxengine/src/compat)
endif()

function(brenfold_use_occt target)
  target_include_directories(${target} SYSTEM PRIVATE ${BRENFOLD_OCCT_INCLUDE})
  target_link_libraries(${target} PRIVATE ${BRENFOLD_OCCT_LIBS})
  if(BRENFOLD_OCCT_COMPAT)
    target_include_directories(${target} SYSTEM PRIVATE ${BRENFOLD_OCCT_COMPAT})
  endif()
endfunction()

# brenfold_platform_library(<name> SOURCES ... [DEPENDS ...] [OCCT] [PCH <header>])
# A platform substitute: one shared library, public headers in include/.
# PCH names a private header of the Open CASCADE (or other heavy) headers its
# sources share, compiled once.
function(brenfold_platform_library name)
  cmake_parse_arguments(P "OCCT" "PCH" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${BRENFOLD_WARNINGS})
  if(P_DEPENDS)
    target_link_libraries(${name} PUBLIC ${P_DEPENDS})
  endif()
  if(P_OCCT)
    brenfold_use_occt(${name})
  endif()
  if(P_PCH)
    target_precompile_headers(${name} PRIVATE ${P_PCH})
    target_compile_options(${name} PRIVATE -Winvalid-pch)
  endif()
  brenfold_unity(${name})
  brenfold_library_options(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  if(NOT name MATCHES "^lib")
    set_target_properties(${name} PROPERTIES PREFIX "lib")
  endif()
endfunction()

# Precompiled headers of the test programs, built once and reused by every
# program of the same kind: the test framework and the standard library for
# all, plus the object manager, feature core and part document for the
# programs that link the feature core.
set(BRENFOLD_TEST_PCH_BASE
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <cmath> <cstdio> <cstdlib> <cstring> <functional> <map>
  <memory> <set> <sstream> <string> <utility> <vector>)
set(BRENFOLD_TEST_PCH_FEATURE
  ${BRENFOLD_TEST_PCH_BASE}
  <foundry/om.h> <foundry/memory.h> <foundry/errors.h>
  <featurebase/feature_record.h> <featurebase/references.h>
  <document/part.h> <document/update.h> <document/exp.h>)

function(_brenfold_test_pch kind)
  set(pch brenfold_test_pch_${kind})
  if(TARGET ${pch})
    return()
  endif()
  find_package(GTest REQUIRED)
  set(anchor ${CMAKE_BINARY_DIR}/${pch}.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// Anchor of the precompiled test headers.\nint main() { return 0; }\n")
  endif()
  # An executable, so that it is compiled with the flags of the programs
  # that reuse its precompiled header (position-independent executable code).
  add_executable(${pch} EXCLUDE_FROM_ALL ${anchor})
  target_compile_options(${pch} PRIVATE ${BRENFOLD_WARNINGS} ${BRENFOLD_TEST_OPT} ${BRENFOLD_TEST_SANITIZE} ${BRENFOLD_TEST_COMPILE_OPTIONS})
  target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
  if(kind STREQUAL "feature")
    target_link_libraries(${pch} PRIVATE libfoundry libfeaturebase libdocument)
    target_precompile_headers(${pch} PRIVATE ${BRENFOLD_TEST_PCH_FEATURE})
  else()
    target_precompile_headers(${pch} PRIVATE ${BRENFOLD_TEST_PCH_BASE})
  endif()
endfunction()

# The list of registered test programs, which scripts/check-test-run.py holds
# against what ran.
set_property(GLOBAL PROPERTY BRENFOLD_TEST_PROGRAMS "")

# One CTest entry of a sharded program: its filter, report and cost.
function(_brenfold_test_entry entry program index filter cost env)
  add_test(NAME ${entry} COMMAND ${program} --gtest_filter=${filter})
  set_tests_properties(${entry} PROPERTIES ENVIRONMENT
    "${env};GTEST_OUTPUT=xml:${BRENFOLD_TEST_REPORTS}/${program}_${index}.xml")
  if(cost)
    set_tests_properties(${entry} PROPERTIES COST ${cost})
  endif()
endfunction()

# brenfold_test(<name> SOURCES ... LIBS ... [PER_TEST] [COST <s>] [SHARDS <filter>...])
# One GoogleTest program and one CTest entry that runs it whole, so that it
# loads its libraries once; a failure names the failing tests and prints the
# output. PER_TEST gives every test its own process and CTest entry, for
# programs whose tests need a fresh process (loading and unloading).
# SHARDS splits a long program into entries that parallel jobs share: one
# per filter (GoogleTest patterns such as "SuiteA.*:SuiteB.*") and a last
# one, <name>/rest, for every test no filter names, so that together they
# run each test once. COST (the seconds the program takes in the sanitized
# tree) lets CTest start the longest entries first in a tree that has no
# timings of its own yet (a clean clone).
function(brenfold_test name)
  cmake_parse_arguments(T "PER_TEST" "COST" "SOURCES;LIBS;SHARDS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${T_SOURCES})
  # In a unity unit every test file but the first is an included file, for
  # which the compiler warns about fixtures in anonymous namespaces.
  target_compile_options(${name} PRIVATE ${BRENFOLD_WARNINGS} ${BRENFOLD_TEST_OPT} ${BRENFOLD_TEST_SANITIZE} ${BRENFOLD_TEST_COMPILE_OPTIONS}
    -Winvalid-pch -Wno-subobject-linkage)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(kind base)
  foreach(lib IN LISTS T_LIBS)
    if(lib MATCHES "^(brenfold|libfeaturebase|brenfold_feature_fixtures|brenfold_datum_fixtures)$")
      set(kind feature)
    endif()
  endforeach()
  _brenfold_test_pch(${kind})
  target_precompile_headers(${name} REUSE_FROM brenfold_test_pch_${kind})
  brenfold_unity(${name})

  set(env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
    "GTEST_BRIEF=1"
    "GTEST_OUTPUT=xml:${BRENFOLD_TEST_REPORTS}/")
  if(T_PER_TEST)
    include(GoogleTest)
    # Discovered tests take their environment from a launcher (a list in
    # their properties would be split into pairs). They run one at a time,
    # so that each process picks a free report name.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES RESOURCE_LOCK ${name}_reports)
  elseif(T_SHARDS)
    # Each entry writes a report of its own; check-test-run.py adds them up.
    list(REMOVE_ITEM env "GTEST_OUTPUT=xml:${BRENFOLD_TEST_REPORTS}/")
    set(index 0)
    foreach(filter IN LISTS T_SHARDS)
      if(filter MATCHES "-")
        message(FATAL_ERROR "${name}: a shard's filter names tests, it excludes none: ${filter}")
      endif()
      math(EXPR index "${index} + 1")
      _brenfold_test_entry(${name}/${index} ${name} ${index} "${filter}" "${T_COST}" "${env}")
    endforeach()
    list(JOIN T_SHARDS ":" named)
    _brenfold_test_entry(${name}/rest ${name} 0 "-${named}" "${T_COST}" "${env}")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    if(T_COST)
      set_tests_properties(${name} PROPERTIES COST ${T_COST})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY BRENFOLD_TEST_PROGRAMS "${name}=$<TARGET_FILE:${name}>")
endfunction()

# brenfold_write_test_manifest(): after every test is registered, writes the
# registered programs to test-programs.txt in the build tree.
function(brenfold_write_test_manifest)
  get_property(programs GLOBAL PROPERTY BRENFOLD_TEST_PROGRAMS)
  list(JOIN programs "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-programs.txt CONTENT "${text}\n")
endfunction()

# brenfold_bench(<name> SOURCES ... LIBS ... [OCCT])
# A Google Benchmark program. In a sanitized build it is compiled without the
# sanitizers' instrumentation: there it is only built, so that it keeps
# compiling; its measurements come from an optimised build.
function(brenfold_bench name)
  cmake_parse_arguments(B "OCCT" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${BRENFOLD_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  if(BRENFOLD_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=all)
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  if(B_OCCT)
    brenfold_use_occt(${name})
  endif()
  brenfold_unity(${name})
endfunction()

# brenfold_check_sources(<dir>... [SKIP <prefix>...]): every C++ source under
# the given folders must belong to a target, so a file left out of a list
# fails the configuration instead of silently not being built. Sources whose
# path from the project root starts with a SKIP prefix belong to the other
# build flavour.
function(_brenfold_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _brenfold_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(brenfold_check_sources)
  cmake_parse_arguments(C "" "" "SKIP" ${ARGN})
  _brenfold_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(used)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    foreach(f IN LISTS srcs)
      get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${dir}")
      list(APPEND used "${f}")
    endforeach()
  endforeach()
  set(missing)
  foreach(root IN LISTS C_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found ${PROJECT_SOURCE_DIR}/${root}/*.cpp)
    foreach(f IN LISTS found)
      list(FIND used "${f}" at)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      set(skipped OFF)
      foreach(prefix IN LISTS C_SKIP)
        string(FIND "${rel}" "${prefix}" pos)
        if(pos EQUAL 0)
          set(skipped ON)
        endif()
      endforeach()
      if(at EQUAL -1 AND NOT skipped)
        list(APPEND missing ${rel})
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "Sources that no target builds (add them to their folder's CMakeLists.txt):\n  ${text}")
  endif()
endfunction()
