// The face blend's feature data as the engine's input: the option nodes
// filled from the data, the laws made engine laws, the run, and what the
// run leaves read back.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "docshape/min_radius.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "document/exp.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/MODL_law.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "reckon/tracer.h"
#include "splinework/compatible.h"
#include "visual/display.h"
#include "splinework/vx_wrappers.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_bcurve_reparameterise.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_surface_lines.h"

namespace Vorn::ModlSurface {

using namespace ModlMath;
using afb_kernel::Vx;

namespace {

// Turns degrees into radians: a subtended angle of 90 becomes about 1.5708. The angle tolerance is
// held in degrees too, and goes unconverted to JoinCurves and the law calls but in radians to the
// tolerance node.
constexpr double kRadians = Vorn::Math::kRadiansPerDegree;
constexpr int kNoLawSpine = 671128;
constexpr int kNoLawDefinition = 671129;
constexpr int kConstantLaw = 1;
constexpr int kWallsNotSewn = 4015302;

// A null expression is a value not given, so the caller's fallback stands: 1.0 for tangent
// magnitudes and washout scaling, 0.0 for the minimum radius. The cast is there because the ask
// function takes a non-const pointer.
double ValueOr(const EXP_expression* e, double fallback) {
  return e ? EXP_ask_value_of_exp(const_cast<EXP_expression*>(e)) : fallback;
}

std::vector<int> FacesOf(tag_t collector) {
  std::vector<int> faces;
  AFBFeatureData::GetVXFacesFromCollector(collector, faces);
  return faces;
}

}  // namespace

// The two laws on one knot vector, each still the law it was; false when
// either is missing, has no law curve, or gives no B-spline.
bool MakeLawsCompatible(AfbLaw* tangentLine, AfbLaw* centre) {
  if (!tangentLine || !centre || !tangentLine->AskLawCurve() || !centre->AskLawCurve()) return false;
  std::unique_ptr<BSplineCurve> a(BSplineCurveFactory::Create(tangentLine->AskLawCurve()));
  std::unique_ptr<BSplineCurve> b(BSplineCurveFactory::Create(centre->AskLawCurve()));
  if (!a || !b) return false;
  std::vector<BSplineCurve*> out;
  if (!MakeBSplineCurvesCompatible({a.get(), b.get()}, out)) return false;
  // The results come in the order of the inputs, tangent line first, and are owned from here on,
  // so the early returns below free them as well.
  std::unique_ptr<BSplineCurve> ca(out.size() > 0 ? out[0] : nullptr), cb(out.size() > 1 ? out[1] : nullptr);
  if (!ca || !cb) return false;
  // The laws are replaced one after the other, so a false from the second conversion leaves the
  // tangent line law already on its new form.
  for (auto [law, curve] : {std::pair{tangentLine, ca.get()}, std::pair{centre, cb.get()}}) {
    VX_LAW_sf_s* form = BSplineCurveUtility::CreateVxLawFromBSplineCurve(*curve);
    if (!form) return false;
    law->SetLaw(*form);  // takes the arrays over
    // Only the outer struct is released; its arrays belong to the law by now and must not be freed
    // with it.
    SM_free(form);
  }
  return true;
}

namespace afb_engine {

// The record as a kernel B-curve on the record's parameters (the plain
// conversion when no B-curve is made); 0 when it does not convert. A kernel
// failure on the way is raised: the update stops there.
int KernelSpineOf(const OZ_CURVE_struct_s* record, double tolerance) {
  // Each curve made is owned until it is handed out, also when a kernel
  // failure is raised.
  ScratchEntity converted;
  int made = 0;
  const int code = afb_kernel::Checked([&] {
    const int status = TraceConvertWBToKernvexCurve(record, &made);
    // Ownership is taken inside the checked call, before the status is looked at, so a curve made
    // alongside a failing status is still deleted.
    converted.reset(made);
    return status;
  });
  if (code != 0 || !made) return 0;
  VX_INTERVAL_s own{};
  ScratchEntity bcurve;
  logical exact = false;
  // The variable still holds the converted curve's tag. Without the reset, a call that makes no
  // B-curve would look successful and two owners would hold the same entity.
  made = 0;
  Vx(VX_CURVE_ask_interval(converted.get(), &own));
  Vx(VX_CURVE_make_bcurve(converted.get(), own, false, false, tolerance, &made, &exact));
  if (!made) return converted.release();
  bcurve.reset(made);
  // A law is evaluated at the record's parameters, so the kernel curve has to run over the same
  // range: a B-curve on 0 to 0.25 for a record on 0 to 1 is stretched to 0 to 1. When the record
  // gives no limits, the curve keeps its own interval.
  double limits[2] = {0, 0};
  if (evcrvp(record, limits) == 0)
    Vx(VX_BCURVE_reparameterise(bcurve.get(), VX_INTERVAL_s{limits[0], limits[1]}, nullptr));
  return bcurve.release();
}

}  // namespace afb_engine

// The curve is released from its scratch owner before it comes back, so the caller has to keep or
// delete it. Without a law spine the answer is 0.
int AFBFeatureData::CreateVXLawSpine() const {
  return m_lawSpine ? afb_engine::KernelSpineOf(m_lawSpine, m_g0Tolerance) : 0;
}

// The spine section's curves joined into one record (the joined curve made
// on the way deleted); null without a section or curves.
OZ_CURVE_struct_s* AFBFeatureData::ParameterSpineRecord() const {
  auto* section = m_parameterSpine ? OM::ObjectAs<SC_section>(TAG_ask_pointer_of_tag(m_parameterSpine)) : nullptr;
  if (!section) return nullptr;
  int n = 0;
  PoolArray<tag_t> curves;
  PoolArray<logical> reversed;
  if (SC_section_ask_output_curves(section, &n, curves.out(), reversed.out()) != 0 || !curves.get() || n < 1)
    return nullptr;
  // Two parallel lists: one frees the records on every way out, the other is the plain pointer
  // array the join takes. A curve that yields no record is passed over, so there may be fewer than
  // n.
  std::vector<CurveRecord> owned;
  std::vector<OZ_CURVE_struct_s*> records;
  for (int i = 0; i < n; ++i)
    if (OZ_CURVE_struct_s* r = evcrvu(curves.get()[i])) {
      owned.emplace_back(r);
      records.push_back(r);
    }
  // The distance tolerance is kept in kernel units (the constructor scales it by pxsfac[0]);
  // pxsfac[1] brings it back to part units, in which the records are.
  const tag_t joined =
      AFBUtility::JoinCurves(int(records.size()), records.data(), m_g0Tolerance * pxsfac[1], m_g1Tolerance);
  if (!joined) return nullptr;
  if (RM_ask_condemned_state(joined)) RM_uncondemn_entity(joined);
  // The record has to be read before the joined curve is deleted. It outlives that curve and
  // belongs to the caller, which holds it in a CurveRecord.
  OZ_CURVE_struct_s* record = evcrvu_p(joined);
  UPDATE_delete_objects_immediately(1, &joined);
  return record;
}

int AFBFeatureData::CreateVXParameterSpine() const {
  CurveRecord record(ParameterSpineRecord());
  return record.get() ? afb_engine::KernelSpineOf(record.get(), m_g0Tolerance) : 0;
}

// Builds the kernel plane from either kind of plane object, its origin moved to the foot of the
// origin point when one is given. For a plane through (0,0,5) with normal (0,0,2) and origin point
// (3,4,9), the normal becomes (0,0,1), the offset 4, the origin (3,4,5) and the kernel axis
// (0,0,-1). The answer is 0 whenever a step fails.
int AFBFeatureData::CreateVXPlaneFromWBPlane(tag_t plane, tag_t originPoint) {
  if (!plane) return 0;
  double point[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  if (auto* p = OM::ObjectAs<PLANE>(TAG_ask_pointer_of_tag_of_class(plane, PLANEClassId))) {
    std::copy(p->point, p->point + 3, point);
    std::copy(p->direction, p->direction + 3, normal);
  } else if (DPLANE_ask_point(plane, point) != 0 || DPLANE_ask_direction(plane, normal) != 0) {
    return 0;
  }
  double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // A normal of practically no length gives no direction, and dividing by it would blow up the
  // components.
  if (length <= 1e-10) return 0;
  for (double& c : normal) c /= length;
  double origin[3] = {point[0], point[1], point[2]};
  double at[3] = {0, 0, 0};
  if (originPoint && ES_ask_coordinates_of_point(originPoint, at) == 0) {
    // Signed distance of the origin point from the plane; taking it off along the normal keeps the
    // origin on the plane. This is right only because the normal has unit length by now.
    const double off = (at[0] - point[0]) * normal[0] + (at[1] - point[1]) * normal[1] + (at[2] - point[2]) * normal[2];
    for (int i = 0; i < 3; ++i) origin[i] = at[i] - off * normal[i];
  }
  // The kernel plane faces the other way, its x direction any perpendicular.
  const VX_VECTOR_s axis{-normal[0], -normal[1], -normal[2]};
  VX_VECTOR_s x{};
  if (VX_VECTOR_perpendicular(&axis, nullptr, &x) != 0) return 0;
  VX_PLANE_sf_s sf{};
  // Only the location is a length and is scaled to kernel units; the axis and the x direction are
  // unit vectors and stay as they are.
  sf.basis_set.location = VX_VECTOR_s{origin[0] * pxsfac[0], origin[1] * pxsfac[0], origin[2] * pxsfac[0]};
  sf.basis_set.axis = axis;
  sf.basis_set.ref_direction = x;
  int made = 0;
  return VX_PLANE_create(&sf, &made) == 0 ? made : 0;
}

int AFBFeatureData::GetBlendStart(Math::Point3& point) const { return m_blendCreator->AskBlendStart(point); }
int AFBFeatureData::GetBlendEnd(Math::Point3& point) const { return m_blendCreator->AskBlendEnd(point); }

// The engine law of the tangent line (or the centre law): the stored law
// along the spine, its kernel standard form and, when its values stay
// within the number tolerance, the constant in kernel units.
AfbLaw* AFBFeatureData::CreateAfbLaw(bool tangentLine) {
  const bool radius = m_tangentLineMethod == AFB_tangent_line_radius;
  // With rho in use there is no centre law. The caller passes this null on to the cross section,
  // and MakeLawsCompatible then leaves the tangent line law untouched.
  if (!tangentLine && m_useRho) return nullptr;
  // Two choices pick one of four laws: tangent line or centre, radius or chord length. The id and
  // the parameters must come from the same pair, for example m_centerChordLengthLawId with
  // m_centerChordLengthLawParms.
  int id = tangentLine ? (radius ? m_baseRadiusLawId : m_chordLengthLawId)
                       : (radius ? m_centerRadiusLawId : m_centerChordLengthLawId);
  MODL_law* parms = tangentLine ? (radius ? m_baseRadiusLawParms : m_chordLengthLawParms)
                                : (radius ? m_centerRadiusLawParms : m_centerChordLengthLawParms);
  // Tells an id made in this call from one held in a member. Held ids are freed by the destructor,
  // so freeing them here would free them twice.
  bool made = false;
  // The law runs along the law spine, else along the spine section (whose
  // record lives as long as the law is read here).
  CurveRecord sectionSpine;
  if (id == 0) {
    if (!m_lawSpine) sectionSpine.reset(ParameterSpineRecord());
    OZ_CURVE_struct_s* spine = m_lawSpine ? m_lawSpine : sectionSpine.get();
    // A constant law runs along no spine.
    if (!spine && !(parms && parms->GetType() == kConstantLaw))
      ERROR_raise(__FILE__, __LINE__, kNoLawSpine, "%s", ERROR_decode(kNoLawSpine));
    // Reached with null parameters only when there is a spine; with neither, the missing spine has
    // already been raised above.
    if (!parms) ERROR_raise(__FILE__, __LINE__, kNoLawDefinition, "%s", ERROR_decode(kNoLawDefinition));
    AFBUtility::CreateLawIdFromParms(parms, spine, &id);
    made = id != 0;
  }
  // A law made for this call goes alone, also when a kernel failure is
  // raised on the way: the register's other laws stay.
  struct CallLaw {
    int id;
    bool made;
    CallLaw(int law, bool ours) : id(law), made(ours) {}
    CallLaw(const CallLaw&) = delete;
    CallLaw& operator=(const CallLaw&) = delete;
    ~CallLaw() {
      if (made) MODL_law_id_free(id);
    }
  } callLaw(id, made);
  const double tolerances[2] = {m_g0Tolerance * pxsfac[1], m_g1Tolerance};
  int status = 0;
  // Each step depends on the one before: no id gives no curve, and no curve gives no standard
  // form. The nulls pass through without an error.
  CurveRecord curve(id ? MODL_law_get_law_cv(id, 2, tolerances, &status) : nullptr);
  int error = 0;
  const int lengths[3] = {1, 1, 1};
  PoolArray<VX_LAW_sf_s> form(curve.get() ? MODL_law_cv_2_vxlaw(curve.get(), 1, lengths, &error) : nullptr);
  // The law object comes back even when it has neither a form nor a constant, so the caller can
  // ask the tangent line's law for its spine without a null test.
  std::unique_ptr<AfbLaw> law(new AfbLaw);
  double box[2] = {0, 0};
  // Starts as a failure, so that without an id the zero box is not mistaken for a constant law of
  // value 0.
  int boxError = 1;
  if (id) MODL_law_f_val_box(id, box, &boxError);
  // The box holds the law's lowest and highest value. A box of 5 to 5 makes the constant 5 times
  // pxsfac[0]; a box of 5 to 6 leaves the law variable. A constant law still gets its standard
  // form below when there is one.
  if (boxError == 0 && std::fabs(box[1] - box[0]) <= EQ_ask_number_tolerance())
    law->SetConstant(true, box[0] * pxsfac[0]);
  if (form.get()) law->SetLaw(*form.get());  // takes the arrays over
  // The law only carries the tag; the feature data's destructor deletes the spine.
  // SetupAfbBlendOptions reads it back from the tangent line's law to orient the sections.
  law->SetLawSpine(m_vxLawSpine);
  return law.release();
}

// The limit edges of a trim edge collector on the walls as the blend sees
// them.
std::vector<int> AFBFeatureData::LimitEdgesOf(tag_t collector) {
  // Relies on the pairs of copied and original faces, so it must run after
  // CreateVXBlendSurfaceData has filled them. An empty collector gives an empty list.
  std::vector<int> edges, found;
  GetVXEdgesFromCollector(collector, edges);
  if (edges.empty()) return found;
  ReplaceLimitEdges(edges);
  FindCopyEdges(edges, m_copyOriginalFacePairs, m_g0Tolerance, found);
  return found;
}

// Fills the trim node in two passes over the trim objects: the first sorts them into limits and
// caps, the second lists the trim entities themselves. The second needs the kernel planes made in
// the first.
void AFBFeatureData::SetupTrimObject(AfbTrimObject* trim) {
  // Trim objects name original faces while the blend may work on copies. With the pair (310, 120),
  // face 120 becomes 310; a face without a copy, such as 121, stays itself, which also covers a
  // blend made without body copies.
  auto mapped = [&](int face) {
    for (const auto& [copy, original] : m_copyOriginalFacePairs)
      if (original == face) return copy;
    return face;
  };
  std::vector<int> limitPlanes, limitTopols, caps, trimFaces, trimPlanes, trimEdges;
  std::vector<bool> reverse;
  // One object counts once in this pass: a face collector goes before a plane, and a plane before
  // an edge collector.
  for (AFBTrimObjectData* t : m_trimObjects) {
    if (t->m_trimFaceCollector) {
      for (int face : FacesOf(t->m_trimFaceCollector)) {
        // Caps and their reverse flags are matched by position, so each cap pushed needs one flag
        // pushed with it, here and for planes below.
        if (t->m_useFaceCapBlend) {
          caps.push_back(mapped(face));
          reverse.push_back(t->m_reverseTrimDirection);
        } else {
          limitTopols.push_back(mapped(face));
        }
      }
    } else if (t->m_trimPlane) {
      // The kernel plane is made once and kept on the trim object for later runs; m_madePlanes
      // lets the destructor delete it. A plane that cannot be made leaves its object out of both
      // passes.
      if (!t->m_vxPlane) {
        t->m_vxPlane = CreateVXPlaneFromWBPlane(t->m_trimPlane, t->m_originPoint);
        if (!t->m_vxPlane) continue;
        m_madePlanes.push_back(t->m_vxPlane);
      }
      if (t->m_usePlaneCapBlend) {
        caps.push_back(t->m_vxPlane);
        reverse.push_back(false);
      } else {
        limitPlanes.push_back(t->m_vxPlane);
      }
    } else if (t->m_trimEdgeCollector) {
      std::vector<std::pair<int, int>> fins;
      FindConnectedEdgesAndOrientedFins(LimitEdgesOf(t->m_trimEdgeCollector), fins);
      for (const auto& [edge, fin] : fins) {
        const std::vector<int> edgeFins = AFBUtility::KernelList(VX_EDGE_ask_fins, edge);
        // A limit edge is handed over as a fin, which carries the side to keep. Reversal takes the
        // edge's second fin; an edge with a single fin has no other side and keeps the one found.
        limitTopols.push_back(t->m_reverseTrimDirection && edgeFins.size() > 1 ? edgeFins[1] : fin);
      }
    }
  }
  trim->SetLimitPlanes(limitPlanes);
  trim->SetLimitTopols(limitTopols);
  trim->SetCaps(caps);
  trim->SetToReverseCaps(reverse);
  // Here the tests are independent, so an object with more than one kind of entity is listed under
  // each. Edges go in as edges, not as fins.
  for (const AFBTrimObjectData* t : m_trimObjects) {
    if (t->m_trimPlane && t->m_vxPlane) trimPlanes.push_back(t->m_vxPlane);
    if (t->m_trimFaceCollector)
      for (int face : FacesOf(t->m_trimFaceCollector)) trimFaces.push_back(mapped(face));
    if (t->m_trimEdgeCollector) {
      const std::vector<int> edges = LimitEdgesOf(t->m_trimEdgeCollector);
      trimEdges.insert(trimEdges.end(), edges.begin(), edges.end());
    }
  }
  trim->SetTrimFaces(trimFaces);
  trim->SetTrimPlanes(trimPlanes);
  trim->SetTrimEdges(trimEdges);
  trim->SetToRunout(m_useSubtendedAngle);
  trim->SetRunoutAngle(m_subtendedAngle * kRadians);
}

// The walls the blend works on: the original faces' bodies, or copies of
// them (trim faces on the wall bodies copied with them; one copy body when
// both sides lie on the same body), each side's sheets then sewn: 4015302
// when they are not.
int AFBFeatureData::CreateVXBlendSurfaceData() {
  // Copies an earlier call made go before new ones are made.
  if (!m_copyOriginalFacePairs.empty()) {
    // Several copied faces can lie on one body, so each body is collected once. A copy that is no
    // longer alive is skipped, since it cannot be asked for its body.
    std::vector<int> copies;
    for (const auto& [copy, original] : m_copyOriginalFacePairs) {
      int body = 0;
      logical alive = false;
      if (VX_ENTITY_is(copy, &alive) == 0 && alive && VX_FACE_ask_body(copy, &body) == 0 && body &&
          std::find(copies.begin(), copies.end(), body) == copies.end())
        copies.push_back(body);
    }
    for (int body : copies) DeleteScratchEntity(body);
    // Old pairs left here would make the face mapping and the limit edges point at deleted copies.
    m_copyOriginalFacePairs.clear();
  }
  // Puts both sides back on the original faces and their bodies. The copying path needs this as
  // well, because trim faces are assigned to a side by comparing their body with these lists.
  AFBUtility::SetWallBodies(m_leftWallOriginalFaces, m_leftWallBodies, m_leftWallFaces);
  AFBUtility::SetWallBodies(m_rightWallOriginalFaces, m_rightWallBodies, m_rightWallFaces);
  if (!m_useBodyCopy) {
    SetOriginalLimitEdgeData();
    return SewWallFaces() != 0 ? kWallsNotSewn : 0;
  }
  // Trim faces are added only behind the selected wall faces, so that the copies of the walls come
  // first and the rest can be cut off by count.
  std::vector<int> left = m_leftWallOriginalFaces, right = m_rightWallOriginalFaces;
  auto holds = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  for (const AFBTrimObjectData* t : m_trimObjects)
    for (int face : FacesOf(t->m_trimFaceCollector)) {
      int body = 0;
      Vx(VX_FACE_ask_body(face, &body));
      // The left side is asked first, so when both walls lie on one body its trim faces go to the
      // left list.
      if (holds(m_leftWallBodies, body)) {
        if (!holds(left, face)) left.push_back(face);
      } else if (holds(m_rightWallBodies, body) && !holds(right, face)) {
        right.push_back(face);
      }
    }
  const bool shared = m_leftWallOriginalBodies.size() == 1 && m_rightWallOriginalBodies.size() == 1 &&
                      m_leftWallOriginalBodies[0] == m_rightWallOriginalBodies[0];
  const size_t nLeft = left.size();
  if (shared) left.insert(left.end(), right.begin(), right.end());
  std::vector<int> leftCopies, rightCopies;
  AFBUtility::CopyWallBodies(left, m_leftWallBodies, leftCopies, m_copyOriginalFacePairs);
  std::vector<std::pair<int, int>> rightPairs;
  if (shared) {
    // With 2 left walls, 1 trim face and 2 right walls, nLeft is 3 and 5 faces are copied at once:
    // the last 2 copies are the right side, and the left side is cut to its first 2 below. Copying
    // the sides separately would give two bodies instead of one. The min keeps the start inside a
    // shorter list of copies.
    rightCopies.assign(leftCopies.begin() + long(std::min(nLeft, leftCopies.size())), leftCopies.end());
    m_rightWallBodies = m_leftWallBodies;
  } else {
    AFBUtility::CopyWallBodies(right, m_rightWallBodies, rightCopies, rightPairs);
  }
  // Drops the copies of trim faces: they had to be copied and stay in the pairs, but they are not
  // walls to blend.
  leftCopies.resize(std::min(leftCopies.size(), m_leftWallOriginalFaces.size()));
  rightCopies.resize(std::min(rightCopies.size(), m_rightWallOriginalFaces.size()));
  m_leftWallFaces = leftCopies;
  m_rightWallFaces = rightCopies;
  if (!shared) m_copyOriginalFacePairs.insert(m_copyOriginalFacePairs.end(), rightPairs.begin(), rightPairs.end());
  SetOriginalLimitEdgeData();
  return SewWallFaces() != 0 ? kWallsNotSewn : 0;
}

void AFBFeatureData::SetupAfbBlendOptions() {
  AfbBlendCreator* c = m_blendCreator;
  AfbWalls* walls = c->GetWalls();
  // Must come first: it settles the wall faces, bodies and pairs that the wall node takes next and
  // that SetupTrimObject maps its faces through.
  CreateVXBlendSurfaceData();
  walls->SetLeftWalls(m_leftWallFaces);
  walls->SetRightWalls(m_rightWallFaces);
  walls->SetOriginalLeftWalls(m_leftWallOriginalFaces);
  walls->SetOriginalRightWalls(m_rightWallOriginalFaces);
  walls->SetLeftWallBodies(m_leftWallBodies);
  walls->SetRightWallBodies(m_rightWallBodies);
  walls->SetOriginalLeftWallBodies(m_leftWallOriginalBodies);
  walls->SetOriginalRightWallBodies(m_rightWallOriginalBodies);
  walls->SetCopyOriginalFacePair(m_copyOriginalFacePairs);
  walls->SetToTrimOriginal(!m_isPreview);
  walls->SetLeftWallNormalReversed(m_reverseLeftFaceNormal);
  walls->SetRightWallNormalReversed(m_reverseRightFaceNormal);
  SetupTrimObject(walls->GetTrimObject());

  // Stored options are plain integers cast to the engine's enumerations, so a value outside the
  // range gets a fixed default: an alignment of 7 becomes a rolling ball, and trim and
  // segmentation options below are treated alike.
  const int alignment = m_sectionAlignment;
  c->GetSectionOrientation()->SetOrientationType(
      alignment == 1 || alignment == 2 ? AfbSectionOrientation::OrientationType(alignment)
                                       : AfbSectionOrientation::RollingBall);
  c->GetTangentLine()->SetTangentLineType(m_tangentLineMethod == AFB_tangent_line_chord_length
                                              ? AfbTangentLine::ChordLength
                                              : AfbTangentLine::Radius);
  c->GetTangentLine()->SetLaw(CreateAfbLaw(true));
  // The spine is read from the law just set, so the two lines cannot change places.
  c->GetSectionOrientation()->SetSpine(c->GetTangentLine()->AskLaw()->AskLawSpine());

  const int trim = m_trimBlendOption;
  c->GetTrimAndSewOptions()->SetTrimOptions(trim >= 0 && trim <= 2 ? AfbTrimAndSewOptions::TrimType(trim)
                                                                   : AfbTrimAndSewOptions::Extended);
  c->GetTrimAndSewOptions()->SetToSewAllFaces(m_sewAllFaces);
  c->GetTolerance()->SetG0Tol(m_g0Tolerance);
  c->GetTolerance()->SetG1Tol(m_g1Tolerance * kRadians);
  c->GetTolerance()->SetG2Tol(m_g2Tolerance);

  AfbCrossSection* section = c->GetCrossSection();
  const bool centreLaw = m_sectionShape == AFB_cross_section_center_law;
  section->SetCrossSectionType(centreLaw ? AfbCrossSection::CenterRadius : AfbCrossSection::TangentMagnitude);
  if (centreLaw) {
    // The feature data owns the centre law while the section is only given the pointer. A repeated
    // setup therefore deletes the previous law and must hand over the new one at once.
    delete m_centreLaw;
    m_centreLaw = CreateAfbLaw(false);
    section->SetCenterRadiusLaw(m_centreLaw);
    MakeLawsCompatible(c->GetTangentLine()->AskLaw(), m_centreLaw);
    section->SetTangentMagnitude(1.0, 1.0);
  } else {
    section->SetTangentMagnitude(ValueOr(m_startTangentMagnitude, 1.0), ValueOr(m_endTangentMagnitude, 1.0));
  }
  section->SetToUseRho(m_useRho);
  section->SetRho(m_rhoValue);
  section->SetRhoType(m_rhoType == AFB_rho_type_1 ? AfbCrossSection::Rho1 : AfbCrossSection::Rho0);

  c->GetContinuity()->SetLeftContinuity(m_leftContinuity);
  c->GetContinuity()->SetRightContinuity(m_rightContinuity);
  c->GetOutputOptions()->SetUDegree(m_uDegree);
  c->GetOutputOptions()->SetVDegree(m_vDegree);
  c->GetOutputOptions()->SetRational(m_outputRationalSurface);
  const int segmentation = m_segmentationOption;
  c->GetSegmentation()->SetSegmentationType(segmentation >= 0 && segmentation <= 2
                                                ? AfbSegmentation::SegmentationType(segmentation)
                                                : AfbSegmentation::ByEdgeLength);
  c->GetSegmentation()->SetMinimumEdgeLength(m_minimumEdgeLength);
  c->GetSegmentation()->SetBezier(m_outputBezierSurface);
  c->GetWallTrimOption()->SetToTrimWall(m_trimInputFaces);
  c->GetCenterlineOption()->SetToCreateCenterlines(m_outputCenterCurve);

  // Each end goes through up to three states: no washout, found by the engine, or given by the
  // user. Found is set first and replaced by Given only when the user placed the washout, as
  // relative positions or as points.
  for (auto [record, node] : {std::pair{m_startWashout, c->GetStartWashoutOption()},
                              std::pair{m_endWashout, c->GetEndWashoutOption()}}) {
    const bool wanted = record && record->m_createWashout;
    node->SetCreateWashout(wanted ? AfbWashoutOption::Found : AfbWashoutOption::NoWashout);
    if (!wanted) continue;
    node->SetWashoutScaling(ValueOr(record->m_scalingFactor, 1.0));
    if (!record->m_isUserWashoutPoint) continue;
    node->SetCreateWashout(AfbWashoutOption::Given);
    node->SetIsRelativeInput(record->m_toUseRelative);
    if (record->m_toUseRelative) {
      const double positions[2] = {record->m_startPosition, record->m_endPosition};
      node->SetWashoutRelativePositions(positions);
    } else {
      const Math::Point3 points[2] = {record->m_startPoint, record->m_endPoint};
      node->SetWashoutPoints(points);
    }
  }
  c->SetVersion(m_version);
}

// The engine lists every wall face a blend face meets, a side's faces
// together; the origination's first source is a left wall face and its
// second a right one, the others after them in the engine's order.
std::vector<unsigned> AFBFeatureData::SidesFirst(const std::vector<int>& sources) const {
  std::vector<unsigned> ordered(sources.begin(), sources.end());
  // A wall face as the blend saw it or as selected (the engine answers the
  // originals of copies).
  auto on = [](const std::vector<int>& walls, const std::vector<int>& originals, int s) {
    return std::find(walls.begin(), walls.end(), s) != walls.end() ||
           std::find(originals.begin(), originals.end(), s) != originals.end();
  };
  auto onLeft = [&](int s) { return on(m_leftWallFaces, m_leftWallOriginalFaces, s); };
  auto onRight = [&](int s) { return on(m_rightWallFaces, m_rightWallOriginalFaces, s); };
  if (sources.size() < 2 || (onLeft(sources[0]) && onRight(sources[1]))) return ordered;
  const auto left = std::find_if(sources.begin(), sources.end(), onLeft);
  const auto right = std::find_if(sources.begin(), sources.end(), onRight);
  // Both searches can stop at the same entry when a face counts for both sides; no pair can be
  // formed from it.
  if (left == sources.end() || right == sources.end() || left == right) return ordered;
  ordered.assign({unsigned(*left), unsigned(*right)});
  // Compares positions rather than tags, so a face listed twice keeps its second entry.
  for (auto it = sources.begin(); it != sources.end(); ++it)
    if (it != left && it != right) ordered.push_back(unsigned(*it));
  return ordered;
}

// Runs the engine and reads its results back. Trim curves, origination and washout results are
// taken whatever the engine answers; the transition faces are asked for only on success. The
// engine's code is returned unchanged.
int AFBFeatureData::CreateBodies2(std::vector<int>& bodies, std::vector<int>& transitionFaces) {
  SetupAfbBlendOptions();
  const int result = m_blendCreator->Create(bodies);
  std::vector<std::vector<int>> left, right;
  m_blendCreator->AskTrimCurvesPerBody(left, right);
  SetLeftTrimCurvesPerBody(left);
  SetRightTrimCurvesPerBody(right);
  std::vector<std::pair<int, std::vector<int>>> origination;
  m_blendCreator->AskBlendFaceOrigination(origination);
  // Works on the engine's own list, whose sources are still kernel tags that can be compared with
  // the trim entities.
  if (m_checkMinimumRadius) CheckMinRadiusCondition(origination);
  AFBBlendFaceOrigination converted;
  // The sides must be sorted before the origination is stored: from version 90 on, storing
  // replaces face tags with reference tags, which can no longer be found among the wall faces.
  for (const auto& [face, sources] : origination)
    converted.emplace_back(face, SidesFirst(sources));
  SetBlendFaceOrigination(converted);
  if (result == 0) m_blendCreator->AskTransitionPatchFaces(transitionFaces);
  if (!m_isPreview && m_outputCenterCurve) {
    std::vector<unsigned> curves;
    CreateCenterlines(curves);
    for (unsigned curve : curves) {
      if (!curve) continue;
      if (RM_ask_condemned_state(curve)) RM_uncondemn_entity(curve);
      DSS_REGEN_regen_object(curve);
    }
  }
  SetWashoutResultData();
  return result;
}

// The blend faces not made at trim objects, each surface once, against the
// minimum radius; the places and radii in part units.
void AFBFeatureData::CheckMinRadiusCondition(const std::vector<std::pair<int, std::vector<int>>>& origination) {
  const AfbTrimObject* trim = m_blendCreator->GetWalls()->GetTrimObject();
  std::vector<int> surfaces;
  for (const auto& [face, sources] : origination) {
    // The first source decides: a face that comes from a trim entity is left out, while a face
    // without sources is checked.
    if (!sources.empty() && trim->IsTrimEntity(sources[0])) continue;
    int surf = 0;
    Vx(VX_FACE_ask_surf(face, &surf));
    // Blend faces can share a surface; checking it once keeps its violations from being reported
    // twice.
    if (surf && std::find(surfaces.begin(), surfaces.end(), surf) == surfaces.end()) surfaces.push_back(surf);
  }
  const double radius = ValueOr(m_minimumRadius, 0.0) * pxsfac[0];
  for (int surf : surfaces) {
    std::vector<Math::Point3> points;
    std::vector<double> radii;
    ModlAO::CheckMinRadius(surf, false, radius, points, radii);
    for (const Math::Point3& p : points)
      m_minimumRadiusViolationPoints.push_back(Math::Point3{p.x * pxsfac[1], p.y * pxsfac[1], p.z * pxsfac[1]});
    for (double r : radii) m_minimumRadiusViolationValues.push_back(r * pxsfac[1]);
  }
}

// Const because only the washout records behind the pointers change. An end without a record is
// passed over.
void AFBFeatureData::SetWashoutResultData() const {
  const std::pair<AFBWashoutData*, AfbWashoutResult> ends[2] = {
      {m_startWashout, m_blendCreator->AskStartWashoutResult()},
      {m_endWashout, m_blendCreator->AskEndWashoutResult()}};
  for (const auto& [record, result] : ends) {
    if (!record) continue;
    record->m_startPointUsed = result.startPointUsed;
    // The record takes charge of the spine curve: its destructor logs the curve for deletion.
    record->m_spineCurve = tag_t(result.spineCurve);
    record->SetStartPosition(result.startPosition);
    record->SetEndPosition(result.endPosition);
    record->SetStartPoint(result.startPoint);
    record->SetEndPoint(result.endPoint);
  }
}

}  // namespace Vorn::ModlSurface
