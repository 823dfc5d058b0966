#pragma once
// Smart splines that lie on faces (type 9 entities), of two kinds of
// definition:
//
// - BCURVE_cos_parms (the older kind): the spline through points on one
//   face (points on the surface, normalised u and v of the face), the face
//   held in the definition; with rebuild options the fitted spline is
//   rebuilt at most of that degree and segment count within the modelling
//   distance tolerance (the rebuild's status is the process's last one);
// - Vorn::ModlCurve::CurveOnSurfaceParms (the current kind): a planar
//   source curve developed onto the faces of a face collector keeping the
//   lengths along the surfaces' iso curves (BSRF_map_cv_on_sf), the
//   development starting at a normalised (u, v) of the first face; where
//   the curve reaches the edge of a face it goes on onto the collector's
//   face across that edge, crossing it as the two faces unfolded about
//   their edge would take it. The faces of the curve are the collector's. Its evaluation records three results:
//   whether it computed, whether the curve meets the tolerance and how many
//   results it made (1 within tolerance, or 1 with a coarser fit when only
//   that met it; 0 when nothing was made). A development that does not
//   compute or has no result keeps the curve's previous geometry.
//
// Collectors are the sections library's: it lends this library the inputs
// of a collector (CURVE_set_collector_inputs_service); without it a
// collector has no faces.

#include "foundry/om.h"
#include "foundry/types.h"
#include "reckon/cos_rebuild.h"

namespace Vorn {

extern int BCURVE_cos_parmsClassId;

class BCURVE_cos_parms : public OM::SubObject {
 public:
  static int &ThisClassId;
  static const char *ThisClassName() { return "Vorn::BCURVE_cos_parms"; }
  static OM::AttributeId faceAttId, pointsAttId, rebuildAttId;

  tag_t Face() const { return face; }
  int PointCount() const;
  tag_t Point(int index) const;
  // The refit data (a BC_rebuild_cos_refit_s of reckon/cos_rebuild.h): the
  // rebuild options; null when the definition holds none.
  const void *RefitData() const { return rebuild.max_degree > 0 ? &rebuild : nullptr; }

  static OM::Object *Create(void *memory, int type, void *context);
  static size_t Size(void *) { return sizeof(BCURVE_cos_parms); }

  tag_t face = 0;
  OM::TagVla *points = nullptr;
  BC_rebuild_cos_refit_s rebuild = {0, 0};

 protected:
  BCURVE_cos_parms(int memoryType, void *context) : SubObject(memoryType, context) {}
};

namespace ModlCurve {

extern int CurveOnSurfaceParmsClassId;

class CurveOnSurfaceParms : public OM::SubObject {
 public:
  static int &ThisClassId;
  static const char *ThisClassName() { return "Vorn::ModlCurve::CurveOnSurfaceParms"; }
  static OM::AttributeId collectorAttId, sourceAttId, startAttId, orientationAttId, optionAttId, toleranceAttId,
      versionAttId, computedAttId, withinToleranceAttId, resultCountAttId;

  tag_t GetFaceCollector() const { return collector; }
  tag_t GetSourceCurve() const { return source; }
  // The three results of the last evaluation.
  bool HasComputed() const { return computed != 0; }
  bool IsWithinTolerance() const { return withinTolerance != 0; }
  int GetResultCount() const { return resultCount; }

  static OM::Object *Create(void *memory, int type, void *context);
  static size_t Size(void *) { return sizeof(CurveOnSurfaceParms); }

  tag_t collector = 0;
  tag_t source = 0;
  double start[2] = {0.0, 0.0};  // normalised (u, v) of the first face
  int orientation[2] = {1, 2};
  int option = 1;
  double tolerance = 0.0;  // part units; 0: the development's default
  int version = 80;
  logical computed = 0;
  logical withinTolerance = 0;
  int resultCount = 0;

 protected:
  CurveOnSurfaceParms(int memoryType, void *context) : SubObject(memoryType, context) {}
};

}  // namespace ModlCurve
}  // namespace Vorn

extern "C" {

enum CURVE_on_surface_error_e {
  CURVE_COS_ERR_bad_input = 1600060,  // a face, collector, point or source curve of the wrong kind
  CURVE_COS_ERR_no_curve = 1600061,   // the definition gives no curve now
};

// The inputs (face references, face entities, bodies) of a collector, as
// the sections library answers them; the array is the caller's (SM_free).
typedef int (*CURVE_collector_inputs_fn_t)(tag_t collector, int *count, tag_t **inputs);
void CURVE_set_collector_inputs_service(CURVE_collector_inputs_fn_t service);
// The collector's inputs; 0 and null without the service or for 0.
int CURVE_ask_collector_inputs(tag_t collector, int *count, tag_t **inputs);

// The older kind: a smart spline through count (two or more) points on the
// face (a face reference or solid face entity), in the part of owner.
// Returns its tag; 0 (nothing made) for bad inputs or when no curve results.
tag_t BCURVE_create_cos(tag_t owner, int update_option, tag_t face, int count, const tag_t *points);
// Sets the rebuild options of an older-kind curve (a degree below 1 takes
// them away) and evaluates it again. Codes: 0; CURVE_COS_ERR_bad_input for
// a curve of another kind or a degree above 9 or segments below 1; the
// evaluation's code (the definition stays as it was).
int BCURVE_set_cos_rebuild(tag_t curve, int max_degree, int max_segments);

// How a planar curve is developed onto the first face of a collector.
typedef struct CURVE_development_s {
  double start[2];     // normalised (u, v) of the face the development starts at
  int orientation[2];  // +1 or -1, +2 or -2: the sense of u (v) against the
                       // plane's x (y)
  int option;          // 2: v first; 3, 4: the mean of both orders; otherwise u first
  double tolerance;    // part units; 0 or less: the default
  int version;         // 1, 2 or 80
} CURVE_development_s;

// The current kind: a smart spline developing the source curve (a planar
// curve in a plane parallel to xy; its start point maps onto the start of
// the face) onto the collector's first face, in the part of owner. Returns
// its tag; 0 (nothing made) for bad inputs or a development that does not
// compute.
tag_t CURVE_create_on_surface(tag_t owner, int update_option, tag_t collector, tag_t source,
                              const CURVE_development_s *development);

}  // extern "C"
