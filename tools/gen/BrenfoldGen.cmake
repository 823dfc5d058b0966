# brenfold_generate(<target> OUTPUT_DIR <dir> DRV <files...> SOURCES_VAR <var>)
# Generates the classes described in the .drv files into <dir> at build time
# (headers in <dir>/include, units in <dir>/src) through the custom target
# <target>, and sets <var> to the generated units. The list of outputs is read
# from the generator at configure time; a change of a description or of the
# generator re-runs the configuration, so added schemas and classes appear.
set(BRENFOLD_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/brenfold_gen.py)
file(GLOB BRENFOLD_GENERATOR_SOURCES ${CMAKE_CURRENT_LIST_DIR}/*.py)

function(brenfold_generate target)
  cmake_parse_arguments(G "" "OUTPUT_DIR;SOURCES_VAR" "DRV" ${ARGN})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${BRENFOLD_GENERATOR} --list --out ${G_OUTPUT_DIR} ${G_DRV}
    OUTPUT_VARIABLE listed ERROR_VARIABLE problems RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Class descriptions rejected:\n${problems}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${G_DRV} ${BRENFOLD_GENERATOR_SOURCES})
  string(STRIP "${listed}" listed)
  string(REPLACE "\n" ";" outputs "${listed}")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${BRENFOLD_GENERATOR} --out ${G_OUTPUT_DIR} ${G_DRV}
    DEPENDS ${BRENFOLD_GENERATOR_SOURCES} ${G_DRV}
    COMMENT "Generating classes from ${G_DRV}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${outputs})
  set(units ${outputs})
  list(FILTER units INCLUDE REGEX "\\.cpp$")
  # The weak defaults must not share a unit with the definitions that replace them.
  set(defaults ${units})
  list(FILTER defaults INCLUDE REGEX "/hook_defaults\\.cpp$")
  set_source_files_properties(${defaults} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set(${G_SOURCES_VAR} ${units} PARENT_SCOPE)
endfunction()
