#pragma once
// Face geometry detached and attached again, the merge of a body's
// redundant topology, mending and checking, through the kernel interface.

#include "ledger/ki.h"

#ifdef __cplusplus
extern "C" {
#endif

// Fault codes of KI_chcken.
enum {
  KI_CHECK_invalid_c = 13800,          // geometry or topology unusable
  KI_CHECK_curve_off_c = 13801,        // an edge's curve leaves its faces
  KI_CHECK_not_closed_c = 13802,       // a loop or shell that should close does not
  KI_CHECK_self_int_c = 13803,         // a loop or shell meets itself
  KI_CHECK_vertex_off_c = 13805,       // a vertex off its edges or faces
  KI_CHECK_body_sense_c = 13826,       // faces of the body run against their neighbours
  KI_CHECK_face_sense_c = 13833,       // a face's loops run against its surface
  KI_CHECK_other_c = 13899,
};
// Error of mergen: the body has nothing to merge.
enum { KI_MERGE_nothing_c = 48 };

// Detaches the face's geometry; the face waits for mergen and KI_attgeo.
int KI_detgeo(int face);
// Attaches the free surface to the detached face, which runs against the
// surface when reversed is 1 and with it when 0; the surface becomes the
// face's geometry.
int KI_attgeo(int face, int surface, int reversed);
// Merges the body's redundant topology: connected detached faces become one
// (KI_detgeo), or, with none detached, neighbouring faces of one surface and
// edges of one curve. *error 0, KI_MERGE_nothing_c when nothing merged, or the
// kernel's code; the function returns *error.
int mergen(int body, int* error);
// Mends a body after KI_attgeo (option 1; others are KI_ERROR_wrong_type):
// edges of one curve meeting at a vertex no third edge uses become one.
// lists: new tag lists, the edges made and the faces of the body whose loops
// changed; the caller deletes both.
int KI_menden(int body, int option, int lists[2]);
// Checks a body: level 2 the body as a whole, level 3 also each face on its
// own; others are KI_ERROR_wrong_type. *n_faults the faults found, codes and
// entities new lists (int codes KI_CHECK_*, the entity at fault) when there
// are any, else 0; the caller deletes them.
int KI_chcken(int body, int level, int* n_faults, int* codes, int* entities);

#ifdef __cplusplus
}
#endif
