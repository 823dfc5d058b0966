#pragma once
// Sheets from B-surface data, a bounded plane for a planar B-surface, a
// debug export of B-surface data, the sewing of sheets and the first face
// of a body.
#include "brenfold_export.h"
#include "reckon/surface.h"
extern "C" {
// The kernel sheet of the data over the surface's whole parameter box;
// with units 'p' the poles are kernel units and are first scaled to part
// units in place. Returns 0, or 1 after a reported failure (*sheet 0;
// 670156 "The call to pxbss1 failed.").
BRENFOLD_API int OPTCRV_convert_tq_bsurf_data_to_kv_sheet(char units, BSURF_DATA* data, int* sheet);
// The data written as a debug body (prefix, suffix may be null; number -1
// for none).
BRENFOLD_API void OPTCRV_export_tq_bsurf_data(const char* prefix, const char* suffix, int number, BSURF_DATA* data);
// A bounded planar sheet covering every pole of a planar B-surface, in the
// plane of its first pole and the chords along its first row and first
// column. Returns 0, or 1 after a reported failure.
BRENFOLD_API int OPTCRV_convert_planar_b_surf_to_bounded_plane(const BSURF_DATA* data, int* sheet);
// Sews the sheets (zero and repeated tags dropped; all consumed, entries
// zeroed) within the gap (part units), then each of steps incremental gaps
// (steps of at least 2). *body the one sewn body; *failed 1 when the kernel
// failed, more than one body or an unsewn input remains, or nothing was
// sewn; the input sheets are then deleted and *body is 0.
BRENFOLD_API void OPTCRV_sew_array_of_sheets(int n, int* sheets, double gap, int steps, int* body, int* failed);
// The first face of the body, 0 for none.
BRENFOLD_API int OPTCRV_ask_first_face_of_body(int body);
}  // extern "C"
