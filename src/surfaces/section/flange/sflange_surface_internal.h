#pragma once
// What the flange's radius surface, tube and sections share: the fit
// version guard, the spine, the shared curves and their replacement, law
// boxes and B-curve points.

#include "foundry/errors.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_fit.h"
#include "surfaces/section/flange/sflange_sections.h"
#include "numerics/scale.h"

namespace sflange_surface {


namespace M = Vorn::Math;

using Vorn::Error::KernelCode;

constexpr double kRadians = Vorn::Math::kRadiansPerDegree;

using BSurfRecord = Vorn::Owned<BSURF_DATA, ev4350>;

// The evaluator's curve-fit version raised to the record's algorithm
// version for a computation; the guard sets it back on every way out.
struct FitVersion {
  Vorn::CurveFitVersionGuard saved;
  explicit FitVersion(int version) {
    if (version > 40) saved.RaiseTo(version);
  }
};

// A spine that may be the record's (borrowed) or the caller's.
struct Spine {
  OZ_CURVE_struct_s* curve = nullptr;
  int owned = 0;
  ~Spine() { reset(); }
  void reset() {
    if (owned) evcrvf(curve);
    curve = nullptr;
    owned = 0;
  }
};

// Curve records sharing B-curves of the record, with their closed flags
// cleared; the records alone are freed.
struct Shared {
  OZ_CURVE_struct_s* curves[4] = {};
  int count = 0;
  ~Shared() {
    for (OZ_CURVE_struct_s* c : curves) ev0951(c);
  }
  void add(BCURVE_DATA* bc) {
    OZ_CURVE_struct_s* c = ev09p1(bc);
    if (c) c->flag = 0;
    curves[count++] = c;
  }
};

void Replace(BCURVE_DATA** slot, BCURVE_DATA* value);

void ReplaceCurve(OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* value);

// The flange code of a section-surface maker's status; -2 is kept only for
// the flange's own sweep.
int SweepCode(int status, bool update);

bool Limits(const OZ_CURVE_struct_s* c, double l[2]);

bool At(const OZ_CURVE_struct_s* c, double t, double p[3]);

bool BcAt(const BCURVE_DATA* c, double t, double* out, int derivatives = 0);

double BcStart(const BCURVE_DATA* c);

double BcEnd(const BCURVE_DATA* c);

// The bounds of the law's values; false without a law or when it is refused.
bool LawBox(int law, double box[2]);

// The faces of the base sheet into base_faces; false when they cannot be listed.
bool BaseFacesOfSheet(SFLANGE_data_t* d);

// The fields a pass of the radius surface changes, put back on every way out.
struct PassFields {
  SFLANGE_data_t* d;
  int ref_dir, flip_dir, flip_side;
  double length;
  explicit PassFields(SFLANGE_data_t* data)
      : d(data), ref_dir(data->ref_dir), flip_dir(data->flip_dir), flip_side(data->flip_side),
        length(data->length) {}
  void restore() const {
    d->ref_dir = ref_dir;
    d->flip_dir = flip_dir;
    d->flip_side = flip_side;
    d->length = length;
  }
};

// The start curve of the radius surface: beside a parent with four section
// curves the parent-side curve over the swept range, else the fitted arc
// centres. 0 or a code.
int RadiusCentres(SFLANGE_data_t* d, const BSURF_DATA* bs);

// The unit end tangent of the middle section of the surface.
void FlangeDirection(SFLANGE_data_t* d, const BSURF_DATA* bs);

}  // namespace sflange_surface
