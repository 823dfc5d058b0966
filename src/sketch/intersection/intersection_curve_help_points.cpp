// The sketch intersection curve's help points: where the constraints on the
// previous curves sit, for the loop choice; and the path of a sketch on a
// path (its parameters, its coordinate-system evaluator).

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "datums/datum_on_path.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "drafter/cs2.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "reckon/entity.h"
#include "sketch/intersection/intersection_curve_internal.h"
#include "sketch/sketch_intersection_multiplicity.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/Sketch/IntersectionCurveParms.h"
#include "vorn/Sketch/IntersectionCurveServices.h"

namespace Vorn {
namespace Sketch {

using intersection_curve::ParmsOf;

namespace intersection_curve {

// Collects the places where constraints hold the curves the feature made earlier, so that the loop
// choice can look for a new curve near them. The old curves come from the feature's track labels,
// and each is split into constraints on its end vertices and the others. GetHelpPoints turns these
// into flat lists, while UpdateHelperData files the others by constraint and path parameter for
// the multiplicity helper. The remaining methods answer where the sketch sits on its path and
// supply the evaluator for that path. An evaluator built here is also entered in this shared map
// under the services object that built it.
std::map<const OM::Object*, OM::Object*>& MadeEvaluators() {
  static std::map<const OM::Object*, OM::Object*> made;
  return made;
}

}  // namespace intersection_curve

namespace {

// A constraint's help type (0 none, 1 the first point, 2 the second, 3 both)
// and its two points; false when it keeps no help data.
bool HelpOf(tag_t con, int* type, double points[6]) {
  int has = 0, hasParameter = 0;
  double parameters[2];
  // On failure the caller's type stays unset, so callers must look at the result before they use
  // it.
  if (CS2_ask_help_data(con, &has, points, &hasParameter, parameters) != 0) return false;
  *type = has;
  return true;
}

// Position of the point geometry among the constraint's geometry: the first
// or the last one (0 when none).
bool PointGeometry(tag_t con, bool last, double xyz[3]) {
  int n = 0;
  PoolArray<tag_t> geoms;
  if (CS2_ask_assoc_geom(con, &n, geoms.out()) != 0) return false;
  bool found = false;
  // With last false the loop stops at the first point read. With last true it runs through all
  // geometry and each later point overwrites xyz, while found keeps an earlier success if a later
  // read fails.
  for (int i = 0; i < n && (last || !found); ++i) {
    const int type = RM_ask_entity_type(geoms[i]);
    if (type != RM_type_constraint_geometry && type != RM_type_point) continue;
    found = ES_ask_coordinates_of_point(geoms[i], xyz) == 0 || found;
  }
  return found;
}

// An empty result with cs 0 means that the curve has no parent sketch or that the sketch has no
// constraint system.
struct CurveConstraints {
  tag_t cs = 0;
  std::vector<std::pair<int, Math::Point3>> vertices;  // kind (0 start, 1 end) and position
  std::vector<tag_t> rest;                            // constraints of the curve not on an end vertex
};

// The constraints of a sketch curve: those of an open curve's end vertices
// first (with the vertex), then the curve's own others.
CurveConstraints ConstraintsOf(tag_t curve, double tolerance) {
  CurveConstraints out;
  const tag_t sketch = curve ? SKET_ask_parent_sketch(curve) : NULL_TAG;
  if (!sketch || !(out.cs = SKET_ask_cs_of_sketch(sketch))) return out;
  CS2_activate_cs(out.cs);
  std::set<tag_t> used;
  double s[3], e[3];
  if (em20(curve, s, e) == 0) {
    auto d2 = [](const double* a, const double* b) {
      return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    };
    const double t2 = tolerance * tolerance;
    // Ends within tolerance of each other count as a closed curve, which has no end vertices to
    // report. With a tolerance of 0.01, t2 is 0.0001, and ends 0.005 apart give 0.000025, so the
    // block is skipped.
    if (d2(s, e) > t2) {
      int n = 0;
      PoolArray<tag_t> vertices;
      CS2_ask_assoc_vertex(curve, &n, vertices.out());
      for (int i = 0; i < n; ++i) {
        double v[3];
        if (CS2__ask_coords_of_vertex(vertices[i], v) != 0) continue;
        // The start is tested first. A vertex at neither end gets -1 and is skipped, and its
        // constraints are not marked as used.
        const int kind = d2(v, s) <= t2 ? 0 : d2(v, e) <= t2 ? 1 : -1;
        if (kind < 0) continue;
        int k = 0;
        PoolArray<tag_t> cons;
        CS2__ask_assoc_con_of_geom(out.cs, vertices[i], 0, 1, &k, cons.out());
        if (k == 0) continue;
        out.vertices.push_back({kind, Math::Point3{v[0], v[1], v[2]}});
        // Constraints already represented by an end vertex are remembered here, so the curve's own
        // query below does not list them a second time in rest.
        for (int j = 0; j < k; ++j) used.insert(cons[j]);
      }
    }
  }
  int k = 0;
  PoolArray<tag_t> cons;
  CS2__ask_assoc_con_of_geom(out.cs, curve, 0, 1, &k, cons.out());
  for (int j = 0; j < k; ++j)
    if (!used.count(cons[j])) out.rest.push_back(cons[j]);
  return out;
}

std::vector<tag_t> OldCurves(IntersectionCurveServices* s) {
  std::vector<tag_t> out;
  // A curve that no longer belongs to a sketch has no constraints to offer and is dropped with the
  // empty labels.
  for (tag_t c : intersection_curve::OutputCurves(s->GetOldTracksFromFeature()))
    if (c && SKET_ask_parent_sketch(c)) out.push_back(c);
  return out;
}

}  // namespace

// Appends to both lists without clearing them. Kinds 0 and 1 are the start and end vertices, and 2
// marks a point from a constraint's help data.
void IntersectionCurveServices::GetHelpPoints(std::vector<Math::Point3>& points, std::vector<int>& kinds) {
  for (tag_t curve : OldCurves(this)) {
    const CurveConstraints c = ConstraintsOf(curve, m_distTolerance);
    for (const auto& [kind, p] : c.vertices) points.push_back(p), kinds.push_back(kind);
    for (tag_t con : c.rest) {
      int type = 0;
      double help[6];
      const bool helped = HelpOf(con, &type, help);
      if (CS2_adnode(con)) {
        if (!helped || type == 0) {
          double xyz[3];
          if (PointGeometry(con, false, xyz)) points.push_back({xyz[0], xyz[1], xyz[2]});
          continue;
        }
        kinds.push_back(2);
        if (type == 1 || type == 3) points.push_back({help[0], help[1], help[2]});
        if (type == 2 || type == 3) points.push_back({help[3], help[4], help[5]});
      } else if (helped) {
        // The type is read as two bits, so type 3 passes both tests and adds two points, each with
        // its own kind.
        if (type & 1) points.push_back({help[0], help[1], help[2]}), kinds.push_back(2);
        if (type & 2) points.push_back({help[3], help[4], help[5]}), kinds.push_back(2);
      }
    }
  }
}

void IntersectionCurveServices::UpdateHelperData(HelpPointData& data, double parameter) {
  for (tag_t curve : OldCurves(this)) {
    for (tag_t con : ConstraintsOf(curve, m_distTolerance).rest) {
      // Must be read before data[con] below, because that access creates the entry and would make
      // each constraint look known.
      const bool known = data.count(con) != 0;
      int type = 0;
      double help[6], xyz[3];
      Math::Point3 p;
      if (!HelpOf(con, &type, help)) type = 0;
      if (type == 0) {
        if (!PointGeometry(con, !known, xyz)) continue;
        p = {xyz[0], xyz[1], xyz[2]};
      } else if (type == 1) {
        p = {help[0], help[1], help[2]};
      } else {
        p = {help[3], help[4], help[5]};
      }
      // Reached only with a position in p, so no constraint gets an empty map. The helper relies
      // on this when it reads the first point of an entry without a check.
      std::map<double, Math::Point3>& at = data[con];
      // The first point stored for a parameter stays; a constraint met again through another old
      // curve does not replace it.
      if (!at.count(parameter)) at[parameter] = p;
    }
  }
}

// The helper calls back into UpdateHelperData with its own map, so the points end up in the helper
// and not in this object. Without a helper nothing happens.
void IntersectionCurveServices::UpdateHelpers(double parameter) {
  if (auto* helper = static_cast<IntersectionCurveMultiplicityHelper*>(m_multiplicityHelper))
    helper->UpdateHelpDataAtParameter(parameter);
}

// The mapping and the helper may rest on the services attached before, so both are dropped. Until
// a new helper is set, UpdateHelpers does nothing.
void IntersectionCurveServices::AttachDOPServices(DOP_services* services) {
  OM::SetReferencedObject(this, m_theDopServicesAttId, services);
  delete static_cast<PGS::RobustQuiltMapping*>(m_rqmCPP);
  delete static_cast<IntersectionCurveMultiplicityHelper*>(m_multiplicityHelper);
  m_rqmCPP = m_multiplicityHelper = nullptr;
}

double IntersectionCurveServices::GetParameterAtOldLocation() {
  IntersectionCurveParms* p = ParmsOf(AskFeatureRecord());
  // p is dereferenced right after this check, so the method relies on ERROR_internal not
  // returning.
  if (!p) ERROR_internal(__FILE__, __LINE__, "This method cannot find plane for master loop when there is no frec");
  return p->GetParameterAtOldLocation();
}

double IntersectionCurveServices::GetParameterAtInitialLocation() {
  IntersectionCurveParms* p = ParmsOf(AskFeatureRecord());
  if (!p) ERROR_internal(__FILE__, __LINE__, "This method cannot find plane for master loop when there is no frec");
  return p->GetParameterAtInitialLocation();
}

// Sources are tried in order: the attached datum services, the evaluator kept from an earlier
// call, then a new one built from the sketch's path datum. Null means there is no owning sketch,
// it is not on a path, or its datum has no usable parameters.
PDATUM_csys_evaluator* IntersectionCurveServices::GetCoordinateSystemEvaluator() {
  if (auto* dop = OM::ObjectAs<DOP_services>(m_theDopServices)) return dop->ask_evaluator();
  if (auto* kept = OM::ObjectAs<PDATUM_csys_evaluator>(m_csysEvaluator)) return kept;
  const tag_t sketch = AskOwningSketch();
  if (!sketch || !SKET_is_sop(sketch)) return nullptr;
  FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(sketch, &dop, nullptr);
  auto* parms = dop ? OM::ObjectAs<DOP_parms>(FREC_ask_parms(dop)) : nullptr;
  if (!parms) return nullptr;
  PDATUM_csys_evaluator* e = DOP_create_csys_evaluator(parms->ask_path(), parms->ask_orientation());
  OM_set_pointer(this, m_csysEvaluatorAttId, e);
  // Marks the evaluator as made by this object, which the pointer attribute alone cannot tell. The
  // key is a bare address, so the entry has meaning only while the services object lives.
  intersection_curve::MadeEvaluators()[this] = e;
  return e;
}

}  // namespace Sketch
}  // namespace Vorn
