#pragma once
// Component distances and measure utilities: minimum distances between
// components, component sets and sets of bodies (a broad phase on bounding
// spheres and boxes, exact distances on the pairs that can still win), the
// facet-based distances handed to the geometry library, and the planarity
// and linearity of objects.

#include "brenfold_export.h"
#include "foundry/containers.h"
#include "foundry/types.h"
#include "numerics/types.h"

extern "C" {

enum MEASURE_UTILS_error_e {
  MEASURE_ERR_facet = 100,           // a facet body could not be updated or measured
  MEASURE_ERR_empty_set = 670422,    // a set of bodies is empty
};

// One entry of the broad phase.
typedef struct MEASURE__bounds_s {
  tag_t tag;
  double radius;
  double center[3];
  double half[3];
} MEASURE__bounds_t;

BRENFOLD_API int MEASURE_distance_between_components(const tag_t objects[2], bool descend, bool exact,
                                                     double* distance, tag_t closest[2], double point1[3],
                                                     double point2[3]);
BRENFOLD_API int MEASURE_distance_between_component_sets(const tag_t csets[2], bool descend, bool exact,
                                                         double* distance, tag_t closest[2], double point1[3],
                                                         double point2[3]);
BRENFOLD_API int MEASURE_distance_between_solid_sets(Vorn::OM::Set* set1, Vorn::OM::Set* set2, bool exact,
                                                     double* distance, tag_t closest[2], double point1[3],
                                                     double point2[3]);
BRENFOLD_API void MEASURE__find_solids_in_component(tag_t part_occurrence, bool descend, bool exact,
                                                    Vorn::OM::Set* result);
// Whether the component (a part occurrence) shows a body.
BRENFOLD_API bool MEASURE__any_solids_in_component(tag_t occurrence, bool descend);
// Counts; -1 with *n 0 for a tag of the wrong kind.
BRENFOLD_API int MEASURE__get_number_of_solid_in_component(tag_t tag, bool descend, int* n);
BRENFOLD_API int MEASURE__get_number_of_solid_in_cset(tag_t tag, bool descend, int* n);
BRENFOLD_API bool MEASURE__is_component_exact(tag_t tag, bool descend);
BRENFOLD_API void MEASURE__ask_entity_bounds(tag_t tag, MEASURE__bounds_t* bounds, int index);
BRENFOLD_API int MEASURE__ask_entity_distance(const tag_t entities[2], bool exact, double* distance,
                                              double point1[3], double point2[3]);

// Facet distances: result = distance, point on the first, point on the
// second. True when measured.
BRENFOLD_API bool MEASURE_UTILS_facet_distance(bool minimum, tag_t entity1, double guess1[3], const MTX4_s* m1,
                                               tag_t entity2, double guess2[3], const MTX4_s* m2, double result[7]);
BRENFOLD_API logical MEASURE_UTILS_ask_minimum_facet_distance(tag_t entity1, double* guess1, tag_t entity2,
                                                              double* guess2, double* result);
BRENFOLD_API logical MEASURE_UTILS_ask_maximum_facet_distance(tag_t entity1, double* guess1, tag_t entity2,
                                                              double* guess2, double* result);
BRENFOLD_API logical MEASURE_UTILS_ask_minimum_facet_distance_xform(tag_t entity1, double* guess1, const MTX4_s* m1,
                                                                    tag_t entity2, double* guess2, const MTX4_s* m2,
                                                                    double* result);
// False for an exact request; otherwise whether either object is a
// lightweight solid topology object (class Vorn::Solid::Topol or derived).
BRENFOLD_API logical MEASURE_UTILS_use_facet_distance(logical exact, tag_t entity1, tag_t entity2);
BRENFOLD_API bool MEASURE_UTILS_ask_facet_object(tag_t entity, double guess[3], tag_t* facet_object, MTX4_s* m);
BRENFOLD_API bool MEASURE_UTILS_is_planar(tag_t object, bool exact);
BRENFOLD_API bool MEASURE_UTILS_is_linear(tag_t object, bool exact);

}  // extern "C"
