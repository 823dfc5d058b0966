# brenfold_generate(<target> OUTPUT_DIR <dir> DRV <files...> [HOOK_DEFAULTS <list>] [AUTOMATION [FRAME legacy]]
#                   SOURCES_VAR <var>)
# Generates the classes described in the .drv files into <dir> at build time
# (headers in <dir>/include, units in <dir>/src) through the custom target
# <target>, and sets <var> to the generated units. Only the classes named in
# the HOOK_DEFAULTS list get weak empty hooks; every other class's hooks must
# be defined by hand-written code. The list of outputs is read
# from the generator at configure time; AUTOMATION reads automation
# descriptions (drv/automation) instead of class descriptions, FRAME legacy in the
# older build's frame; a change of a description or of the
# generator re-runs the configuration, so added schemas and classes appear.
set(BRENFOLD_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/brenfold_gen.py)
file(GLOB BRENFOLD_GENERATOR_SOURCES ${CMAKE_CURRENT_LIST_DIR}/*.py)

function(brenfold_generate target)
  cmake_parse_arguments(G "AUTOMATION" "OUTPUT_DIR;SOURCES_VAR;HOOK_DEFAULTS;FRAME" "DRV" ${ARGN})
  set(defaults)
  if(G_AUTOMATION)
    set(defaults --automation)
  endif()
  if(G_FRAME)
    list(APPEND defaults --frame ${G_FRAME})
  endif()
  if(G_HOOK_DEFAULTS)
    list(APPEND defaults --defaults ${G_HOOK_DEFAULTS})
  endif()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${BRENFOLD_GENERATOR} --list --out ${G_OUTPUT_DIR} ${defaults} ${G_DRV}
    OUTPUT_VARIABLE listed ERROR_VARIABLE problems RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Class descriptions rejected:\n${problems}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${G_DRV} ${G_HOOK_DEFAULTS}
    ${BRENFOLD_GENERATOR_SOURCES})
  string(STRIP "${listed}" listed)
  string(REPLACE "\n" ";" outputs "${listed}")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${BRENFOLD_GENERATOR} --out ${G_OUTPUT_DIR} ${defaults} ${G_DRV}
    DEPENDS ${BRENFOLD_GENERATOR_SOURCES} ${G_DRV} ${G_HOOK_DEFAULTS}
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
