# The build flavour: "standard", or "legacy" for the older build, which is the
# same tree built into its own folder with its own builders, automation frame
# and curve offsets (src/legacy) on top of the objects both builds share.
set(BRENFOLD_FLAVOUR "standard" CACHE STRING "Build flavour: standard or legacy")
set_property(CACHE BRENFOLD_FLAVOUR PROPERTY STRINGS standard legacy)
if(NOT BRENFOLD_FLAVOUR MATCHES "^(standard|legacy)$")
  message(FATAL_ERROR "BRENFOLD_FLAVOUR must be standard or legacy, not '${BRENFOLD_FLAVOUR}'")
endif()
if(BRENFOLD_FLAVOUR STREQUAL "legacy")
  set(BRENFOLD_LEGACY ON)
else()
  set(BRENFOLD_LEGACY OFF)
endif()

# The one configuration header; only the units that differ between the two
# flavours include it, so the shared units compile the same in both trees.
set(BRENFOLD_CONFIG_INCLUDE ${CMAKE_BINARY_DIR}/config)
configure_file(${CMAKE_CURRENT_LIST_DIR}/brenfold_config.h.in ${BRENFOLD_CONFIG_INCLUDE}/brenfold_config.h)

# Sources of libbrenfold that differ between the flavours (matched against
# their absolute paths); every other source belongs to the shared objects.
set(BRENFOLD_FLAVOUR_SOURCES_REGEX "/src/legacy/|/src/curves/offset/offcrv_method\\.cpp$")

# brenfold_split_shared(): moves the sources of libbrenfold that do not
# differ between the flavours into the object library brenfold_shared, which
# carries the library's compile settings, and links its objects into
# libbrenfold beside the flavour's own units. Both flavours compile the
# shared objects with the same commands in the same target folder, so a tree
# of one flavour takes them from the compiler cache that the other filled.
function(brenfold_split_shared)
  get_target_property(sources brenfold SOURCES)
  set(shared)
  set(own)
  foreach(f IN LISTS sources)
    if(f MATCHES "${BRENFOLD_FLAVOUR_SOURCES_REGEX}")
      list(APPEND own ${f})
    else()
      list(APPEND shared ${f})
    endif()
  endforeach()
  add_library(brenfold_shared OBJECT ${shared})
  add_dependencies(brenfold_shared brenfold_classes brenfold_automation)
  foreach(prop IN ITEMS INCLUDE_DIRECTORIES COMPILE_OPTIONS COMPILE_DEFINITIONS PRECOMPILE_HEADERS
      CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN UNITY_BUILD UNITY_BUILD_BATCH_SIZE)
    get_target_property(value brenfold ${prop})
    if(value)
      set_property(TARGET brenfold_shared PROPERTY ${prop} "${value}")
    endif()
  endforeach()
  target_link_libraries(brenfold_shared PRIVATE ${BRENFOLD_PLATFORM_LIBS})
  # Source properties set for libbrenfold's folder hold for the object library.
  foreach(f IN LISTS shared)
    get_source_file_property(skip ${f} TARGET_DIRECTORY brenfold SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      set_source_files_properties(${f} TARGET_DIRECTORY brenfold_shared PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  brenfold_unity_by_area(brenfold_shared "${shared}")
  set_property(TARGET brenfold PROPERTY SOURCES ${own} $<TARGET_OBJECTS:brenfold_shared>)
  target_include_directories(brenfold PRIVATE ${BRENFOLD_CONFIG_INCLUDE})
endfunction()

# brenfold_unity_by_area(target sources): unity units made per area (the
# first two folders of a source's path, e.g. src/surfaces), a batch of
# BRENFOLD_UNITY_BATCH sources at a time in path order, so that a source added
# to one area changes only that area's units and never puts file-local names
# of two unrelated areas side by side.
function(brenfold_unity_by_area target sources)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity OR BRENFOLD_UNITY_BATCH LESS 1)
    return()
  endif()
  get_target_property(base brenfold SOURCE_DIR)
  set_property(TARGET ${target} PROPERTY UNITY_BUILD_MODE GROUP)
  set(files)
  foreach(f IN LISTS sources)
    get_source_file_property(skip ${f} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT skip AND f MATCHES "\\.cpp$")
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${base})
      list(APPEND files ${abs})
    endif()
  endforeach()
  list(SORT files)
  foreach(abs IN LISTS files)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    if(rel MATCHES "^\\.\\.")
      file(RELATIVE_PATH rel ${PROJECT_BINARY_DIR} ${abs})
      set(rel "build/${rel}")
    endif()
    string(REGEX MATCH "^[^/]+/[^/]+" area ${rel})
    string(MAKE_C_IDENTIFIER "${area}" area)
    if(NOT DEFINED count_${area})
      set(count_${area} 0)
    endif()
    math(EXPR batch "${count_${area}} / ${BRENFOLD_UNITY_BATCH}")
    math(EXPR count_${area} "${count_${area}} + 1")
    set_source_files_properties(${abs} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${area}_${batch})
  endforeach()
endfunction()
