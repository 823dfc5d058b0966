#pragma once
// The offset-in-face engine: curves lying in the faces of a sheet, offset
// along the faces by a distance measured one of five ways, on one side of
// the curves. Kernel units; angles in degrees.

#include "curvefab/aocs.h"
#include "curvefab/diagnostics.h"
#include "foundry/memory.h"

extern "C" {

// Codes of the engine (3605100 - 3605199).
enum OCF_engine_error_e {
  OCF_ENGINE_ERR_bad_input = 3605101,     // no curves, a dead tag, a negative offset
  OCF_ENGINE_ERR_no_offset = 3605102,     // no sample could be offset inside the faces
  OCF_ENGINE_ERR_not_on_faces = 3605103,  // a curve point lies on no face of the sheet
  OCF_ENGINE_ERR_fit_failed = 3605104,    // the offset points could not be fitted
  OCF_ENGINE_ERR_kernel = 3605105,        // a kernel call failed
  OCF_ENGINE_ERR_open_loop = 3605106,     // the offsets of a closed string do not close into a loop
  OCF_ENGINE_DIAG_truncated = 3605110,    // diagnostic: offsets stopped at a face boundary
};

// The faces an output curve lies on.
typedef struct OCF_face_array_s {
  int count;
  int* faces;  // SM_alloc'd
} OCF_face_array_s;

// The engine's per-curve face arrays (n of them, SM_alloc'd like each one's
// faces), freed at scope exit.
struct OCF_FaceArrays {
  OCF_face_array_s* faces = nullptr;
  int n = 0;
  OCF_FaceArrays(OCF_face_array_s* f, int count) : faces(f), n(count) {}
  OCF_FaceArrays(const OCF_FaceArrays&) = delete;
  OCF_FaceArrays& operator=(const OCF_FaceArrays&) = delete;
  ~OCF_FaceArrays() {
    for (int i = 0; faces && i < n; ++i) SM_free(faces[i].faces);
    SM_free(faces);
  }
};

// Offsets of the n curves (in string order) by the offset, to side +1
// (normal x tangent, side_flag 0) or -1 (side_flag 1). spcurves and faces:
// per curve its SP-curve (may be 0) and the face it lies on (0: the nearest
// face of the sheet). restrict_to_side: the offsets stay in each curve's own
// face. offset_method: csf::AOCSOffsetMethod. trim: consecutive offsets that
// cross are cut at the crossing; extend: offsets that do not meet at a
// corner of the string are extended to a common corner. Out: per output
// curve its kernel curve, its source (one of the input curves), its faces,
// and per output curve the joint to the next (the last: none). options may
// be null (defaults), transitions and diagnostics may be null. Every array
// is SM_alloc'd and the caller's.
int OCF_CreateOffsetCurvesOnFace(int sheet, int n_curves, const int* curves, const int* spcurves, const int* faces,
                                 int n_offsets, double offset, int side_flag, int restrict_to_side, int offset_method,
                                 int trim, int extend, int spanning, int quintic, double distance_tolerance,
                                 double angle_tolerance, int legacy_a, int legacy_b, int* n_out, int** out_curves,
                                 int** out_sources, OCF_face_array_s** out_faces, csf::TransitionType** transitions,
                                 const csf::AOCSOptions* options, csf::DiagnosticData* diagnostics);

// OCF_CreateOffsetCurvesOnFace held to the faces given per curve (none may
// be 0, each a face of the body), on a body of any kind: the marches start,
// run and end in those faces only, never crossing into the body's other
// faces (where a sheet of those faces alone would end them too).
int OCF_CreateOffsetCurvesInFaces(int body, int n_curves, const int* curves, const int* faces, double offset,
                                  int side_flag, int restrict_to_side, int offset_method, int trim, int extend,
                                  double distance_tolerance, int* n_out, int** out_curves, int** out_sources,
                                  OCF_face_array_s** out_faces, csf::TransitionType** transitions,
                                  const csf::AOCSOptions* options, csf::DiagnosticData* diagnostics);

// The offset of one point of a curve along the face: the foot on the curve
// of the point given (in), else the SP-curve's point at parameter t; point
// out: the offset point; direction: the offset direction there (unit, in the
// face). A curve whose tangent there leaves the face's tangent plane by more
// than the angle tolerance (degrees, above 0) does not run in the face:
// OCF_ENGINE_ERR_not_on_faces.
int OCF_CreateOffsetPointOnQuilt(int sheet, int curve, int spcurve, double t, int face, double offset, int side_flag,
                                 int reserved, int offset_method, double distance_tolerance, double angle_tolerance,
                                 double point[3], double direction[3], const csf::AOCSOptions* options);
}
