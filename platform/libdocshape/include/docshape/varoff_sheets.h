#pragma once
// Variable offset sheets of one face: the sheet offset from the face by a
// distance interpolated bilinearly between four corners, its trimmed and
// crown variants, their refinement and the rebuild of a sheet from its data.
// Distances and tolerances are in part units; bodies and faces are kernel
// tags.

#include "featurebase/references.h"
#include "foundry/types.h"

extern "C" {

// The builders' sheet data: the fitted offset surface (a free kernel
// surface, deleted with the data's owner) and the face it was made from.
typedef struct k43_sheet_data_s {
  int surface;
  int face;
} k43_sheet_data_t;

// The face a face reference stands for in the part, as the builders' face
// slot and as the kernel face. Returns 0, or 1 when the reference resolves
// to no face (both 0).
int ss_get_fref_part_face(Vorn::FACE_REFERENCE* fref, int* slot, int* face);

// The variable offset sheet of the face in the slot. values: the distances
// at four corners (0 to 3) and those corners' face parameters (u, v pairs, 4
// to 11); each corner of the face's parameter box takes the distance of the
// given corner nearest to it. The sheet passes through P + d(s, t) N over
// the face's parameter square (s, t normalised; N the face normal), fitted
// within tolerances[0]. *result 0 with *body a new sheet body, or a code
// (*body 0): 1 for a slot without face, the kernel's code otherwise.
void k43varoff(Vorn::FACE_REFERENCE** fref, int* slot, const double values[12], const double tolerances[2],
               int* body, int* result);
// The same sheet with its face and sheet data; transition and keep (the
// parameterisation) are accepted as callers pass them: the sheet spans the
// face's whole parameter square.
void k43varoff_trmd(Vorn::FACE_REFERENCE** fref, int* slot, const double values[12], const double tolerances[2],
                    int transition, logical keep, int* body, int* face, k43_sheet_data_t* data, int* result);
// The crown variant: the same construction.
void k43z_crown(Vorn::FACE_REFERENCE** fref, int* slot, const double values[12], const double tolerances[2],
                int* body, int* face, k43_sheet_data_t* data, int* result);
// Refines a sheet within the tolerance (kernel units): the fitted sheet is
// within it already, so the body stays; *spare and *unused are 0, *failed 0
// for a live sheet body, 1 otherwise.
void resush(int* body, k43_sheet_data_t* data, const double* tolerance, int* spare, int* unused, int* failed);
// A new sheet body of the data's surface over its parameter square:
// *failed 0 with *body, or 1 (*body 0).
void crbyge(k43_sheet_data_t* data, int a, int b, int c, int* body, int* failed);

}  // extern "C"
