// Smart splines on faces: through points on one face, and a planar curve
// developed onto the faces of a collector.

#include "shapes/curve_on_surface.h"

#include <cstddef>
#include <vector>

#include "curve_internal.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "numerics/scale.h"
#include "point_internal.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/map_on_surface.h"
#include "reckon/rebuild.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/point.h"

namespace Vorn {

// Builds smart splines of two kinds, one fitted through points tied to a face and one a planar
// curve developed onto a collector's faces. The creators at the end check their input, fill a
// definition object and pass it to CosNewSmartSpline, which attaches it to a new spline and
// evaluates it once. Each evaluator reads its definition, computes a B-curve and stores it through
// CosWriteSpline. The static registration object must have run first, since creation needs the
// class ids and the evaluators are found through their registered classes.
int BCURVE_cos_parmsClassId = 0;
// The member is a reference to the plain integer above, so both names show the same id once
// registration has given the class one.
int &BCURVE_cos_parms::ThisClassId = BCURVE_cos_parmsClassId;
// These ids are reached by address through the kThrough table, and the setters and array queries
// in this source name their attribute by them.
OM::AttributeId BCURVE_cos_parms::faceAttId, BCURVE_cos_parms::pointsAttId, BCURVE_cos_parms::rebuildAttId;

// Constructs in the memory it is given and allocates nothing itself; null memory gives null
// instead of a constructor call.
OM::Object *BCURVE_cos_parms::Create(void *memory, int type, void *context) {
  return memory ? new (memory) BCURVE_cos_parms(type, context) : nullptr;
}
int BCURVE_cos_parms::PointCount() const { return OM_vask_array_length(this, pointsAttId); }
tag_t BCURVE_cos_parms::Point(int i) const { return OM_ask_tag_elem(this, pointsAttId, i); }

namespace ModlCurve {

int CurveOnSurfaceParmsClassId = 0;
int &CurveOnSurfaceParms::ThisClassId = CurveOnSurfaceParmsClassId;
OM::AttributeId CurveOnSurfaceParms::collectorAttId, CurveOnSurfaceParms::sourceAttId, CurveOnSurfaceParms::startAttId,
    CurveOnSurfaceParms::orientationAttId, CurveOnSurfaceParms::optionAttId, CurveOnSurfaceParms::toleranceAttId,
    CurveOnSurfaceParms::versionAttId, CurveOnSurfaceParms::computedAttId, CurveOnSurfaceParms::withinToleranceAttId,
    CurveOnSurfaceParms::resultCountAttId;

OM::Object *CurveOnSurfaceParms::Create(void *memory, int type, void *context) {
  return memory ? new (memory) CurveOnSurfaceParms(type, context) : nullptr;
}

}  // namespace ModlCurve

using ModlCurve::CurveOnSurfaceParms;
using CosSurfaceRecord = Owned<SURF, evsrff>;

namespace {

// Null until CURVE_set_collector_inputs_service is called. Until then a collector has no inputs
// here, so CURVE_create_on_surface returns 0 and an evaluation records no result.
CURVE_collector_inputs_fn_t g_cosCollectorInputs = nullptr;

// The kernel faces of the collector's inputs that resolve to one, in order.
std::vector<tag_t> CosFacesOfCollector(tag_t collector) {
  // The order matters to the callers: the first face is where a development starts. An empty list
  // stands for a failed query as well as for a collector without faces.
  std::vector<tag_t> faces;
  int n = 0;
  PoolArray<tag_t> inputs;
  if (CURVE_ask_collector_inputs(collector, &n, inputs.out()) != 0) return faces;
  // An input that resolves to no face is skipped, so the list can be shorter than n.
  for (int i = 0; i < n; ++i)
    if (const tag_t face = Shapes::PointFaceTag(inputs[i])) faces.push_back(face);
  return faces;
}

tag_t CosFirstFaceOfCollector(tag_t collector) {
  const std::vector<tag_t> faces = CosFacesOfCollector(collector);
  return faces.empty() ? 0 : faces.front();
}

// Last step of both evaluators. It replaces the spline's numbers, and its return code becomes the
// evaluator's own.
int CosWriteSpline(tag_t spline, const BCURVE_DATA *b) {
  const std::vector<double> d = Shapes::PackSpline(b);
  return ES_edit_entity_data(spline, d.data(), static_cast<int>(d.size()));
}

// Reads the points' coordinates afresh on every evaluation, so the curve follows points that have
// moved. Every failure before the final write returns with the spline's numbers untouched.
int EvaluateThroughPoints(tag_t spline, OM_object_t *object) {
  const auto *p = static_cast<const BCURVE_cos_parms *>(object);
  // The face must still resolve to a kernel face, but the fit below takes the points alone.
  if (!Shapes::PointFaceTag(p->Face())) return CURVE_COS_ERR_bad_input;
  std::vector<double> pts;
  for (int i = 0; i < p->PointCount(); ++i) {
    double c[3];
    if (ES_ask_coordinates_of_point(p->Point(i), c) != 0) return CURVE_COS_ERR_bad_input;
    // Coordinates are appended flat, as the fit expects: 4 points give 12 values.
    pts.insert(pts.end(), c, c + 3);
  }
  BCurveData b;
  if (Shapes::FitSplineThroughPlainPoints(pts, b.out()) != 0) return CURVE_COS_ERR_no_curve;
  if (p->RefitData()) {
    // Rebuilt within the modelling tolerance; a rebuild that reaches its
    // limits first still gives its curve (its status is left to report).
    const CurveRecord fitted(ev09p1(b.release()));
    // The fitted curve was released into its record above, so b is empty from here on and this
    // branch must return by itself.
    BC_rebuild_s switches{1, 1, 0.0, 0, 0};
    BCurveData rebuilt(bc_rebuild_a_curve(fitted.get(), p->rebuild.max_degree, p->rebuild.max_segments, srfc1[0],
                                          srfc1[1], &switches));
    if (!rebuilt) return CURVE_COS_ERR_no_curve;
    return CosWriteSpline(spline, rebuilt.get());
  }
  return CosWriteSpline(spline, b.get());
}

// Lists the face first, then the points in their stored order. The array comes from SM_alloc and
// is handed out through *parents, which is null when there is nothing to list.
int ThroughPointsParents(tag_t, OM_object_t *object, int, int *count, tag_t **parents) {
  const auto *p = static_cast<const BCURVE_cos_parms *>(object);
  std::vector<tag_t> tags;
  if (p->Face()) tags.push_back(p->Face());
  for (int i = 0; i < p->PointCount(); ++i) tags.push_back(p->Point(i));
  *count = static_cast<int>(tags.size());
  *parents = tags.empty() ? nullptr : static_cast<tag_t *>(SM_alloc(tags.size() * sizeof(tag_t)));
  for (size_t i = 0; i < tags.size(); ++i) (*parents)[i] = tags[i];
  return 0;
}

void CosSetResults(CurveOnSurfaceParms *p, bool computed, bool within, int results) {
  // A value is set only where it differs, so an evaluation with the same outcome as the last one
  // writes no result attribute.
  if ((p->computed != 0) != computed) OM_set_logical(p, CurveOnSurfaceParms::computedAttId, computed);
  if ((p->withinTolerance != 0) != within) OM_set_logical(p, CurveOnSurfaceParms::withinToleranceAttId, within);
  if (p->resultCount != results) OM_set_int(p, CurveOnSurfaceParms::resultCountAttId, results);
}

// Develops the source onto the face; a fit that misses the tolerance is
// tried once more a hundred times coarser and counts as a result outside
// the tolerance. The results are recorded; the geometry changes only when
// there is a result.
int EvaluateDevelopment(tag_t spline, OM_object_t *object) {
  // Returns 0 even when no curve could be made: the outcome is in the three result fields, and the
  // spline keeps its former numbers. Creation therefore has to look at the result count as well as
  // the return code.
  auto *p = static_cast<CurveOnSurfaceParms *>(object);
  const std::vector<tag_t> faces = CosFacesOfCollector(p->collector);
  if (faces.size() > 1) {
    // Across the faces, from the first.
    CurveRecord source(p->source ? evcrvu(p->source) : nullptr);
    // Starts as true and is lowered by DevelopAcrossFaces, which makes its own coarser second
    // attempt; none is needed here.
    bool within = true;
    BCURVE_DATA *made = nullptr;
    const int status = source ? Shapes::DevelopAcrossFaces(source.get(), faces, p->start, p->orientation, p->option,
                                                           p->tolerance, p->version, &within, &made)
                              : BSRF_MAP_bad_input;
    // Takes ownership of the raw result before the status is tested, so the early return below
    // frees it too.
    BCurveData b(made);
    if (status != BSRF_MAP_ok || !b.get()) {
      // Running off the faces counts as computed with zero results; any other failure counts as
      // not computed.
      CosSetResults(p, status == BSRF_MAP_off_surface, false, 0);
      return 0;
    }
    CosSetResults(p, true, within, 1);
    return CosWriteSpline(spline, b.get());
  }
  const tag_t face = faces.empty() ? 0 : faces.front();
  CosSurfaceRecord surface(face ? evsrfu_01(face) : nullptr);
  CurveRecord source(p->source ? evcrvu(p->source) : nullptr);
  double limits[2], origin[3];
  SURF *s = surface.get();
  // The negated comparisons also turn away a range holding NaN, besides an empty or reversed one.
  // The start of the source becomes the origin that is laid on the start point of the face.
  if (!s || !source.get() || evcrvp(source.get(), limits) != 0 || evcrve(source.get(), 0, limits[0], origin) != 0 ||
      !(s->u_range[1] > s->u_range[0]) || !(s->v_range[1] > s->v_range[0])) {
    CosSetResults(p, false, false, 0);
    return 0;
  }
  // Maps the normalised start into the surface's own ranges: a u range of 2 to 6 with start 0.25
  // gives 2 + 4 * 0.25 = 3.
  const double uv[2] = {s->u_range[0] + (s->u_range[1] - s->u_range[0]) * p->start[0],
                        s->v_range[0] + (s->v_range[1] - s->v_range[0]) * p->start[1]};
  // A stored tolerance of 0 means the default: 1e-6 for the first attempt and 1e-4 for the second.
  const double fine = p->tolerance > 0.0 ? p->tolerance : 1e-6;
  int status = 0;
  bool within = true;
  double tolerances[2] = {fine, 0.0};
  BCurveData b(
      BSRF_map_cv_on_sf(source.get(), s, origin, uv, p->orientation, p->option, tolerances, p->version, &status));
  // Only a missed tolerance earns the second attempt; any other status would not be cured by a
  // coarser fit.
  if (!b.get() && status == BSRF_MAP_off_tolerance) {
    within = false;
    tolerances[0] = 100.0 * fine;
    b = BCurveData(
        BSRF_map_cv_on_sf(source.get(), s, origin, uv, p->orientation, p->option, tolerances, p->version, &status));
  }
  if (!b.get()) {
    // Still off tolerance after the coarser attempt means computed without a result; other
    // statuses are recorded as not computed.
    const bool computed = status == BSRF_MAP_off_tolerance;
    CosSetResults(p, computed, false, 0);
    return 0;
  }
  CosSetResults(p, true, within, 1);
  return CosWriteSpline(spline, b.get());
}

// Names the collector's inputs beside the collector itself, then the source. A collector of two
// faces with a source gives four tags.
int DevelopmentParents(tag_t, OM_object_t *object, int, int *count, tag_t **parents) {
  const auto *p = static_cast<const CurveOnSurfaceParms *>(object);
  std::vector<tag_t> tags;
  if (p->collector) {
    tags.push_back(p->collector);
    int n = 0;
    PoolArray<tag_t> inputs;
    // The count is set to zero before the service is asked, so without a service the insertion
    // below adds nothing.
    CURVE_ask_collector_inputs(p->collector, &n, inputs.out());
    tags.insert(tags.end(), inputs.get(), inputs.get() + n);
  }
  if (p->source) tags.push_back(p->source);
  *count = static_cast<int>(tags.size());
  *parents = tags.empty() ? nullptr : static_cast<tag_t *>(SM_alloc(tags.size() * sizeof(tag_t)));
  for (size_t i = 0; i < tags.size(); ++i) (*parents)[i] = tags[i];
  return 0;
}

// Deletes a spline made here unless it is kept: a failed evaluation, or
// an error passing through it, leaves nothing (not even its log entry).
class NewSplineGuard {
 public:
  explicit NewSplineGuard(tag_t spline) : m_spline(spline) {}
  // The log entry is removed while the spline's tag still resolves; the object is deleted after
  // that.
  ~NewSplineGuard() {
    if (!m_spline) return;
    UPDATE_unlog_entity(m_spline, false);
    OM_delete_object(TAG_ask_pointer_of_tag(m_spline));
  }
  // A copy would hold the same tag and delete the spline a second time.
  NewSplineGuard(const NewSplineGuard &) = delete;
  NewSplineGuard &operator=(const NewSplineGuard &) = delete;
  // Clearing the member disarms the destructor, so this belongs after the last check that can
  // fail.
  tag_t keep() {
    const tag_t t = m_spline;
    m_spline = 0;
    return t;
  }

 private:
  tag_t m_spline;
};

// A new spline in the part of owner with the definition, evaluated once and
// accepted by the test; 0 (nothing left) otherwise.
template <class Accept>
tag_t CosNewSmartSpline(tag_t owner, int update_option, OM_object_t *parms, Accept accept) {
  const double empty[3] = {1, 2, 0};  // replaced by the first evaluation
  const tag_t spline = Shapes::NewCurveEntity(WireFrame_CurveClassId, owner, RM_type_spline, empty, 3);
  // The definition is not yet attached to anything here, so it has to be deleted by hand. Once
  // SO_set_parms has run, the clean-up goes through the spline alone.
  if (!spline) {
    OM_delete_object(parms);
    return 0;
  }
  // Set up before the definition is attached, so that every later return or exception removes the
  // spline.
  NewSplineGuard guard(spline);
  SO_set_parms(spline, parms);
  SO_set_update_option(spline, update_option);
  // The test runs only after a successful evaluation, because it may read results that the
  // evaluation has just stored.
  if (SO_evaluate(spline) != 0 || !accept()) return 0;
  return guard.keep();
}

using OM::ClassAttributeStruct;
constexpr auto CosAtt = &OM::MemberAttribute;
constexpr unsigned kCosTwoWay = OM::AttFlagTwoWay;
const char *const kCosSchemaNames[] = {"CURVE_ON_SURFACE", "Vorn::CURVE_ON_SURFACE"};
constexpr unsigned int kCosSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

using CosThrough = BCURVE_cos_parms;
// The tables carry the id's address, not its value, which is still 0 before registration.
int *const kCosThroughId = &BCURVE_cos_parmsClassId;
// The row count is repeated as 3 in the registration below and must change with the table. The
// rebuild row covers two integers: element 0 is max_degree and element 1 max_segments, as
// BCURVE_set_cos_rebuild writes them.
const ClassAttributeStruct kThrough[] = {
    CosAtt(kCosThroughId, &CosThrough::faceAttId, "face", 9001, offsetof(CosThrough, face), kCosTwoWay, OM::AttTypeTag,
           0),
    CosAtt(kCosThroughId, &CosThrough::pointsAttId, "points", 9002, offsetof(CosThrough, points),
           OM::AttFlagVariable | kCosTwoWay, OM::AttTypeTag, 0),
    CosAtt(kCosThroughId, &CosThrough::rebuildAttId, "rebuild", 9003, offsetof(CosThrough, rebuild), 0,
           OM::AttTypeInt, 2),
};

using CosDev = CurveOnSurfaceParms;
int *const kCosDevId = &ModlCurve::CurveOnSurfaceParmsClassId;
// Ten rows, a number also repeated in the registration. The first seven hold the input of the
// development; the last three are its results, written by CosSetResults.
const ClassAttributeStruct kDevelopment[] = {
    CosAtt(kCosDevId, &CosDev::collectorAttId, "collector", 9101, offsetof(CosDev, collector), kCosTwoWay,
           OM::AttTypeTag, 0),
    CosAtt(kCosDevId, &CosDev::sourceAttId, "source", 9102, offsetof(CosDev, source), kCosTwoWay, OM::AttTypeTag, 0),
    CosAtt(kCosDevId, &CosDev::startAttId, "start", 9103, offsetof(CosDev, start), 0, OM::AttTypeDouble, 2),
    CosAtt(kCosDevId, &CosDev::orientationAttId, "orientation", 9104, offsetof(CosDev, orientation), 0, OM::AttTypeInt,
           2),
    CosAtt(kCosDevId, &CosDev::optionAttId, "option", 9105, offsetof(CosDev, option), 0, OM::AttTypeInt, 0),
    CosAtt(kCosDevId, &CosDev::toleranceAttId, "tolerance", 9106, offsetof(CosDev, tolerance), 0, OM::AttTypeDouble, 0),
    CosAtt(kCosDevId, &CosDev::versionAttId, "version", 9107, offsetof(CosDev, version), 0, OM::AttTypeInt, 0),
    CosAtt(kCosDevId, &CosDev::computedAttId, "computed", 9108, offsetof(CosDev, computed), 0, OM::AttTypeLogical, 0),
    CosAtt(kCosDevId, &CosDev::withinToleranceAttId, "within_tolerance", 9109, offsetof(CosDev, withinTolerance), 0,
           OM::AttTypeLogical, 0),
    CosAtt(kCosDevId, &CosDev::resultCountAttId, "result_count", 9110, offsetof(CosDev, resultCount), 0, OM::AttTypeInt,
           0),
};

#pragma GCC diagnostic pop

struct CurveOnSurfaceRegistration {
  OM::ClassRegistrant *registrants[2] = {};
  CurveOnSurfaceRegistration() {
    constexpr unsigned Sub = OM::ClassFlagSubObject;
    const OM::PlatformClass classes[2] = {
        {"Vorn::BCURVE_cos_parms", &BCURVE_cos_parmsClassId, 10, Sub, 3, kThrough, "Vorn::OM::SubObject",
         CosThrough::Create, CosThrough::Size},
        {"Vorn::ModlCurve::CurveOnSurfaceParms", &ModlCurve::CurveOnSurfaceParmsClassId, 20, Sub, 10, kDevelopment,
         "Vorn::OM::SubObject", CosDev::Create, CosDev::Size},
    };
    // Must come before the method tables are registered below, which pass the class ids by value.
    for (int i = 0; i < 2; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kCosSchemaNames, kCosSchemaVersion);
    const SO_class_methods_t through = {EvaluateThroughPoints, ThroughPointsParents, nullptr, nullptr};
    SO_register_parms_class(BCURVE_cos_parmsClassId, &through);
    const SO_class_methods_t development = {EvaluateDevelopment, DevelopmentParents, nullptr, nullptr};
    SO_register_parms_class(ModlCurve::CurveOnSurfaceParmsClassId, &development);
  }
  ~CurveOnSurfaceRegistration() {
    // Destroys in the reverse order of building and skips a registrant that was not built.
    for (int i = 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

// Defined after the attribute tables because objects in one source are initialised in order of
// definition, and the constructor reads those tables.
CurveOnSurfaceRegistration g_curveOnSurfaceRegistration;

}  // namespace
}  // namespace Vorn

using namespace Vorn;

extern "C" {

void CURVE_set_collector_inputs_service(CURVE_collector_inputs_fn_t service) { g_cosCollectorInputs = service; }

int CURVE_ask_collector_inputs(tag_t collector, int *count, tag_t **inputs) {
  *count = 0;
  *inputs = nullptr;
  // No collector or no service is reported as success with zero inputs, not as an error.
  return collector && g_cosCollectorInputs ? g_cosCollectorInputs(collector, count, inputs) : 0;
}

// Returns 0 on bad input. All checks come before the definition is created, so a refusal leaves no
// object to delete.
tag_t BCURVE_create_cos(tag_t owner, int update_option, tag_t face, int count, const tag_t *points) {
  if (!Shapes::PointFaceTag(face) || count < 2 || !points) return 0;
  for (int i = 0; i < count; ++i)
    if (!POINT_is_point(points[i])) return 0;
  auto *p = static_cast<BCURVE_cos_parms *>(OM_create_object(BCURVE_cos_parmsClassId));
  OM_set_tag(p, BCURVE_cos_parms::faceAttId, face);
  // The array gets its length first; the elements are then set by index.
  OM_vset_array_length(p, BCURVE_cos_parms::pointsAttId, count, 0);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(p, BCURVE_cos_parms::pointsAttId, i, points[i]);
  // Nothing more to test here: EvaluateThroughPoints reports a missing curve through its return
  // code.
  return CosNewSmartSpline(owner, update_option, p, [] { return true; });
}

// Sets the refit limits and evaluates at once. A max_degree of 0 or less turns the limits off,
// storing 0 and 0 whatever max_segments is; 5 with 0 segments is refused, and so is a degree above
// 9.
int BCURVE_set_cos_rebuild(tag_t curve, int max_degree, int max_segments) {
  auto *p = SO_is_so(curve) ? static_cast<BCURVE_cos_parms *>(SO_ask_parms(curve)) : nullptr;
  // The class is compared before any field is read, since another smart object's definition would
  // have a different layout behind the cast.
  if (!p || OM_ask_object_class(p) != BCURVE_cos_parmsClassId) return CURVE_COS_ERR_bad_input;
  if (max_degree > 9 || (max_degree > 0 && max_segments < 1)) return CURVE_COS_ERR_bad_input;
  const BC_rebuild_cos_refit_s before = p->rebuild;
  const BC_rebuild_cos_refit_s after = max_degree > 0 ? BC_rebuild_cos_refit_s{max_degree, max_segments}
                                                      : BC_rebuild_cos_refit_s{0, 0};
  OM_set_int_elem(p, BCURVE_cos_parms::rebuildAttId, 0, after.max_degree);
  OM_set_int_elem(p, BCURVE_cos_parms::rebuildAttId, 1, after.max_segments);
  // A failed fit or rebuild returns before the spline is written, so putting back the two settings
  // restores the former state without another evaluation.
  if (const int code = SO_evaluate(curve)) {
    OM_set_int_elem(p, BCURVE_cos_parms::rebuildAttId, 0, before.max_degree);
    OM_set_int_elem(p, BCURVE_cos_parms::rebuildAttId, 1, before.max_segments);
    return code;
  }
  return 0;
}

tag_t CURVE_create_on_surface(tag_t owner, int update_option, tag_t collector, tag_t source,
                              const CURVE_development_s *d) {
  // A collector with no input that resolves to a face is refused here, before anything is created.
  if (!d || !collector || !CosFirstFaceOfCollector(collector)) return 0;
  const int type = RM_ask_entity_type(source);
  if (type != RM_type_line && type != RM_type_arc && type != RM_type_conic && type != RM_type_spline) return 0;
  auto *p = static_cast<CurveOnSurfaceParms *>(OM_create_object(ModlCurve::CurveOnSurfaceParmsClassId));
  OM_set_tag(p, CurveOnSurfaceParms::collectorAttId, collector);
  OM_set_tag(p, CurveOnSurfaceParms::sourceAttId, source);
  for (int i = 0; i < 2; ++i) {
    OM_set_real_elem(p, CurveOnSurfaceParms::startAttId, i, d->start[i]);
    OM_set_int_elem(p, CurveOnSurfaceParms::orientationAttId, i, d->orientation[i]);
  }
  OM_set_int(p, CurveOnSurfaceParms::optionAttId, d->option);
  // Negative values and NaN are stored as 0, which the evaluator reads as its default tolerance.
  OM_set_real(p, CurveOnSurfaceParms::toleranceAttId, d->tolerance > 0.0 ? d->tolerance : 0.0);
  OM_set_int(p, CurveOnSurfaceParms::versionAttId, d->version);
  // The evaluator returns 0 even without a curve, so the count is what decides whether the spline
  // is kept. The definition is still alive when the test reads it, because the guard deletes the
  // spline afterwards.
  return CosNewSmartSpline(owner, update_option, p, [p] { return p->GetResultCount() >= 1; });
}

}  // extern "C"
