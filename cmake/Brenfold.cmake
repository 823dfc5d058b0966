# Shared build settings of libbrenfold and its platform substitutes.

# Platform substitutes in dependency order; a folder that does not exist yet is skipped.
set(BRENFOLD_PLATFORM_LIBS
  libfoundry
  libnumerics
  vxengine
  libreckon
  libledger
  libfeaturebase
  libshapeutil
  libdocument
  libshapes
  libdocutil
  libdocshape
  libvisual
  libtoolbox
  libkelp
  libmarkup
  libbrowsetree
  libinstances
  libfeatureapp
)

set(BRENFOLD_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

if(BRENFOLD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Open CASCADE, for the substitutes that compute real geometry. Its headers are
# system includes so that its own warnings stay out of ours.
set(BRENFOLD_OCCT_INCLUDE /usr/include/opencascade)
set(BRENFOLD_OCCT_LIBS
  TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
  TKBO TKBool TKShHealing TKMesh TKFillet TKOffset)

function(brenfold_use_occt target)
  target_include_directories(${target} SYSTEM PRIVATE ${BRENFOLD_OCCT_INCLUDE})
  target_link_libraries(${target} PRIVATE ${BRENFOLD_OCCT_LIBS})
endfunction()

# brenfold_platform_library(<name> SOURCES ... [DEPENDS ...] [OCCT])
# A platform substitute: one shared library, public headers in include/.
function(brenfold_platform_library name)
  cmake_parse_arguments(P "OCCT" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${BRENFOLD_WARNINGS})
  if(P_DEPENDS)
    target_link_libraries(${name} PUBLIC ${P_DEPENDS})
  endif()
  if(P_OCCT)
    brenfold_use_occt(${name})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  if(NOT name MATCHES "^lib")
    set_target_properties(${name} PROPERTIES PREFIX "lib")
  endif()
endfunction()

# brenfold_test(<name> SOURCES ... LIBS ...)
# One GoogleTest program, registered with CTest test by test.
function(brenfold_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${BRENFOLD_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
