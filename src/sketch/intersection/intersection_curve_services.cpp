// The sketch intersection curve's services: their set-up from the feature,
// the quilt and its intersector, the planes of the sketch and the update.

#include <cmath>
#include <cstdlib>

#include "docshape/section.h"
#include "document/part.h"
#include "document/sketch.h"
#include "document/update.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/feature_versions.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "railplane/quilt_mapping.h"
#include "railplane/quilt_plane.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapeutil/optimization_data.h"
#include "sketch/intersection/intersection_curve_internal.h"
#include "sketch/sketch_intersection_multiplicity.h"
#include "vorn/Sketch/IntersectionCurveParms.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "vxplus/quilt.h"
#include "vorn/LINK_FACE_PARMS.h"
#include "featurebase/face_placement.h"
#include "featurebase/es_dcurve.h"

namespace Vorn {
namespace Sketch {

using intersection_curve::FacesOfCollector;
using intersection_curve::ParmsOf;

namespace {

constexpr double kFactorFloor = 1e-10;

template <class T>
void SetPlain(IntersectionCurveServices* s, T* member, T value) {
  // Logging must come before the write, so that the state logged is the one before the change.
  if (!(s->GetOmFlags() & OM::ObjectFlagLogged)) OM__log(s);
  *member = value;
}

// Null until CreateQuilt has made a quilt for the first time, so callers test the result. The
// setters store their value in the services as well, and CreateQuilt passes it on later.
PGS::QuiltPlaneIntersect* Intersector(const IntersectionCurveServices* s) {
  return OM::AskPointerAs<PGS::QuiltPlaneIntersect>(s, IntersectionCurveServices::m_intersectorAttId);
}

}  // namespace

// Without parms the services start from the session's tolerances and the work part's preferences,
// and no quilt exists yet. With parms the settings are read from the feature, and the setters
// build the quilt and its intersector on the way.
void IntersectionCurveServices::InitCreate(FEATURE_RECORD* record) {
  CSF_init_tolerances();
  FEATURE_init_algorithm_version(record);
  FEATURES_SERVICES::InitCreate(record);
  m_rqmCPP = nullptr;
  IntersectionCurveParms* p = ParmsOf(record);
  if (!p) {
    m_distTolerance = TOLER_ask_distance_tol();
    m_angTolerance = TOLER_ask_angular_tol();
    logical on = false;
    double factor = 1.0;
    // If the interface is missing or the query fails, the option counts as off and both factors
    // become 0.0, whatever the query wrote into factor.
    if (auto* prefs = static_cast<JAM::PartModelingPreferences_Interface*>(
            JAM::ClassInitializer::GetUnjournalledInterface("Preferences.PartModeling")))
      if (prefs->GetCurveOptimization(CONTEXT_ask_work_part(), &on, &factor) != 0) on = false;
    m_distanceToleranceFactor = m_angleToleranceFactor = on ? factor : 0.0;
    return;
  }
  // The result of the validation is kept in v. A nonzero value takes the short path below and is
  // stored in m_error, which create_body returns before it does any work.
  int v = 0;
  Error::CatchPolicy policy;
  const bool hasCollector = p->GetFaceCollector() != nullptr;
  policy.passes = Error::passes_nothing;
  // Code 670491 is reported only when the feature has a collector; 670514 is reported either way.
  if (hasCollector) policy.reports = [](int c) { return c == 670514 || c == 670491; };
  else policy.reports = [](int c) { return c == 670514; };
  v = Error::firewall(__FILE__, __LINE__, [&] { ValidateFaceCollector(p->GetFaceCollector(), p->GetAngTolerance()); },
                      policy);
  m_curveFitOption = p->GetCurveFitOption();
  if (m_curveFitOption == 2) {
    bc_rebuild_option_data_s options{};
    if (bc_rebuild_ask_parm(&options, p) == 0) m_maxDegree = options.degree, m_maxSegments = options.segments;
  }
  // These factors must be read before SetCollector runs, because CreateQuilt derives the
  // intersector's optimization flag from the distance factor.
  if (auto* data = OM::ObjectAs<ModlUtils::OptimizationData>(p->GetOptimizationData(false))) {
    m_distanceToleranceFactor = data->GetDistanceToleranceFactor();
    m_angleToleranceFactor = data->GetAngleToleranceFactor();
  }
  // The references and options are stored directly here. Going through the setters would build a
  // quilt from faces that did not pass validation.
  if (v != 0) {
    m_distTolerance = p->GetDistTolerance();
    m_angTolerance = p->GetAngTolerance();
    OM::SetReferencedObject(this, m_faceCollectorAttId, p->GetFaceCollector());
    OM::SetReferencedObject(this, m_placementFaceAttId, p->GetPlacementFace());
    m_fillHole = p->GetFillHoleOption();
    m_joinOption = p->GetJoinOption();
    m_error = v;
    return;
  }
  // The order matters. The tolerances come first because CreateQuilt hands them to the new
  // intersector. FillHole then builds the quilt again with the feature's own option, and
  // JoinCurves comes last so that it acts on the loops of the final quilt.
  SetDistTolerance(p->GetDistTolerance());
  SetAngTolerance(p->GetAngTolerance());
  SetCollector(p->GetFaceCollector());
  SetPlacementFace(p->GetPlacementFace());
  FillHole(p->GetFillHoleOption());
  JoinCurves(p->GetJoinOption());
  if (GetOldTracksFromFeature()) {
    std::unique_ptr<VXPlus::Loop> initial(GetLoopAtInitialLocation(false));
    if (initial && Intersector(this)) Intersector(this)->SetOldLoop(initial.get());
  }
}

// The member keeps the part's units, while the intersector takes the tolerance multiplied by
// pxsfac[0]. CreateQuilt and CreateRQM apply the same factor, so the member must stay unscaled.
void IntersectionCurveServices::SetDistTolerance(double d) {
  SetPlain(this, &m_distTolerance, d);
  if (PGS::QuiltPlaneIntersect* x = Intersector(this)) x->SetDistTolerance(d * pxsfac[0]);
}

void IntersectionCurveServices::SetAngTolerance(double a) {
  SetPlain(this, &m_angTolerance, a);
  if (PGS::QuiltPlaneIntersect* x = Intersector(this)) x->SetAngTolerance(a);
}

// The reference is set first because CreateQuilt reads the collector from the attribute; a null
// collector raises an error there.
void IntersectionCurveServices::SetCollector(SC_collector* collector) {
  OM::SetReferencedObject(this, m_faceCollectorAttId, collector);
  CreateQuilt();
}

void IntersectionCurveServices::SetPlacementFace(FACE_REFERENCE* face) {
  OM::SetReferencedObject(this, m_placementFaceAttId, face);
}

// Holes are filled only while a quilt is being made, so a change of the option needs a new quilt.
// The collector must already be set.
void IntersectionCurveServices::FillHole(bool on) {
  SetPlain(this, &m_fillHole, static_cast<logical>(on));
  CreateQuilt();
}

// Turning the option on also joins the loops the intersector already holds; turning it off changes
// the flag and nothing else.
void IntersectionCurveServices::JoinCurves(bool on) {
  SetPlain(this, &m_joinOption, static_cast<logical>(on));
  if (PGS::QuiltPlaneIntersect* x = Intersector(this)) {
    x->SetJoinFlag(on);
    if (on) x->JoinLoops();
  }
}

// Makes a quilt from the collector's current faces. The first quilt also gets a new intersector; a
// later one replaces the old quilt under the existing intersector. If no quilt can be made, the
// previous quilt and intersector stay as they are.
void IntersectionCurveServices::CreateQuilt() {
  auto* collector = OM::AskPointerAs<SC_collector>(this, m_faceCollectorAttId);
  if (!collector) ERROR_internal(__FILE__, __LINE__, "The collector object is null in CreateQuilt method which is not expected");
  const std::vector<int> faces = FacesOfCollector(collector);
  VXPlus::Quilt* quilt = faces.empty() ? nullptr
                                       : VXPlus::QuiltFactory::CreateFromFaces(static_cast<int>(faces.size()), faces.data());
  if (quilt && m_fillHole) {
    // The holder owns the quilt while the holes are filled, so it is not lost if FillHoles raises
    // an error.
    ObjectHolder<VXPlus::Quilt> held(quilt);
    quilt->FillHoles();
    quilt = held.release();
  }
  auto* old = OM::AskPointerAs<VXPlus::Quilt>(this, m_quiltAttId);
  if (old) {
    if (!quilt) return;
    // The old quilt may be deleted only after both the services and the intersector have been
    // moved to the new one.
    OM::SetReferencedObject(this, m_quiltAttId, quilt);  // the services are the quilt's only referrer
    if (PGS::QuiltPlaneIntersect* x = Intersector(this)) x->QuiltChanged(quilt);
    OM_delete_object(old);
    return;
  }
  if (!quilt) return;
  OM::SetReferencedObject(this, m_quiltAttId, quilt);
  PGS::QuiltPlaneIntersect* x = PGS::QuiltPlaneIntersectFactory::CreateFromQuilt(quilt);
  // The setters reach only an existing intersector, so a new one must be given every stored
  // setting here.
  x->SetJoinFlag(m_joinOption);
  x->SetDistTolerance(m_distTolerance * pxsfac[0]);
  x->SetAngTolerance(m_angTolerance);
  x->SetOptimizationFlag(std::fabs(m_distanceToleranceFactor) > kFactorFloor);
  // Asked before the attribute is overwritten; afterwards Intersector would return the new object.
  PGS::QuiltPlaneIntersect* previous = Intersector(this);
  OM::SetReferencedObject(this, m_intersectorAttId, x);
  if (previous) OM_delete_object(previous);
}

bool IntersectionCurveServices::IsQuiltTangent(std::vector<int>* tangent) {
  auto* quilt = OM::AskPointerAs<VXPlus::Quilt>(this, m_quiltAttId);
  return quilt && quilt->AskTangency(m_angTolerance, tangent);
}

// Curves with a null tag or no parent sketch are passed over, and the first sketch found wins. The
// result may be null.
tag_t IntersectionCurveServices::AskOwningSketch() {
  // This host keeps no owning feature of a feature: the sketch of the
  // feature's curves, else (its first update, or a dialog) the active one.
  if (TRACK_label_table* old = GetOldTracksFromFeature())
    for (tag_t c : intersection_curve::OutputCurves(old))
      if (const tag_t sketch = c ? SKET_ask_parent_sketch(c) : NULL_TAG) return sketch;
  return SKET_ask_active_sketch();
}

bool IntersectionCurveServices::IsSketchSOP() {
  const tag_t sketch = AskOwningSketch();
  if (!sketch) ERROR_internal(__FILE__, __LINE__, "No associated sketch found");
  return SKET_is_sop(sketch);
}

void IntersectionCurveServices::GetPlaneAtNewLocation(PLN3_s* plane) {
  auto* face = OM::AskPointerAs<FACE_REFERENCE>(this, m_placementFaceAttId);
  int kernelFace = 0, kind = 0, error = 0;
  double r1 = 0, r2 = 0;
  const int status = get_face_ref_data(face, &kernelFace, plane->origin, plane->normal, &r1, &r2, &kind, &error);
  // Either code means failure; the returned status is reported in preference to the error
  // argument.
  if (status != 0 || error != 0)
    ERROR_raise(__FILE__, __LINE__, status ? status : error, "Could not get normal and origin of placement face");
  // From here on the origin is in the part's units. CreateRQM multiplies it by pxsfac[0] before
  // giving it to the mapping.
  for (double& c : plane->origin) c *= pxsfac[1];
}

void IntersectionCurveServices::GetPlaneAtOldLocation(PLN3_s* plane) {
  const tag_t sketch = AskOwningSketch();
  if (!sketch) ERROR_internal(__FILE__, __LINE__, "No associated sketch found");
  double placement[16];  // rows X, Y, Z with the origin in the fourth column
  SKET_ask_sketch_matrix(sketch, placement);
  // The origin comes from elements 3, 7 and 11, and the normal is the Z row, elements 8 to 10.
  for (int k = 0; k < 3; ++k) plane->origin[k] = placement[4 * k + 3], plane->normal[k] = placement[8 + k];
  // A flipped link face turns the plane round.
  FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(sketch);
  if (auto* link = owner ? OM::ObjectAs<LINK_FACE_PARMS>(RPO_ask_frec_link_face_parms(owner)) : nullptr)
    if (OM_ask_logical(link, LINK_FACE_PARMS::flipAttId))
      for (double& c : plane->normal) c = -c;
}

void IntersectionCurveServices::GetPlaneAtInitialLocation(PLN3_s* plane) {
  IntersectionCurveParms* p = ParmsOf(AskFeatureRecord());
  if (!p) ERROR_internal(__FILE__, __LINE__, "This method cannot find plane for master loop when there is no frec");
  p->GetPlaneAtInitialLocation(plane);
}

// The expression holds a percentage, so 25 gives 0.25. A sketch that is missing or not on a path
// gives -1.0, which is no fraction of a path.
double IntersectionCurveServices::GetParameterAtNewLocation() {
  const tag_t sketch = AskOwningSketch();
  if (!sketch || !SKET_is_sop(sketch)) return -1.0;
  return intersection_curve::ArcPercentOfSlaveDatum(sketch) * 0.01;
}

// The table stays the property of the feature's parms. create_body deletes it once the new table
// has taken its place.
TRACK_label_table* IntersectionCurveServices::GetOldTracksFromFeature() {
  return intersection_curve::TableOf(ParmsOf(AskFeatureRecord()));
}

TRACK_label_table* IntersectionCurveServices::GetInitialLoopDataFromFeature() {
  IntersectionCurveParms* p = ParmsOf(AskFeatureRecord());
  return p ? p->GetLoopAtInitialLocation() : nullptr;
}

// Ownership passes to the caller. The attribute is cleared so that implement_destroy does not
// delete a table that has been given away.
TRACK_label_table* IntersectionCurveServices::GiveTrackingData() {
  auto* t = OM::ObjectAs<TRACK_label_table>(m_newTrackTable);
  OM_set_pointer(this, m_newTrackTableAttId, nullptr);
  return t;
}

TRACK_label_table* IntersectionCurveServices::GiveInitialLoopData() {
  auto* t = OM::ObjectAs<TRACK_label_table>(m_initialLoopData);
  OM_set_pointer(this, m_initialLoopDataAttId, nullptr);
  return t;
}

int IntersectionCurveServices::create_body(int, int* created) {
  if (created) *created = 0;
  if (m_error != 0) return m_error;
  IntersectionCurveParms* p = ParmsOf(AskFeatureRecord());
  const tag_t sketch = AskOwningSketch();
  TRACK_label_table* old = GetOldTracksFromFeature();
  // A feature with curves in a sketch but no initial loop on record is left unchanged, and the
  // call reports success.
  if (p && !p->GetLoopAtInitialLocation() && sketch && old) return 0;
  PLN3_s plane{};
  // A first creation cuts the quilt with the placement face's plane. An update skips this, because
  // CreateTrackingData then follows the old loop through the mapping.
  if (!sketch || !old) {
    m_currentLoopIndex = -1;
    if (!m_placementFace) ERROR_internal(__FILE__, __LINE__, "The placement face value is null in create body which is not expected");
    PGS::QuiltPlaneIntersect* x = Intersector(this);
    if (!x) ERROR_internal(__FILE__, __LINE__, "The intersector object is null in create body which is not expected");
    GetPlaneAtNewLocation(&plane);
    x->IntersectPlane(plane);
    // This test must precede ChooseLoop, which answers 0 even when there are no loops.
    if (x->LoopCount() == 0) ERROR_raise(__FILE__, __LINE__, 3680011, "The plane meets no loop of the faces");
    m_currentLoopIndex = ChooseLoop();
  }
  // MatchTracks needs the new track table made here, and it must run while the old table still
  // exists.
  CreateTrackingData();
  int nAdd = 0, nDrop = 0;
  PoolArray<tag_t> add, drop;
  MatchTracks(&nAdd, add.out(), &nDrop, drop.out());
  if (p) {
    p->set_curve_track_label_table(GiveTrackingData());
    // The initial loop and plane are recorded at creation; later updates keep them as the fixed
    // reference for choosing and following a loop.
    if (!sketch || !old) {
      p->SetLoopAtInitialLocation(GiveInitialLoopData());
      p->SetPlaneAtInitialLocation(plane);
    }
    if (old) OM_delete_object(old);
    if (sketch) {
      for (int i = 0; i < nAdd; ++i) SKET_add_and_fully_fix_geom(sketch, add[i], 1);
      // Dropped curves leave the sketch's constraint system before they are logged for deletion
      // below.
      if (nDrop > 0) CS2_delink_geom_from_cs(SKET_ask_cs_of_sketch(sketch), drop.get(), nDrop, 1);
      if (SKET_is_sop(sketch)) p->SetParameterAtOldLocation(GetParameterAtNewLocation());
    }
    for (int i = 0; i < nDrop; ++i) UPDATE_log_entity_to_delete(drop[i]);
  }
  return 0;
}

// The mapping goes before the helper it was given by reference, and the intersector before the
// quilt it cuts. The casts are needed because both helper members are untyped pointers, and
// deleting them as such would run no destructor.
void IntersectionCurveServices::implement_destroy() {
  delete static_cast<PGS::RobustQuiltMapping*>(m_rqmCPP);
  delete static_cast<IntersectionCurveMultiplicityHelper*>(m_multiplicityHelper);
  m_rqmCPP = m_multiplicityHelper = nullptr;
  auto& made = intersection_curve::MadeEvaluators();
  if (const auto it = made.find(this); it != made.end()) {
    // The evaluator is deleted only if these services made it and still hold that same one. The
    // map entry goes in any case, since its key is this object's address.
    if (it->second && it->second == m_csysEvaluator) intersection_curve::DropOwned(this, m_csysEvaluatorAttId);
    made.erase(it);
  }
  if (auto* x = Intersector(this)) {
    OM::SetReferencedObject(this, m_intersectorAttId, static_cast<OM::Object*>(nullptr));
    OM_delete_object(x);
  }
  if (auto* q = OM::AskPointerAs<VXPlus::Quilt>(this, m_quiltAttId)) {
    OM::SetReferencedObject(this, m_quiltAttId, static_cast<OM::Object*>(nullptr));
    OM_delete_object(q);
  }
  intersection_curve::DropOwned(this, m_newTrackTableAttId);
  intersection_curve::DropOwned(this, m_initialLoopDataAttId);
}

}  // namespace Sketch
}  // namespace Vorn
