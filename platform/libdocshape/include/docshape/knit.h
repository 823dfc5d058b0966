#pragma once
// Sheets of single faces, sheets knitted into one body and B-surfaces broken
// into sheets at their discontinuities. Tolerances are in part units;
// bodies, faces and lists are kernel tags.

#include "docshape/skin_engines.h"
#include "reckon/surface.h"

extern "C" {

// A new sheet body of a copy of the face (or of a surface over its box); the
// face stays as it is. Both options make the same copy. *sheet 0 and *status
// the kernel's code when none was made.
void k4355(const int* face, const int* option, const double* tolerance, int* sheet, int* status);

// Knits the sheets of the list (type 10003) within the tolerance into one
// body. *sheet: the first body made (0 when none); further bodies, sewn or
// left apart, go to a new list *further (0 when there are none) with their
// count. solid non-zero lets a closed result be a solid. The inputs are
// consumed. *status 0, or the kernel's code.
void knit_sheets(int list, double tolerance, int solid, int option, int* sheet, int* further, int* n_further,
                 int* unused, int* status);

// Breaks the B-surface (left as it is) into sheets where it is not tangent
// continuous within the tolerance. One piece is named as out->body; several
// go into the sheet list in parameter order, with their index (from 1) in
// the label list. Both lists are the caller's (type 10003). *status 0, or
// non-zero with nothing made.
void skin_break_bs_to_face(const BSURF_DATA* surface, int option_1, int option_2, SKIN_OUT* out, int sheets,
                           int labels, int version, double tolerance, int* status);

}  // extern "C"
