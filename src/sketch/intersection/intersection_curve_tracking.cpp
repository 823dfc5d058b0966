// The sketch intersection curve's tracking: where each output curve came
// from, the previous loops rebuilt from it, the loop chosen and followed,
// and the old curve tags handed to the new curves.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "docshape/section.h"
#include "document/sketch.h"
#include "document/update.h"
#include "drafter/cs2.h"
#include "drafter/sketch_cproj.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "railplane/quilt_mapping.h"
#include "railplane/quilt_plane.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "railplane/evaluators.h"
#include "vxplus/quilt.h"
#include "sketch/intersection/intersection_curve_internal.h"
#include "sketch/sketch_intersection_multiplicity.h"
#include "vorn/DOP_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_parms.h"
#include "vorn/Sketch/IntersectionCurveParms.h"
#include "vorn/Sketch/IntersectionCurveServices.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxplus/algorithm_version.h"
#include "vxplus/curve_chains.h"
#include "vxplus/quilt.h"

namespace Vorn {
namespace Sketch {

using intersection_curve::ParmsOf;

namespace intersection_curve {

// Inputs that are not face references, or whose reference has no kernel face, are left out. The
// result may therefore be shorter than the input list, or empty, which CreateQuilt takes as no
// quilt. Order and duplicates are kept.
std::vector<int> FacesOfCollector(SC_collector* collector) {
  std::vector<int> out;
  int n = 0;
  PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  for (int i = 0; i < n; ++i) {
    auto* ref = OM::TagAs<FACE_REFERENCE>(inputs[i]);
    int face = 0;
    if (ref) FREF_ask_face_of_fref_1(ref, 0, 0, &face);
    if (face) out.push_back(face);
  }
  return out;
}

// The attribute is cleared before the deletion, so the object never points at something already
// deleted. An empty attribute is left alone, so the call can be repeated.
void DropOwned(OM::Object* object, OM::AttributeId attribute) {
  if (OM::Object* owned = OM_ask_pointer(object, attribute)) {
    OM_set_pointer(object, attribute, nullptr);
    OM_delete_object(owned);
  }
}

// Any link of the chain from sketch to expression may be missing, and the answer is then 0.0. The
// value is a percentage; GetParameterAtNewLocation turns it into a fraction.
double ArcPercentOfSlaveDatum(tag_t sketch) {
  FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(sketch, &dop, nullptr);
  auto* parms = dop ? OM::ObjectAs<DOP_parms>(FREC_ask_parms(dop)) : nullptr;
  DOP_location* location = parms ? parms->ask_location() : nullptr;
  EXP_expression* e = location ? location->ask_arc_percentage_expression() : nullptr;
  return e ? EXP_ask_value_of_exp(e) : 0.0;
}

}  // namespace intersection_curve

namespace {

// A loop rebuilt from track labels: its kernel curves are its own.
class RebuiltLoop : public VXPlus::Loop {
 public:
  using Loop::Loop;
  // The entities are asked for here, in the derived destructor, because the base loop that lists
  // them is still alive at this point.
  ~RebuiltLoop() override {
    std::vector<int> curves;
    GetEntities(curves);
    for (int c : curves) DeleteScratchEntity(c);
  }
};

// A null table gives an empty list, so callers can treat a missing table and an empty one alike.
std::vector<TRACK_target_entity*> Labels(TRACK_label_table* t) {
  return t ? t->Targets() : std::vector<TRACK_target_entity*>{};
}

tag_t Curve(const TRACK_target_entity* t) { return t ? t->OutputTag() : NULL_TAG; }

// Compares the start of the first curve with the end of the last, so the labels must be in loop
// order. A single full circle counts as closed, since its start and end coincide; a single line
// counts as open unless it is shorter than the tolerance.
bool IsTrackLoopClosed(TRACK_label_table* table, double tolerance) {
  const std::vector<TRACK_target_entity*> labels = Labels(table);
  if (labels.empty()) ERROR_internal(__FILE__, __LINE__, "Empty loop supplied");
  const tag_t first = Curve(labels.front()), last = Curve(labels.back());
  if (!first || !last) ERROR_internal(__FILE__, __LINE__, "Null tag curve found in track");
  double s0[3], e0[3], s1[3], e1[3];
  em20(first, s0, e0);
  em20(last, s1, e1);
  return std::hypot(s0[0] - e1[0], s0[1] - e1[1], s0[2] - e1[2]) < tolerance;
}

// Works on a kernel curve made for the purpose and deleted at the end. The point is returned in
// the part's units. If the curve cannot be evaluated the origin is returned, and no error is
// raised.
void Point(tag_t curve, double at, double p[3]) {  // at 0, 0.5 or 1 of the curve's range
  int kernel = pxcvpr(curve);
  VX_INTERVAL_s r{};
  VX_VECTOR_s v{};
  if (kernel && VX_CURVE_ask_interval(kernel, &r) == 0 && VX_CURVE_eval(kernel, r.low + at * (r.high - r.low), 0, &v) == 0)
    p[0] = v.x * pxsfac[1], p[1] = v.y * pxsfac[1], p[2] = v.z * pxsfac[1];
  else
    p[0] = p[1] = p[2] = 0.0;
  if (kernel) VX_ENTITY_delete(1, &kernel);
}

// The midpoint tells apart two arcs that share both ends. Direction counts too: a line from
// (0,0,0) to (10,0,0) and the same line reversed give 10 + 10 + 0 = 20, not 0.
double CurveEndsAndMidDistance(tag_t a, tag_t b) {
  double sum = 0.0;
  for (double at : {0.0, 1.0, 0.5}) {
    double p[3], q[3];
    Point(a, at, p);
    Point(b, at, q);
    sum += std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
  }
  return sum;
}

// The cyclic order is kept: {A, B, C} with index 2 becomes {C, A, B}. Index 0 or one past the end
// changes nothing.
void Rotate(std::vector<TRACK_target_entity*>& labels, size_t index) {
  if (index > 0 && index < labels.size()) std::rotate(labels.begin(), labels.begin() + static_cast<long>(index), labels.end());
}

void AlignTrackTableStart(tag_t curve, std::vector<TRACK_target_entity*>& labels) {
  size_t best = 0;
  // A negative value means that nothing has been measured yet. On a tie the earlier label stays
  // the best, because only a strictly smaller distance replaces it.
  double nearest = -1.0;
  for (size_t i = 0; i < labels.size(); ++i) {
    const double d = CurveEndsAndMidDistance(curve, Curve(labels[i]));
    if (nearest < 0 || d < nearest) nearest = d, best = i;
  }
  Rotate(labels, best);
}

// Looks in b for the label that shares the most faces with the first label of a, and rotates b to
// start there. With overlaps of 1, 2 and 2 the second label wins. Without any shared face b is
// left as it is and false is returned, so that Align can fall back on distance.
bool AlignTrackTableByFaces(const std::vector<TRACK_target_entity*>& a, std::vector<TRACK_target_entity*>& b) {
  if (a.empty()) return false;
  const std::vector<tag_t> faces = intersection_curve::FacesOf(a.front());
  size_t best = 0;
  int most = 0;
  for (size_t j = 0; j < b.size(); ++j) {
    int overlap = 0;
    for (tag_t f : intersection_curve::FacesOf(b[j])) overlap += std::count(faces.begin(), faces.end(), f) > 0;
    if (overlap > most) most = overlap, best = j;
  }
  if (most < 1) return false;
  Rotate(b, best);
  return true;
}

// The old and new labels rotated to start together (closed loops only).
void Align(TRACK_label_table* oldT, TRACK_label_table* newT, double tolerance, bool byFaces,
           std::vector<TRACK_target_entity*>& o, std::vector<TRACK_target_entity*>& n) {
  // Only one list is rotated, and it must belong to a closed loop, because an open one has a fixed
  // start. If the new loop is closed it is fitted to the old one; if only the old loop is closed,
  // the old one is fitted to the new. Two open loops stay as they are.
  const bool cOld = IsTrackLoopClosed(oldT, tolerance), cNew = IsTrackLoopClosed(newT, tolerance);
  if (cOld && !cNew) {
    if (!(byFaces && AlignTrackTableByFaces(n, o))) AlignTrackTableStart(Curve(n.front()), o);
  } else if (cNew) {
    if (!(byFaces && AlignTrackTableByFaces(o, n))) AlignTrackTableStart(Curve(o.front()), n);
  }
}

// The old curve lives on in the new label: it takes the new curve's
// geometry (a spline its kernel curve too) and the new curve goes. Curves
// whose type changed are adjusted in the sketch's constraint system.
void TransferOldCurvesToNewTracks(const std::vector<std::pair<TRACK_target_entity*, TRACK_target_entity*>>& pairs,
                                  tag_t sketch, std::vector<tag_t>* add) {
  const tag_t cs = sketch ? SKET_ask_cs_of_sketch(sketch) : NULL_TAG;
  std::vector<tag_t> changed;
  std::vector<int> oldTypes, newTypes;
  for (const auto& [o, n] : pairs) {
    const tag_t oldCurve = Curve(o), newCurve = Curve(n);
    auto* target = dynamic_cast<TRACK_curve_target_entity*>(n);
    // A pair that lacks either curve, or whose new label is not a curve target, is passed over and
    // the new label keeps what it had.
    if (!oldCurve || !newCurve || !target) continue;
    const bool inSketch = sketch && SKET_ask_parent_sketch(oldCurve) == sketch;
    // Both types must be asked before the geometry is handed over, since afterwards the old curve
    // already carries the new shape.
    const int oldType = CS2_ask_geom_type(cs, oldCurve), newType = CS2_ask_geom_type(cs, newCurve);
    double s[3], e[3];
    // For two lines it is enough to move the end points. Any other pair, or a line whose ends
    // cannot be read, has the old curve's whole data replaced.
    if (RM_ask_entity_type(oldCurve) == RM_type_line && RM_ask_entity_type(newCurve) == RM_type_line &&
        em20(newCurve, s, e) == 0) {
      const double ends[6] = {s[0], s[1], s[2], e[0], e[1], e[2]};
      LINE_set_end_points(oldCurve, ends);
    } else if (const int code = RM_replace_object_data(oldCurve, newCurve)) {
      ERROR_raise(__FILE__, __LINE__, code, "Could not hand the new curve's geometry to the old curve");
    }
    if (inSketch && oldType != newType) changed.push_back(oldCurve), oldTypes.push_back(oldType), newTypes.push_back(newType);
    // From here the new table names the old curve, so whatever refers to the old tag stays valid.
    // The new curve has given its geometry away and can be deleted.
    target->SetEntity(oldCurve);
    UPDATE_log_entity_to_delete(newCurve);
    // An old curve that is not in this sketch is reported as an addition, so that create_body puts
    // it there.
    if (!inSketch) add->push_back(oldCurve);
  }
  if (changed.empty() || !cs) return;
  int n = 0;
  PoolArray<tag_t> typeChanged;
  // The adjustment runs only if the constraint system itself reports geometry of changed type. The
  // three arrays run in parallel, one entry for each changed curve.
  CS2_xg_ask_all_type_changed_geoms(cs, nullptr, &n, typeChanged.out());
  if (n > 0)
    SKET_xg_adjust_geoms_and_cons(cs, static_cast<int>(changed.size()), changed.data(), oldTypes.data(), newTypes.data());
}

// Without a constraint system the count is 0, which TrackingMatchLabels reads as an unconstrained
// curve.
int ConstraintCount(tag_t cs, tag_t curve) {
  int n = 0;
  PoolArray<tag_t> cons;
  if (cs) CS2__ask_assoc_con_of_geom(cs, curve, 0, 1, &n, cons.out());
  return n;
}

}  // namespace

// Makes one label per curve, in loop order. A curve with a tracking record gets three
// originations: faces in group 0, start edges in group 1 and end edges in group 2.
// CreateLoopFromTracks relies on exactly this layout. With keep the services own the table;
// otherwise the caller does.
TRACK_label_table* IntersectionCurveServices::CreateTrackTables(int n, tag_t* curves, VXPlus::LoopTrackingInfo* info,
                                                                bool keep, bool follow) {
  auto* table = static_cast<TRACK_label_table*>(OM_create_object(TRACK_label_tableClassId));
  bool reverse = false;
  IntersectionCurveParms* p = ParmsOf(AskFeatureRecord());
  // The feature's direction reference decides the sense: -1 turns each curve round. This is looked
  // at only when follow is set.
  if (follow && p && OM_vask_array_length(p, FEATURE_PARMS::direction_referenceAttId) > 0)
    if (auto* help = OM::AskPointerElemAs<HELPDIR>(p, FEATURE_PARMS::direction_referenceAttId, 0))
      reverse = help->ask_sense() == -1;
  try {
    for (int i = 0; i < n; ++i) {
      if (reverse) CURVE_reverse(curves[i]);
      const VXPlus::CurveTrackingInfo* record = info ? info->Get(i) : nullptr;
      auto* faces = static_cast<TRACK_origination*>(OM_create_object(TRACK_originationClassId));
      TRACK_curve_target_entity* label = TRACK_curve_target_entityFactory::object(curves[i], faces);
      table->Append(label);
      if (!record) continue;
      auto* quilt = OM::AskPointerAs<VXPlus::Quilt>(this, m_quiltAttId);
      for (int f : record->Faces()) {
        // A face filling a hole of the quilt stands for no model face.
        if (quilt && std::find(quilt->FillFaces().begin(), quilt->FillFaces().end(), f) != quilt->FillFaces().end())
          continue;
        // A quilt face may be a copy, and the attribute then leads to the original entity. A
        // result of 0 means that the face stands for itself.
        const int orig = VXP_ATTRIB_get_orig_entity(f);
        FACE_REFERENCE* ref = FREF_ask_fref_of_face(orig ? orig : f);
        // A face without a reference is an error, whereas an edge without one is merely left out
        // below.
        if (!ref) ERROR_internal(__FILE__, __LINE__, "Face reference for kernvex face not found");
        faces->AddTagSource(OM_ask_object_tag(ref), 0);
      }
      int group = 1;
      for (const std::vector<int>* edges : {&record->StartEdges(), &record->EndEdges()}) {
        auto* o = static_cast<TRACK_origination*>(OM_create_object(TRACK_originationClassId));
        for (int e : *edges) {
          const int orig = VXP_ATTRIB_get_orig_entity(e);
          if (EDGE_REFERENCE* ref = EREF_ask_eref_of_edge(orig ? orig : e)) o->AddTagSource(OM_ask_object_tag(ref), group);
        }
        label->AddOrigination(o);
        ++group;
      }
    }
  } catch (...) {  // any failure: the partial tables go, then it passes on
    // The table made for the current loop is dropped as well, so no half-made tracking data stays
    // with the services.
    OM_delete_object(table);
    intersection_curve::DropOwned(this, m_newTrackTableAttId);
    throw;
  }
  if (keep) OM_set_pointer(this, m_newTrackTableAttId, table);
  return table;
}

// The initial loop needs curves of its own: the output curves change shape with each update, while
// this record must keep the first location.
void IntersectionCurveServices::CreateInitialLoopData(int n, tag_t* curves, VXPlus::LoopTrackingInfo* info) {
  std::vector<tag_t> copies;
  for (int i = 0; i < n; ++i) {
    double s[3], e[3];
    tag_t copy = 0;
    // Lines are copied as lines from their end points; other curves go through a kernel curve.
    if (RM_ask_entity_type(curves[i]) == RM_type_line && em20(curves[i], s, e) == 0) {
      const double ends[6] = {s[0], s[1], s[2], e[0], e[1], e[2]};
      copy = LINE__create(CONTEXT_ask_work_part(), 0, ends);
    } else if (const int kernel = pxcvpr(curves[i])) {
      copy = PX_create_curve_from_kernvex(kernel);
    }
    if (!copy) ERROR_internal(__FILE__, __LINE__, "Could not copy curve");
    copies.push_back(copy);
  }
  intersection_curve::DropOwned(this, m_initialLoopDataAttId);
  // The curves copied here were already turned by the earlier call for the output table, so follow
  // is false; otherwise they would be reversed a second time.
  OM_set_pointer(this, m_initialLoopDataAttId, CreateTrackTables(n, copies.data(), info, false, false));
}

// Turns stored labels back into a loop with kernel curves and tracking records, and the caller
// owns the result. The table must not be empty, because the closure test raises an error on that.
VXPlus::Loop* IntersectionCurveServices::CreateLoopFromTracks(TRACK_label_table* table, bool keepModel) {
  if (!table) ERROR_internal(__FILE__, __LINE__, "Old table not found");
  const bool closed = IsTrackLoopClosed(table, m_distTolerance);
  std::vector<int> kernel;
  std::vector<VXPlus::CurveTrackingInfo*> records;
  auto* quilt = OM::AskPointerAs<VXPlus::Quilt>(this, m_quiltAttId);
  try {
    for (TRACK_target_entity* label : Labels(table)) {
      const tag_t curve = Curve(label);
      if (!curve) ERROR_internal(__FILE__, __LINE__, "No curve associated with the track");
      const int k = pxcvpr(curve);
      if (!k) ERROR_raise(__FILE__, __LINE__, 690026, "Could not create kernvex curve in IntersectionCurveServices::CreateLoopAtOldLocation");
      kernel.push_back(k);
      if (label->OriginationCount() != 3) ERROR_internal(__FILE__, __LINE__, "No of sources not equal to 3");
      std::vector<int> lists[3];
      // The group number decides the list, not the origination it is found in: group 0 holds face
      // references, groups 1 and 2 the references of the start and end edges.
      for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 3; ++i)
          for (tag_t t : label->Origination(i)->SourceTags(g)) {
            const int e = g == 0 ? ASSO_ask_kv_tag_of_fref(OM::TagAs<FACE_REFERENCE>(t))
                                 : ASSO_ask_kv_tag_of_eref(OM::TagAs<EDGE_REFERENCE>(t));
            // A reference that no longer leads to a kernel entity is left out, so a rebuilt record
            // can list fewer faces or edges than were stored.
            if (e) lists[g].push_back(e);
          }
      // The quilt is cut at the model's faces themselves: its copies hold
      // the same geometry, so the model's entities stand for them.
      if (!keepModel && !quilt) ERROR_internal(__FILE__, __LINE__, "Quilt not found");
      records.push_back(new VXPlus::CurveTrackingInfo(lists[0], lists[1], lists[2], k));
    }
  } catch (...) {  // any failure: the records and kernel curves made go, then it passes on
    for (auto* r : records) delete r;
    for (int k : kernel) DeleteScratchEntity(k);
    throw;
  }
  auto* loop = new RebuiltLoop(kernel, closed);
  loop->SetLoopTrackingInfo(VXPlus::LoopTrackingInfoFactory::Create(static_cast<int>(records.size()), records.data()));
  return loop;
}

// A missing or empty table gives null here, where CreateLoopFromTracks would raise an error.
VXPlus::Loop* IntersectionCurveServices::GetLoopAtInitialLocation(bool keepModel) {
  TRACK_label_table* t = GetInitialLoopDataFromFeature();
  return t && t->Count() > 0 ? CreateLoopFromTracks(t, keepModel) : nullptr;
}

VXPlus::Loop* IntersectionCurveServices::GetLoopAtOldLocation(bool keepModel) {
  TRACK_label_table* t = GetOldTracksFromFeature();
  return t && t->Count() > 0 ? CreateLoopFromTracks(t, keepModel) : nullptr;
}

// Among several loops, picks the one that touches the same faces and edges as the initial loop.
// Index 0 is the answer when there is no choice, no initial loop or no match, so it does not prove
// that a match was found.
int IntersectionCurveServices::ChooseLoop() {
  auto* x = OM::AskPointerAs<PGS::QuiltPlaneIntersect>(this, m_intersectorAttId);
  const int m = x ? x->LoopCount() : 0;
  if (m <= 1) return 0;
  std::unique_ptr<VXPlus::Loop> initial(GetLoopAtInitialLocation(false));
  if (!initial) return 0;
  auto lists = [](const VXPlus::LoopTrackingInfo* info) {
    std::vector<int> l[3];
    // Without tracking info the three lists stay empty.
    for (int i = 0; info && i < info->Count(); ++i) {
      const VXPlus::CurveTrackingInfo* r = info->Get(i);
      l[0].insert(l[0].end(), r->Faces().begin(), r->Faces().end());
      l[1].insert(l[1].end(), r->StartEdges().begin(), r->StartEdges().end());
      l[2].insert(l[2].end(), r->EndEdges().begin(), r->EndEdges().end());
    }
    // Sorting makes the comparison independent of where the loop starts: faces 12, 7 and faces 7,
    // 12 compare equal. Repeated entries still count, and start and end edges are compared
    // separately.
    for (auto& v : l) std::sort(v.data(), v.data() + v.size());  // ints: a stable order is the same
    return std::vector<std::vector<int>>{l[0], l[1], l[2]};
  };
  const auto want = lists(initial->GetLoopTrackingInfo());
  for (int i = 0; i < m; ++i)
    if (lists(x->GetLoopTrackingInfo(i)) == want) return i;
  return 0;
}

void IntersectionCurveServices::CreateTrackingData() {
  intersection_curve::DropOwned(this, m_newTrackTableAttId);
  // Following needs both a sketch and old tracks; create_body decides by the same two conditions
  // whether to intersect and choose a loop first.
  const bool following = AskOwningSketch() && GetOldTracksFromFeature();
  std::unique_ptr<VXPlus::Loop> owned;
  VXPlus::Loop* loop = nullptr;
  if (following) {
    // CreateLoop passes ownership to this method, while a loop taken from the intersector below
    // stays the intersector's. Hence the separate owning pointer.
    owned.reset(CreateLoop());
    loop = owned.get();
  } else {
    // The index is -1 as long as no loop has been chosen.
    if (m_currentLoopIndex < 0) return;
    auto* x = OM::AskPointerAs<PGS::QuiltPlaneIntersect>(this, m_intersectorAttId);
    loop = x ? x->GetLoop(m_currentLoopIndex) : nullptr;
  }
  if (!loop) return;
  std::vector<tag_t> curves;
  CreateWbCurvesFromOneLoop(*loop, curves);
  CreateTrackTables(static_cast<int>(curves.size()), curves.data(), loop->GetLoopTrackingInfo(), true, true);
  // Only a creation records the initial loop. The call must follow the one above, so that the
  // copies have the same direction as the output curves.
  if (!following) CreateInitialLoopData(static_cast<int>(curves.size()), curves.data(), loop->GetLoopTrackingInfo());
}

// Builds the mapping that carries the old loop to the new location. An existing mapping is kept
// unless recreate is set; then it and its helper are deleted first, the mapping before the helper
// it refers to.
void IntersectionCurveServices::CreateRQM(bool recreate) {
  auto* mapping = static_cast<PGS::RobustQuiltMapping*>(m_rqmCPP);
  if (recreate && mapping) {
    delete mapping;
    delete static_cast<IntersectionCurveMultiplicityHelper*>(m_multiplicityHelper);
    // The local pointer is cleared too, so that the next test does not return early.
    m_rqmCPP = m_multiplicityHelper = mapping = nullptr;
  }
  if (mapping) return;
  const bool onPath = IsSketchSOP();
  PLN3_s oldPlane{};
  GetPlaneAtOldLocation(&oldPlane);
  // The sketch's plane is in the part's units and the mapping works at the kernel's scale, so the
  // origin is converted. The normal needs no scaling.
  for (double& c : oldPlane.origin) c *= pxsfac[0];
  auto* quilt = OM::AskPointerAs<VXPlus::Quilt>(this, m_quiltAttId);
  // On a path, the loop also carries the parameter at which it was cut; otherwise the plane alone
  // describes its location.
  std::unique_ptr<PGS::AILoopsData> old(onPath ? new PGS::AILoopsData(GetLoopAtOldLocation(false),
                                                                      GetParameterAtOldLocation(), oldPlane, true)
                                               : new PGS::AILoopsData(GetLoopAtOldLocation(false), oldPlane, true));
  const PGS::IPlaneEvaluator* planes = nullptr;
  if (onPath) {
    void *evaluator = nullptr, *cse = nullptr;
    // The evaluator gives the mapping the planes along the path. Without one, the pointer stays
    // null.
    if (PDATUM_csys_evaluator* e = GetCoordinateSystemEvaluator()) e->get_cache(&evaluator, &cse);
    planes = static_cast<const PGS::IPlaneEvaluator*>(evaluator);
  }
  // In a dialog only the old loop is followed; the initial loop is neither rebuilt nor passed on.
  const bool dialog = OM::ObjectAs<DOP_services>(m_theDopServices) != nullptr;
  if (dialog) {
    mapping = new PGS::RobustQuiltMapping(quilt, old.release(), planes, true);
  } else {
    // The initial loop is matched in the plane of the old location.
    std::unique_ptr<PGS::AILoopsData> initial(
        onPath ? new PGS::AILoopsData(GetLoopAtInitialLocation(false), GetParameterAtInitialLocation(), oldPlane, true)
               : new PGS::AILoopsData(GetLoopAtInitialLocation(false), oldPlane, true));
    // On a path the target plane comes from the evaluator and the parameter given later in
    // CreateLoop. Off a path it is fixed here, from the placement face.
    if (onPath) {
      mapping = new PGS::RobustQuiltMapping(quilt, initial.release(), old.release(), planes, true);
    } else {
      PLN3_s newPlane{};
      GetPlaneAtNewLocation(&newPlane);
      for (double& c : newPlane.origin) c *= pxsfac[0];
      mapping = new PGS::RobustQuiltMapping(quilt, initial.release(), old.release(), newPlane, true);
    }
  }
  mapping->SetDistTolerance(m_distTolerance * pxsfac[0]);
  mapping->SetAngTolerance(m_angTolerance);
  mapping->SetJointFlag(m_joinOption);
  // The same threshold as in CreateQuilt, so the intersector and the mapping agree on whether to
  // optimize.
  mapping->SetOptimizationFlag(std::fabs(m_distanceToleranceFactor) > 1e-10);
  std::vector<Math::Point3> points;
  std::vector<int> kinds;
  GetHelpPoints(points, kinds);
  auto* helper = new IntersectionCurveMultiplicityHelper(*this, dialog);
  helper->SetHelpPoints(points);
  mapping->SetHelper(*helper);
  // The mapping got the helper by reference, so the helper must live as long as the mapping does.
  // The services keep both and delete them together.
  m_multiplicityHelper = helper;
  m_rqmCPP = mapping;
}

// Never returns null: a failed status or a missing loop raises an error. The mapping is built on
// first use and serves later calls, and the caller owns the loop.
VXPlus::Loop* IntersectionCurveServices::CreateLoop() {
  if (!m_rqmCPP) CreateRQM(false);
  auto* mapping = static_cast<PGS::RobustQuiltMapping*>(m_rqmCPP);
  VXPlus::Loop* loop = nullptr;
  // On a path the loop is asked at the sketch's present parameter; otherwise it is the master loop
  // for the plane given to CreateRQM.
  const int status = IsSketchSOP() ? mapping->GetAILoopAt(GetParameterAtNewLocation(), loop) : mapping->GetMasterAILoop(loop);
  if (status != 0 || !loop) ERROR_raise(__FILE__, __LINE__, 3680011, "The plane meets no loop of the faces");
  return loop;
}

namespace intersection_curve {

// The array comes from SM_alloc and belongs to the caller. An empty list gives a count of 0 and a
// null array, with nothing allocated.
void HandOutTags(const std::vector<tag_t>& v, int* count, tag_t** array) {
  *count = static_cast<int>(v.size());
  *array = nullptr;
  if (v.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * v.size()));
  std::copy(v.begin(), v.end(), *array);
}

}  // namespace intersection_curve

// Pairs the old labels with the new after aligning them (order: -1 fewer
// old labels than new, 0 as many, 1 more) and hands the old curve tags on.
static void TrackingMatchLabels(IntersectionCurveServices* self, tag_t sketch, const char* name, int order, int* nAdd, tag_t** add,
                 int* nDrop, tag_t** drop) {
  *nAdd = *nDrop = 0;
  *add = *drop = nullptr;
  TRACK_label_table* oldT = self->GetOldTracksFromFeature();
  auto* newT = OM::ObjectAs<TRACK_label_table>(self->m_newTrackTable);
  if (!oldT) ERROR_internal(__FILE__, __LINE__, "old track table is null in %s", name);
  if (!newT) ERROR_internal(__FILE__, __LINE__, "New track table is null in %s", name);
  std::vector<TRACK_target_entity*> o = Labels(oldT), n = Labels(newT);
  if (o.empty() || n.empty()) ERROR_internal(__FILE__, __LINE__, "No. of curves in old or new loop are zero");
  // These checks hold each caller to its case, since the pairing below goes by the sizes alone.
  if (order < 0 && o.size() >= n.size())
    ERROR_internal(__FILE__, __LINE__,
                   "No. of curves in old loop greater than or equal to new loop and this function cannot handle such "
                   "scenarios");
  if (order > 0 && n.size() >= o.size())
    ERROR_internal(__FILE__, __LINE__, "No. of curves in new loop greater than or equal to old loop in %s", name);
  if (order == 0 && n.size() != o.size())
    ERROR_internal(__FILE__, __LINE__, "No. of curves in old and new loop differ in %s", name);
  std::vector<tag_t> adds, drops;
  // Alignment by shared faces needs equal counts and an algorithm version of at least 7500.
  // Otherwise the labels are aligned by distance.
  const bool byFaces = o.size() == n.size() && AlgorithmVersionGet() >= 7500;
  // With one label on each side there is nothing to rotate.
  if (!(o.size() == 1 && n.size() == 1)) Align(oldT, newT, self->m_distTolerance, byFaces, o, n);
  std::vector<std::pair<TRACK_target_entity*, TRACK_target_entity*>> pairs;
  const size_t no = o.size(), nn = n.size();
  // Pairs the front half of the kept labels with the front of the new ones and the back half with
  // the back; the new curves between them are additions. With 3 kept and 5 new, kept 0, 1 and 2 go
  // to new 0, 1 and 4, and new 2 and 3 are added. There must be no more kept labels than new ones.
  auto halves = [&](const std::vector<TRACK_target_entity*>& keep) {
    const size_t k = keep.size(), h1 = (k + 1) / 2, h2 = k / 2;
    for (size_t i = 0; i < h1; ++i) pairs.push_back({keep[i], n[i]});
    for (size_t i = 0; i < h2; ++i) pairs.push_back({keep[h1 + i], n[nn - h2 + i]});
    for (size_t i = h1; i + h2 < nn; ++i) adds.push_back(Curve(n[i]));
  };
  if (no <= nn) {
    halves(o);
  } else {
    // More old curves than new: the code first chooses which old curves live on, preferring those
    // with constraints, and drops the others.
    const tag_t cs = sketch ? SKET_ask_cs_of_sketch(sketch) : NULL_TAG;
    std::vector<TRACK_target_entity*> constrained;
    std::map<int, tag_t> lowest;  // constraint count -> the lowest tag
    for (auto* t : o)
      if (const int c = ConstraintCount(cs, Curve(t)); c > 0) {
        constrained.push_back(t);
        // For each constraint count, only the curve with the lowest tag is remembered.
        if (!lowest.count(c) || Curve(t) < lowest[c]) lowest[c] = Curve(t);
      }
    std::vector<TRACK_target_entity*> chosen;
    const size_t g = constrained.size();
    // With no constraints at all, the old labels are taken from both ends: of 5 old for 3 new,
    // labels 0, 1 and 4 stay and 2 and 3 are dropped.
    if (g == 0) {
      const size_t h1 = (nn + 1) / 2, h2 = nn / 2;
      for (size_t i = 0; i < h1; ++i) chosen.push_back(o[i]);
      for (size_t i = 0; i < h2; ++i) chosen.push_back(o[no - h2 + i]);
    } else if (g > nn) {
      // With too many constrained curves, only the lowest tag for each constraint count is taken,
      // in loop order. This may yield fewer than needed: counts 1, 1, 2, 2 against 3 new curves
      // choose only two.
      for (auto* t : o)
        if (chosen.size() < nn && std::any_of(lowest.begin(), lowest.end(), [&](auto& e) { return e.second == Curve(t); }))
          chosen.push_back(t);
    } else {
      chosen = constrained;
    }
    if (chosen.size() == nn) {
      // The chosen labels are still in loop order, so they can be paired with the new ones one to
      // one.
      for (size_t i = 0; i < nn; ++i) pairs.push_back({chosen[i], n[i]});
    } else if (chosen.size() < nn && g > 0 && g < nn) {
      // Fewer constrained curves than new ones are spread to both ends. The unconstrained old
      // curves are still dropped, and the new curves in the middle are added.
      halves(chosen);
    } else {
      // Reached when the choice by lowest tag came out short. In the example above, two old curves
      // take new 0 and 1, and new 2 is added.
      for (size_t i = 0; i < chosen.size(); ++i) pairs.push_back({chosen[i], n[i]});
      for (size_t i = chosen.size(); i < nn; ++i) adds.push_back(Curve(n[i]));
    }
    for (auto* t : o)
      if (std::find(chosen.begin(), chosen.end(), t) == chosen.end()) drops.push_back(Curve(t));
  }
  // The transfer must come before the lists are handed out, because it may append old curves from
  // outside the sketch to the additions.
  TransferOldCurvesToNewTracks(pairs, sketch, &adds);
  intersection_curve::HandOutTags(adds, nAdd, add);
  intersection_curve::HandOutTags(drops, nDrop, drop);
}


// Sorts the curves into those to add and those to drop; old curves that live on in the sketch
// appear in neither list. It needs the new table from CreateTrackingData.
void IntersectionCurveServices::MatchTracks(int* nAdd, tag_t** add, int* nDrop, tag_t** drop) {
  *nAdd = *nDrop = 0;
  *add = *drop = nullptr;
  TRACK_label_table* oldT = GetOldTracksFromFeature();
  auto* newT = OM::ObjectAs<TRACK_label_table>(m_newTrackTable);
  if (!newT) ERROR_internal(__FILE__, __LINE__, "New track table is null in MatchTracks");
  const std::vector<TRACK_target_entity*> o = Labels(oldT), n = Labels(newT);
  // With no old curves to keep, as on a first creation, every new curve is an addition.
  if (o.empty()) {
    std::vector<tag_t> adds;
    for (auto* t : n) adds.push_back(Curve(t));
    intersection_curve::HandOutTags(adds, nAdd, add);
    return;
  }
  const tag_t sketch = AskOwningSketch();
  if (o.size() == n.size()) MatchTopologicallyIdenticalLoops(sketch, nAdd, add);
  else if (o.size() < n.size()) MatchWhenOldLoopHasLessCurves(sketch, nAdd, add);
  else MatchWhenOldLoopHasMoreCurves(sketch, nAdd, add, nDrop, drop);
}

// The three matchings share the alignment and the transfer; they differ in
// how many old and new labels they take and what they check of them.
void IntersectionCurveServices::MatchTopologicallyIdenticalLoops(tag_t sketch, int* nAdd, tag_t** add) {
  // With equal counts each old label finds a partner, so nothing is ever dropped and the local
  // list stays empty.
  int nDrop = 0;
  tag_t* drop = nullptr;
  TrackingMatchLabels(this, sketch, "MatchTopologicallyIdenticalLoops", 0, nAdd, add, &nDrop, &drop);
}

void IntersectionCurveServices::MatchWhenOldLoopHasLessCurves(tag_t sketch, int* nAdd, tag_t** add) {
  // Old labels are all kept when there are fewer of them, so here too the drop list stays empty.
  int nDrop = 0;
  tag_t* drop = nullptr;
  TrackingMatchLabels(this, sketch, "MatchWhenOldLoopHasLessCurves", -1, nAdd, add, &nDrop, &drop);
}

void IntersectionCurveServices::MatchWhenOldLoopHasMoreCurves(tag_t sketch, int* nAdd, tag_t** add, int* nDrop,
                                                              tag_t** drop) {
  TrackingMatchLabels(this, sketch, "MatchWhenOldLoopHasMoreCurves", 1, nAdd, add, nDrop, drop);
}

// Any help point at all counts; the kinds returned with the points are not looked at.
bool IntersectionCurveServices::HasInteriorSaddlePoints() {
  std::vector<Math::Point3> points;
  std::vector<int> kinds;
  GetHelpPoints(points, kinds);
  return !points.empty();
}

void IntersectionCurveServices::GetCurves(std::vector<tag_t>& curves) {
  curves.clear();
  // The new table is preferred while the services hold one, as in a dialog. Once create_body has
  // given it to the feature, the same curves are found through the feature's table.
  TRACK_label_table* t = m_newTrackTable ? OM::ObjectAs<TRACK_label_table>(m_newTrackTable) : GetOldTracksFromFeature();
  for (auto* label : Labels(t))
    if (const tag_t c = Curve(label)) curves.push_back(c);
}

}  // namespace Sketch
}  // namespace Vorn
