// Private to the multi-patch law extension: its working record, owners and steps.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_utils_conversions.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "curve_samples/optcrv_utils_normals.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "curves/fit/tq_curve_factory.h"
#include "docshape/refit.h"
#include "docutil/ruled_sheet.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_extension.h"
#include "reckon/procedural_approx.h"
#include "reckon/spine_limits.h"
#include "sheets/asc/asc.h"
#include "shapes/dirr.h"
#include "splinework/fit.h"
#include "splinework/law_extension_curve.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_data.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "surfaces/section/flange/sflange_body.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

// The working record of one multi-patch computation.
struct SECSRF_law_ext_data_t {
  EVM_surf_law_extension_s ext{};
  int face_count = 0;
  int continuity = 0;
  int symmetric = 0;
  int bcurve_count = 0;
  BCURVE_DATA** bcurves = nullptr;  // the first profile's, borrowed
  int family = 2;
  int method = 10;
  int version = 0;
  REBUILD_data_s* refit = nullptr;  // borrowed
  double distance_tolerance = 0.0;
  double angle_tolerance = 0.0;
  // Joints never smoothed, and per piece the ratio of its first control leg
  // to the previous piece's last (NaN when that leg has no length).
  std::vector<double> fixed_joints;
  std::vector<double> joint_ratios;
};

namespace secsrf_lx2 {

constexpr int kCannotPrepare = 800025;
constexpr int kNoSample = 670952;
constexpr int kShortMapped = 670368;
constexpr int kFarDirection = 670156;
constexpr int kFaces = 690034;
constexpr double kNoRatio = std::numeric_limits<double>::quiet_NaN();

using secsrf::Curve;

// Every curve of a list, freed at scope exit.
struct Curves {
  std::vector<OZ_CURVE_struct_s*> list;
  Curves() = default;
  Curves(const Curves&) = delete;
  Curves& operator=(const Curves&) = delete;
  ~Curves() { clear(); }
  void clear() {
    for (OZ_CURVE_struct_s* c : list) evcrvf(c);
    list.clear();
  }
};

struct BCurve {
  BCURVE_DATA* data = nullptr;
  BCurve() = default;
  explicit BCurve(BCURVE_DATA* d) : data(d) {}
  BCurve(const BCurve&) = delete;
  BCurve& operator=(const BCurve&) = delete;
  ~BCurve() { ev0952(data); }
  void reset(BCURVE_DATA* d) {
    ev0952(data);
    data = d;
  }
  BCURVE_DATA* release() {
    BCURVE_DATA* d = data;
    data = nullptr;
    return d;
  }
};

// The prepared base: the pieces between the breaks with their knots.
struct Base {
  Curve curve;           // the prepared base curve
  Curves pieces;         // its pieces, in order
  std::vector<double> breaks;
  std::vector<double> knots;  // prescribed to a single piece without breaks
  bool partial_knot = false;
  bool closed = false;
  curvsamp_s* sample = nullptr;
  Curve own_spine;
  ~Base() { OPTCRV_curvsamp_free(sample, 0); }
};

struct Patches {
  std::vector<BSURF_DATA*> list;
  Patches() = default;
  Patches(const Patches&) = delete;
  Patches& operator=(const Patches&) = delete;
  ~Patches() {
    for (BSURF_DATA* p : list) ev4350(p);
  }
};

bool Mode3(const REBUILD_data_s* r);
// B-curve data of a record, or null.
BCURVE_DATA* DataOf(const OZ_CURVE_struct_s* c);
void Pole(const BCURVE_DATA* c, int i, double out[3]);
void SetPole(BCURVE_DATA* c, int i, const double p[3]);
// The first (end 0) or last control leg, pointing along the curve.
void Leg(const BCURVE_DATA* c, int end, double out[3]);
// Knots of multiplicity m or more strictly inside the curve's range.
std::vector<double> KnotsOfMultiplicity(const BCURVE_DATA* c, int low, int high);
double Length(const OZ_CURVE_struct_s* c, double a, double b);
bool Range(const OZ_CURVE_struct_s* c, double limits[2]);
// The curve reversed as a B-curve record, or null.
OZ_CURVE_struct_s* Reversed(const OZ_CURVE_struct_s* c);
// The part of a curve the spine mapping covers; 0 and the curve range mapped.
int MapOnSpine(SECSRF_law_ext_data_t* le, OZ_CURVE_struct_s* curve, curvsamp_s* sample, double mapped[2]);
OZ_CURVE_struct_s* TrimTo(OZ_CURVE_struct_s* curve, const double range[2], double t);
// The base preparation: 0, 800025, or the code of the spine's sample,
// limits or mapping.
int PrepareBase(SECSRF_law_ext_data_t* le, Base& b);
// Rotates v about the unit axis by the angle (radians).
void Rotate(const double v[3], const double axis[3], double angle, double out[3]);
// The constant-angle test and the far-side direction, once per extension.
void FarDirection(SECSRF_law_ext_data_t* le, const OZ_CURVE_struct_s* base);
// A side curve of the piece: the approximation of the extension's far (or
// near) side. *warning when its knots are not the prescribed ones.
BCURVE_DATA* SideCurve(SECSRF_law_ext_data_t* le, const Base& b, const OZ_CURVE_struct_s* piece,
                       std::vector<double> knots, int option, bool* warning);
// Both curves' start taken to their midpoint on a common tangent, the legs
// next to it set to the piece's joint ratio (each moved by less than 15
// percent).
void SmoothJoint(const BCURVE_DATA* prev_row, BCURVE_DATA* cur, double ratio, double tolerance);
bool Linear(const BCURVE_DATA* c);
// The corner patch from one far-side end to the next, degenerate at the apex.
BSURF_DATA* CornerPatch(const double p0[3], const double leg0[3], const double p1[3], const double leg1[3],
                        const double apex[3]);
// The patch refitted to the rebuild data as the single-surface extension is;
// below version 63 a missed tolerance is status 100 or 101.
int RefitPatch(SECSRF_law_ext_data_t* le, BSURF_DATA** patch);
int BuildPatches(SECSRF_law_ext_data_t* le, Base& b, Patches& patches);

}  // namespace secsrf_lx2
