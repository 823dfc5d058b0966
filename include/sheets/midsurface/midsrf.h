#pragma once
// Midsurface queries: a face-pair midsurface's records and pairs, and
// whether a body is the sheet of a face pair or a user-defined midsurface,
// or by offset, with the solid it came from. Bodies are entity tags of the
// part.

#include "brenfold_export.h"
#include "toolbox/ll.h"

namespace Vorn {
class FEATURE_RECORD;
class FEATURE_PARMS;
class EXP_expression;
class EXTRACT_midsrf_parms;
}

extern "C" {

enum MIDSRF_type_e {
  MIDSRF_type_none = -1,
  MIDSRF_type_facepairs = 0,
  MIDSRF_type_offset = 1,
  MIDSRF_type_userdef = 2,
};

// The parameters are exactly the face-pair midsurface's (no subclass).
BRENFOLD_API bool MIDSRF_is_a(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MIDSRF_ask_type(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MIDSRF_ask_facepair_count(Vorn::FEATURE_RECORD* record);
// The pairs, in history order, appended to the list.
BRENFOLD_API void MIDSRF_ask_data(Vorn::FEATURE_RECORD* record, LL_ptr_s* list);
// 1 when a pair refers to the face.
BRENFOLD_API int MIDSRF_check_face(Vorn::FEATURE_RECORD* record, unsigned face);
BRENFOLD_API int MIDSRF_ask_create_method(Vorn::FEATURE_RECORD* record);
// Writes the construction of the midsurface and of every pair.
BRENFOLD_API void MIDSRF_set_create_method(Vorn::FEATURE_RECORD* record, int method);
// Appends the pair to the midsurface, links it back and puts it before the
// midsurface in the history (*status the feature core's answer).
BRENFOLD_API void MIDSRF_add_facepair_frec(Vorn::FEATURE_RECORD* midsurface, Vorn::FEATURE_RECORD* pair, int* status);
// The solid of the midsurface feature (0 for another kind).
BRENFOLD_API unsigned MIDSRF_ask_body_tag(Vorn::FEATURE_RECORD* record);
// The feature of the name that made or uses the body ("MIDSRF_USER": the
// user-defined midsurface of it).
BRENFOLD_API void MIDSRF_ask_frec_of_name(unsigned body, const char* name, Vorn::FEATURE_RECORD** frec);
BRENFOLD_API void FACEPAIR_midsrf_ask_facepair(unsigned body, Vorn::FEATURE_RECORD** frec);
BRENFOLD_API bool MIDSRF_midsurface_is_a(unsigned body);
BRENFOLD_API void MIDSRF_midsrf_ask_facepair_data(unsigned body, int* type, int* face1, int* face2, LL_tag_s** side1,
                                                  LL_tag_s** side2, int* replacement);
BRENFOLD_API bool MIDSRF_is_midsrf_by_userdef(unsigned body, Vorn::FEATURE_RECORD** frec);
// The thickness expression of a midsurface's parameters (null for another
// class or none).
BRENFOLD_API Vorn::EXP_expression* MIDSRF_ask_thickness(Vorn::FEATURE_PARMS* parms);
// Sets the thickness from an expression text: edits the existing one,
// creates one (default length unit) or, for an empty text, deletes it.
BRENFOLD_API void MIDSRF_set_thickness(Vorn::FEATURE_PARMS* parms, const char* text);
// The parameters of the midsurface by offset that made the face (an entity
// tag; an occurrence stands for its prototype), also through a face split of
// its face; null for another face, one not alive or of a partly loaded part.
BRENFOLD_API Vorn::EXTRACT_midsrf_parms* MIDSRF_face_ask_midsrf_parms(unsigned face);
BRENFOLD_API bool MIDSRF_face_is_midsrf(unsigned face);
// Whether any face of the body entity is a midsurface by offset's.
BRENFOLD_API bool MIDSRF_is_midsrf_by_offset(unsigned body);
// The solid of a body made by a midsurface by offset (its root feature's);
// 0 for any other body.
BRENFOLD_API unsigned MIDSRF_get_body_tag(unsigned body);
// The face pair whose sheet holds the face (an entity tag; an occurrence
// stands for its prototype), seen through the face splits that divided its
// face; null for another face.
BRENFOLD_API Vorn::FEATURE_RECORD* MIDSRF_GetFacePairFeatureRecordFromMidFace(unsigned face);
// The solid a midsurface sheet was made from; *solid untouched otherwise.
BRENFOLD_API void MIDSRF_get_solid_tag(unsigned sheet, unsigned* solid);

// One ray from the point of the face nearest its centre, along its normal,
// into the body: *hit_face the face met, *distance to it (kernel lengths),
// *first_value the face's area and *second_value its mass, *radius 1 / the
// larger principal curvature there (10000 when flat). False for no face or
// no hit.
BRENFOLD_API bool MIDSRF_find_face(int body, int face, int* hit_face, double* distance, double* first_value,
                                   double* second_value, double* radius);
// Fires a ray from the point (part units) into the body entity (an
// occurrence in its assembly's space): *faces a new integer list of the
// faces met (0 when none), *points a new real list of their points, three
// reals each, in part units; the caller deletes the lists.
BRENFOLD_API void MIDSRF_ray_fire(unsigned* body, double point[3], double direction[3], int* n_hits, int* faces,
                                  int* points);

}  // extern "C"
