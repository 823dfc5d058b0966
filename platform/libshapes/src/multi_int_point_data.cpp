// Intersections of a string with a bound, kept with the one a trim used.
// They are the local minima of the distance from the string to the bound
// that lie within the tolerance: sampled along each curve, refined by
// golden-section steps.

#include "shapes/multi_int_point_data.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "foundry/error_kit.h"
#include "foundry/registration_kit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace ModlUtils {

// Both the attribute table and the class description below take this variable's address, and the
// factory passes its value to OM_create_object.
int MultiIntPointDataClassId = 0;
int& MultiIntPointData::ThisClassId = MultiIntPointDataClassId;
OM::AttributeId MultiIntPointData::intersectionsAttId, MultiIntPointData::chosenAttId,
    MultiIntPointData::helpPointAttId, MultiIntPointData::toleranceAttId;

OM::Object* MultiIntPointData::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) MultiIntPointData(type, context) : nullptr;
}

// The intersections are stored as one flat run of x, y, z values, so an array of length 6 means
// two points.
int MultiIntPointData::Count() const { return OM_vask_array_length(this, intersectionsAttId) / 3; }

// The range check also covers a chosen index of -1, so callers get false and an untouched point.
bool MultiIntPointData::AskIntersection(int i, double point[3]) const {
  if (i < 0 || i >= Count() || !point) return false;
  for (int k = 0; k < 3; ++k) point[k] = OM_ask_real_elem(this, intersectionsAttId, 3 * i + k);
  return true;
}

bool MultiIntPointData::AskIntersectionPoint(double point[3]) const { return AskIntersection(chosen, point); }

namespace {

// The intersection nearest to the point (the first on equal distance).
int Nearest(const MultiIntPointData* data, const double point[3]) {
  // With no intersections this still returns 0, which is no valid index, so both callers test
  // Count() first.
  int pick = 0;
  double best = HUGE_VAL;
  for (int i = 0; i < data->Count(); ++i) {
    double p[3];
    data->AskIntersection(i, p);
    const double d = Math::distance(p, point);
    if (d < best) best = d, pick = i;
  }
  return pick;
}

}  // namespace

// Carries the choice of an earlier result over to this one. With equal counts the index is kept,
// so choice 2 of 3 stays 2 of 3; with a different count the index means little, and the
// intersection nearest the earlier point is taken. Without an earlier choice, or with nothing
// found here, the stored choice stays as it is.
void MultiIntPointData::ResolveMultiplicity(const MultiIntPointData* previous) {
  double used[3];
  if (!previous || !previous->AskIntersectionPoint(used) || Count() == 0) return;
  OM_set_int(this, chosenAttId, Count() == previous->Count() ? previous->chosen : Nearest(this, used));
}

// With no help point or no intersections it returns before either attribute is written.
bool MultiIntPointData::EvaluateIntersectionPointUsingHelpPoint(const double help[3], double point[3]) {
  if (!help || Count() == 0) return false;
  OM_set_int(this, chosenAttId, Nearest(this, help));
  OM_set_logical(this, helpPointAttId, true);
  return AskIntersectionPoint(point);
}

namespace {

// Distance from a point to the bound, part units; false when it cannot be
// measured.
struct Bound {
  // The constructor classifies the entity once, and distance() then switches on kind for each
  // sample. Kind 0 means that no distance can be measured; the factory gives up on such a bound.
  tag_t tag = 0;
  int kind = 0;  // 1 point, 2 plane, 3 face, 4 curve
  double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  int face = 0;
  CurveRecord curve;

  explicit Bound(tag_t t) : tag(t) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(t, &type, &subtype);
    if (type == RM_type_point && ES_ask_coordinates_of_point(t, origin) == 0) {
      kind = 1;
    } else if ((type == RM_type_plane || type == RM_type_datum_plane) && ES_ask_plane_data(t, origin, normal) == 0) {
      // The plane distance is a plain dot product with the normal, so the normal must have unit
      // length; one that cannot be normalised leaves kind 0.
      kind = Math::unit(normal, 1e-10, normal) ? 2 : 0;
    } else if (type == RM_type_solid && subtype == 2) {
      face = static_cast<int>(ES_solid_ask_kernvex_tag(t));
      kind = face ? 3 : 0;
    } else {
      // Also reached by a point or plane whose data could not be read, since those tests are part
      // of the conditions above.
      curve.reset(evcrvu(t));
      kind = curve ? 4 : 0;
    }
  }
  bool distance(const double p[3], double* d) const {
    switch (kind) {
      case 1:
        *d = Math::distance(p, origin);
        return true;
      case 2: {
        // Distance to the unbounded plane, without sign: with origin z = 0 and normal (0, 0, 1), a
        // point at z = -3 gives 3. A crossing therefore shows up as a minimum of zero, not as a
        // change of sign.
        double offset[3];
        Math::difference(p, origin, offset);
        *d = std::fabs(Math::dot(offset, normal));
        return true;
      }
      case 3: {
        // The kernel works in its own units: pxsfac[0] converts the point on the way in, pxsfac[1]
        // the distance on the way out.
        const VX_VECTOR_s at{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]};
        VX_range_o_s options = VX_range_o_m;
        int result = 0;
        VX_range_1_r_s range{};
        if (Error::KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &result, &range); }) != 0 ||
            result != VX_range_result_found_c)
          return false;
        *d = range.distance * pxsfac[1];
        return true;
      }
      case 4: {
        double t = 0.0, q[3];
        if (EVC_ask_closest_point(curve.get(), p, 0, &t, q) != 0) return false;
        *d = Math::distance(p, q);
        return true;
      }
      default:
        return false;
    }
  }
};

// The local minima of one curve within the tolerance, in parameter order.
void CurveMinima(tag_t c, const Bound& bound, double tolerance, std::vector<double>* out) {
  const CurveRecord curve(evcrvu(c));
  double limits[2];
  if (!curve || EVC_ask_curve_limits(curve.get(), limits) != 0) return;
  // Distance at parameter t, leaving the curve point in p. A failed evaluation or measurement
  // yields HUGE_VAL, which loses against measured distances.
  auto f = [&](double t, double p[3]) {
    double e[6], d = HUGE_VAL;
    if (evcrve(curve.get(), 0, t, e) != 0) return d;
    Math::copy(e, p);
    return bound.distance(p, &d) ? d : HUGE_VAL;
  };
  // Few samples: each asks the kernel once for a face bound.
  constexpr int kSamples = 32;
  std::vector<double> t(kSamples + 1), d(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    double p[3];
    t[i] = limits[0] + (limits[1] - limits[0]) * i / kSamples;
    d[i] = f(t[i], p);
  }
  for (int i = 0; i <= kSamples; ++i) {
    // The uneven comparisons make a run of equal samples count once, at its last one: for 2, 1, 1,
    // 2 the first 1 fails on the right and the second passes. An end sample has just one neighbour
    // to beat.
    const bool left = i == 0 || d[i] <= d[i - 1], right = i == kSamples || d[i] < d[i + 1];
    // The HUGE_VAL test is needed because equal unmeasurable samples at the curve's end would pass
    // both comparisons.
    if (!left || !right || d[i] == HUGE_VAL) continue;
    double lo = t[i == 0 ? 0 : i - 1], hi = t[i == kSamples ? kSamples : i + 1];
    // Golden-section steps, one evaluation each.
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double p[3];
    // From 0 to 1 the probes are 0.382 and 0.618. If the left one wins, hi becomes 0.618 and the
    // old 0.382 is exactly the new right probe, so just 0.236 needs evaluating.
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double d1 = f(x1, p), d2 = f(x2, p);
    // Fifty steps shrink the bracket to about 4e-11 of its width.
    for (int it = 0; it < 50; ++it) {
      if (d1 <= d2) {
        // x2 must take over x1 and its distance before x1 is recomputed.
        hi = x2, x2 = x1, d2 = d1;
        x1 = hi - g * (hi - lo);
        d1 = f(x1, p);
      } else {
        lo = x1, x1 = x2, d1 = d2;
        x2 = lo + g * (hi - lo);
        d2 = f(x2, p);
      }
    }
    // This last call also sets p to the refined point, which the duplicate test and the push below
    // rely on.
    if (f(0.5 * (lo + hi), p) > tolerance) continue;
    bool seen = false;
    // The list is shared by all curves of the string, so a joint lying on the bound, found from
    // both curves, is kept once. Points within the tolerance of a kept one are dropped.
    for (size_t k = 0; k + 3 <= out->size(); k += 3) seen = seen || Math::distance(out->data() + k, p) <= tolerance;
    if (!seen)
      for (double x : p) out->push_back(x);
  }
}

}  // namespace

MultiIntPointData* MultiIntPointDataFactory::CreateMultiIntPointData(int count, const tag_t* curves, tag_t bound,
                                                                     bool has_help_point, double tolerance) {
  if (count < 1 || !curves || !bound) return nullptr;
  const Bound b(bound);
  if (b.kind == 0) return nullptr;
  std::vector<double> points;
  for (int i = 0; i < count; ++i)
    if (curves[i]) CurveMinima(curves[i], b, tolerance, &points);
  auto* made = static_cast<MultiIntPointData*>(OM_create_object(MultiIntPointDataClassId));
  if (!made) return nullptr;
  // Finding no intersection is not a failure: the object is still made, with Count() 0.
  OM_set_array_length(made, MultiIntPointData::intersectionsAttId, static_cast<int>(points.size()));
  for (size_t k = 0; k < points.size(); ++k)
    OM_set_real_elem(made, MultiIntPointData::intersectionsAttId, static_cast<int>(k), points[k]);
  // Nothing is chosen yet, so AskIntersectionPoint returns false until one of the choosing methods
  // has run.
  OM_set_int(made, MultiIntPointData::chosenAttId, -1);
  OM_set_logical(made, MultiIntPointData::helpPointAttId, has_help_point);
  OM_set_real(made, MultiIntPointData::toleranceAttId, tolerance);
  return made;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using M = MultiIntPointData;
int* const MC = &MultiIntPointDataClassId;
constexpr auto Att = &OM::MemberAttribute;
// The offsets tie each attribute to its member: chosen is written through its attribute id but
// read directly as a member.
const OM::ClassAttributeStruct kAttributes[] = {
    Att(MC, &M::intersectionsAttId, "intersections", 951, offsetof(M, intersections), OM::AttFlagVariable,
        OM::AttTypeDouble, OM::AttCountVariable),
    Att(MC, &M::chosenAttId, "chosen", 952, offsetof(M, chosen), 0, OM::AttTypeInt, 0),
    Att(MC, &M::helpPointAttId, "help_point", 953, offsetof(M, helpPoint), 0, OM::AttTypeLogical, 0),
    Att(MC, &M::toleranceAttId, "tolerance", 954, offsetof(M, tolerance), 0, OM::AttTypeDouble, 0),
};
#pragma GCC diagnostic pop

const char* const kSchemaNames[] = {"SHAPES", "Vorn::SHAPES"};

struct Registration {
  OM::ClassRegistrant* registrant = nullptr;
  Registration() {
    const OM::PlatformClass c{"Vorn::ModlUtils::MultiIntPointData", &MultiIntPointDataClassId, 950,
                              OM::ClassFlagSubObject, sizeof kAttributes / sizeof kAttributes[0], kAttributes,
                              "Vorn::OM::SubObject", M::Create, M::Size};
    registrant = OM::BuildRegistrant(c, kSchemaNames, 1);
  }
  ~Registration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};

// Must stay below the tables, as its constructor reads them during static initialisation, which
// runs in order of definition within a file.
Registration g_registration;

}  // namespace

}  // namespace ModlUtils
}  // namespace Vorn
