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
# In the legacy tree also the units of the automation frame: the generated
# units and the units that define the adapters, which the older frame
# exports (automation/ja_legacy_exports.h, in their precompiled header).
# They are counted where they stand in the shared unity batches, so that
# the batches of the other sources are those of the standard tree.
set(BRENFOLD_LEGACY_FRAME_SOURCES_REGEX "/src/automation/|/src/measure/automation/|/gen_automation/|\
/src/measure/builders/measure_(automation|builder)_adapters\\.cpp$|\
/src/measure/single/measure_(manager_adapters|manager_edits|properties|data|info)\\.cpp$")

# Automation classes the older build has not (drv/automation basenames).
set(BRENFOLD_LEGACY_LEFT_OUT_AUTOMATION
  ja_features_edit_dimension_builder_jam.drv
  ja_features_resize_plane_builder_jam.drv
  ja_features_resize_plane_jam.drv
  ja_features_wrap_builder_jam.drv
  ja_features_wrap_unwrap_jam.drv
  ja_geometric_analysis_dupin_builder_jam.drv
  ja_geometric_utilities_curve_shaping_builder_jam.drv)

# brenfold_legacy_automation_descriptions(var): the older build's automation
# descriptions from the standard list in var: the classes it has not left
# out, a class that drv/automation/legacy describes in its older form taken
# from there, and the classes only the older build has.
function(brenfold_legacy_automation_descriptions var)
  file(GLOB own CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/drv/automation/legacy/*.drv)
  set(own_names)
  foreach(f IN LISTS own)
    get_filename_component(name ${f} NAME)
    list(APPEND own_names ${name})
  endforeach()
  set(kept)
  foreach(f IN LISTS ${var})
    get_filename_component(name ${f} NAME)
    if(NOT name IN_LIST BRENFOLD_LEGACY_LEFT_OUT_AUTOMATION AND NOT name IN_LIST own_names)
      list(APPEND kept ${f})
    endif()
  endforeach()
  list(APPEND kept ${own})
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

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
  set(placeholders)
  foreach(f IN LISTS sources)
    if(f MATCHES "${BRENFOLD_FLAVOUR_SOURCES_REGEX}")
      list(APPEND own ${f})
    elseif(BRENFOLD_LEGACY AND f MATCHES "${BRENFOLD_LEGACY_FRAME_SOURCES_REGEX}")
      list(APPEND own ${f})
      list(APPEND placeholders ${f})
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
  brenfold_unity_by_area(brenfold_shared "${shared}" "${placeholders}")
  set_property(TARGET brenfold PROPERTY SOURCES ${own} $<TARGET_OBJECTS:brenfold_shared>)
  target_include_directories(brenfold PRIVATE ${BRENFOLD_CONFIG_INCLUDE})
  if(BRENFOLD_LEGACY)
    # The flavour's own units declare the older frame's wrappers and adapters exported.
    target_precompile_headers(brenfold PRIVATE <automation/ja_legacy_exports.h>)
  endif()
endfunction()

# brenfold_unity_by_area(target sources [placeholders]): unity units made per
# area (the first two folders of a source's path, e.g. src/surfaces), a batch
# of BRENFOLD_UNITY_BATCH sources at a time in path order, so that a source
# added to one area changes only that area's units and never puts file-local
# names of two unrelated areas side by side. Placeholders hold their places
# in the batches without being compiled there.
function(brenfold_unity_by_area target sources)
  set(held "${ARGV2}")
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity OR BRENFOLD_UNITY_BATCH LESS 1)
    return()
  endif()
  get_target_property(base brenfold SOURCE_DIR)
  set_property(TARGET ${target} PROPERTY UNITY_BUILD_MODE GROUP)
  set(files)
  set(held_files)
  foreach(f IN LISTS sources held)
    get_source_file_property(skip ${f} TARGET_DIRECTORY brenfold SKIP_UNITY_BUILD_INCLUSION)
    if(NOT skip AND f MATCHES "\\.cpp$")
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${base})
      list(APPEND files ${abs})
      if(f IN_LIST held)
        list(APPEND held_files ${abs})
      endif()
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
    if(NOT abs IN_LIST held_files)
      set_source_files_properties(${abs} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${area}_${batch})
    endif()
  endforeach()
endfunction()
