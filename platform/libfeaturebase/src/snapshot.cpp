// Curve snapshots: spline entities of the part copied from the edges of edge
// references, kept per feature record (or pending on the reference for no
// record) so that a feature still has the curve when its parent loses the
// edge. Writes go through logged attribute writes; curve data is written
// straight into the entity so that a refresh inside an update logs nothing
// for the update to visit again.

#include <vector>

#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

#include "internal.h"
#include "numerics/vec3.h"

using Vorn::EDGE_REFERENCE;
using Vorn::FEATURE_RECORD;

namespace {

// Turns whatever a caller hands in into an edge reference or null. The order of the tests matters:
// the pointer is checked for null and validity before its class is read, so a stale pointer is not
// followed. The exported functions below rely on this and pass their argument through here before
// using it.
EDGE_REFERENCE* SnapEref(OM_object_t* object) {
  if (!object || !OM_valid_pointer(object) || !OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCEClassId))
    return nullptr;
  return static_cast<EDGE_REFERENCE*>(object);
}

// Derivative at the start of the curve's range; false when it cannot be evaluated.
bool SnapStartTangent(const OZ_CURVE_struct_s* curve, double tangent[3]) {
  // With one derivative asked for, out holds the point in elements 0 to 2 and the derivative in 3
  // to 5, which is why the copy starts at 3.
  double out[6];
  if (!curve || evcrve(curve, 1, curve->range[0], out) != 0) return false;
  for (int i = 0; i < 3; ++i) tangent[i] = out[3 + i];
  return true;
}

// Spline entity data of the edge's curve in part units: order, pole count,
// periodic flag, knots, homogeneous poles. Empty when the reference has no
// edge. With a sense curve the data runs the way that curve runs at its start.
std::vector<double> SnapCurveData(EDGE_REFERENCE* eref, tag_t sense = 0) {
  std::vector<double> out;
  const int edge = ASSO_ask_kv_tag_of_eref(eref);
  if (edge == 0) return out;
  OZ_CURVE_struct_s* record = evcrvu(static_cast<tag_t>(edge));
  if (!record) return out;
  int direction = 1;
  // The edge may come back running against the stored curve. A negative dot product of the two
  // start derivatives means opposite senses: (1,0,0) against (-1,0,0) gives -1, so the direction
  // becomes -1. At exactly 0, or when either derivative cannot be evaluated, the edge's own
  // direction stays.
  if (sense != 0) {
    OZ_CURVE_struct_s* old = evcrvu(sense);
    double t0[3], t1[3];
    if (SnapStartTangent(old, t0) && SnapStartTangent(record, t1) && Vorn::Math::dot(t0, t1) < 0) direction = -1;
    evcrvf(old);
  }
  int error = 0;
  BCURVE_DATA* b = em0960(record, direction, &error);
  // Released before b is tested, so the failing path does not leave the curve record behind.
  evcrvf(record);
  if (!b) return out;
  const int n = b->num_poles, order = b->order;
  // Three header values, n + order knots and four reals per pole. For order 4 and 7 poles that is
  // 3 + 11 + 28 = 42. EREF_reverse_snapshot_curve checks this same sum, so a change of layout has
  // to be made in both places.
  out.reserve(3 + static_cast<size_t>(n + order + 4 * n));
  out.push_back(order);
  out.push_back(n);
  out.push_back(b->periodic);
  for (int i = 0; i < n + order; ++i) out.push_back(b->knots[i]);
  for (int i = 0; i < 4 * n; ++i) out.push_back(b->poles[i]);
  ev0952(b);
  return out;
}

// A tag without an entity gives an empty vector. SnapRefresh compares the result with fresh data,
// so the elements must come back in the order in which SnapCurveData lays them out.
std::vector<double> SnapReadData(tag_t curve) {
  std::vector<double> out;
  const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0);
  if (!e) return out;
  const int n = OM_vask_array_length(e, Vorn::RM_entity::dataAttId);
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_real_elem(e, Vorn::RM_entity::dataAttId, i));
  return out;
}

// The length is set before the elements, because a refreshed curve may have more or fewer poles
// than the stored one. The entity and its tag stay the same, so links to the snapshot remain good.
void SnapWriteData(tag_t curve, const std::vector<double>& data) {
  Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0);
  if (!e) return;
  const int n = static_cast<int>(data.size());
  OM_vset_array_length(e, Vorn::RM_entity::dataAttId, n, 0);
  for (int i = 0; i < n; ++i) OM_set_real_elem(e, Vorn::RM_entity::dataAttId, i, data[static_cast<size_t>(i)]);
}

// The curve is made in the part that holds the reference. It is not linked to any owner yet; the
// caller has to pass it to SnapStore. Returns 0 when the entity cannot be created.
tag_t SnapNewCurve(EDGE_REFERENCE* eref, const std::vector<double>& data) {
  tag_t part = PART_ask_part_of_object(eref->GetTag());
  tag_t curve = 0;
  if (ES_create_entity_of_class(Vorn::RM_displayable_entityClassId, part, RM_type_spline, data.data(),
                                static_cast<int>(data.size()), &curve) != 0)
    return 0;
  return curve;
}

// A tag whose entity is already gone is passed over, so callers need not test for it first.
void SnapDeleteCurve(tag_t curve) {
  if (Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0)) OM_delete_object(e);
}

// Index of the reference in the record's snapshot list, -1 none.
int SnapIndex(FEATURE_RECORD* record, EDGE_REFERENCE* eref) {
  const int n = OM_vask_array_length(record, FEATURE_RECORD::snapshot_referencesAttId);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(record, FEATURE_RECORD::snapshot_referencesAttId, i) == eref->GetTag()) return i;
  return -1;
}

// Counterpart of SnapIndex on the curve list. Both return the first hit, and an index found in one
// list is used in the other.
int SnapIndexOfCurve(FEATURE_RECORD* record, tag_t curve) {
  const int n = OM_vask_array_length(record, FEATURE_RECORD::snapshot_curvesAttId);
  for (int i = 0; i < n; ++i)
    if (OM_ask_tag_elem(record, FEATURE_RECORD::snapshot_curvesAttId, i) == curve) return i;
  return -1;
}

// The two lists are parallel: element i of one belongs to element i of the other. Taking an
// element out of one list alone would shift the later pairs and give references the curves of
// their neighbours.
void SnapRemovePair(FEATURE_RECORD* record, int index) {
  OM_remove_elems(record, FEATURE_RECORD::snapshot_referencesAttId, index, 1);
  OM_remove_elems(record, FEATURE_RECORD::snapshot_curvesAttId, index, 1);
}

// Looks up without raising anything. A stored tag that no longer names an entity counts as no
// snapshot, so callers can use a nonzero result directly.
tag_t SnapFind(EDGE_REFERENCE* eref, FEATURE_RECORD* record) {
  if (!eref) return 0;
  tag_t curve = 0;
  if (record == nullptr) {
    curve = eref->pending_snapshot;
  } else {
    if (!Vorn::fb::Record(record)) return 0;
    const int i = SnapIndex(record, eref);
    if (i >= 0) curve = OM_ask_tag_elem(record, FEATURE_RECORD::snapshot_curvesAttId, i);
  }
  return RM_is_entity(curve) ? curve : 0;
}

// Stores the curve as the record's snapshot of the reference (no record: pending).
void SnapStore(EDGE_REFERENCE* eref, FEATURE_RECORD* record, tag_t curve) {
  if (record == nullptr) {
    OM_set_tag(eref, EDGE_REFERENCE::pending_snapshotAttId, curve);
    return;
  }
  // Both appends belong together; they keep the lists equally long and the new pair at one common
  // index.
  Vorn::fb::AppendTag(record, FEATURE_RECORD::snapshot_referencesAttId, eref->GetTag());
  Vorn::fb::AppendTag(record, FEATURE_RECORD::snapshot_curvesAttId, curve);
}

// Unlinks and deletes the snapshot; none: nothing.
void SnapDrop(EDGE_REFERENCE* eref, FEATURE_RECORD* record) {
  if (!eref) return;
  if (record == nullptr) {
    const tag_t curve = eref->pending_snapshot;
    if (curve == 0) return;
    // The link goes first, so the reference does not hold the tag of a deleted curve at any
    // moment.
    OM_set_tag(eref, EDGE_REFERENCE::pending_snapshotAttId, 0);
    SnapDeleteCurve(curve);
    return;
  }
  if (!Vorn::fb::Record(record)) return;
  const int i = SnapIndex(record, eref);
  if (i < 0) return;
  const tag_t curve = OM_ask_tag_elem(record, FEATURE_RECORD::snapshot_curvesAttId, i);
  // The pair is taken out before the curve is deleted. A deletion notice that reaches
  // on_reference_deleted then finds nothing left to remove.
  SnapRemovePair(record, i);
  SnapDeleteCurve(curve);
}

// Refresh from the edge, keeping the snapshot's sense; true when the curve took new data.
bool SnapRefresh(EDGE_REFERENCE* eref, tag_t curve) {
  const std::vector<double> data = SnapCurveData(eref, curve);
  // Empty data means the edge is lost or has no usable curve, and the snapshot keeps its last
  // shape. The comparison is exact, element by element, so an unchanged edge causes no write and
  // is not counted as refreshed.
  if (data.empty() || data == SnapReadData(curve)) return false;
  SnapWriteData(curve, data);
  return true;
}

}  // namespace

namespace Vorn {

void FEATURE_RECORD::cascade_destroy() {
  // The tags are copied before anything is deleted, since on_reference_deleted shortens these
  // lists when it is told of a deleted curve. Looping over the live list could then skip elements.
  const int n = OM_vask_array_length(this, snapshot_curvesAttId);
  std::vector<tag_t> curves;
  for (int i = 0; i < n; ++i) curves.push_back(OM_ask_tag_elem(this, snapshot_curvesAttId, i));
  for (tag_t curve : curves) SnapDeleteCurve(curve);
  Vorn::fb::DropOwnerships(this);
  TaggedObject::cascade_destroy();
}

// Keeps the snapshot pairs whole when either half is deleted. Attributes other than the modified
// records and the two snapshot lists go to the base class.
void FEATURE_RECORD::on_reference_deleted(OM::MethodicObject* owner, const OM::AttributeId& attribute,
                                          OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) {
  // A deleted record is no longer modified by this one.
  if (attribute == modified_frecsAttId) {
    if (action) *action = OM::OM_deleted_ref_action_remove;
    return;
  }
  if (attribute != snapshot_referencesAttId && attribute != snapshot_curvesAttId) {
    TaggedObject::on_reference_deleted(owner, attribute, deleted, action);
    return;
  }
  // A deleted reference takes its snapshot along; a deleted snapshot leaves its pair.
  const tag_t gone = deleted ? deleted->GetTag() : 0;
  std::vector<tag_t> doomed;
  int removed = 0;
  // The same tag may stand in the list more than once, so the search starts again after each
  // removal until nothing is found. With references {A, B, A} and A deleted, the first two passes
  // remove one pair each and the third ends the loop.
  for (;;) {
    int i = -1;
    if (attribute == snapshot_referencesAttId) {
      const int n = OM_vask_array_length(this, snapshot_referencesAttId);
      for (int k = 0; k < n && i < 0; ++k)
        if (OM_ask_tag_elem(this, snapshot_referencesAttId, k) == gone) i = k;
      // The curve's tag has to be read now; after SnapRemovePair the index belongs to the next
      // pair.
      if (i >= 0) doomed.push_back(OM_ask_tag_elem(this, snapshot_curvesAttId, i));
    } else {
      i = SnapIndexOfCurve(this, gone);
    }
    if (i < 0) break;
    SnapRemovePair(this, i);
    ++removed;
  }
  // Deleted after the search, so that notices caused by these deletions do not change the lists in
  // the middle of it.
  for (tag_t curve : doomed) SnapDeleteCurve(curve);
  // Once pairs were removed the lists are already right and the store has nothing more to do. If
  // the tag was not found, the store is told to clear it.
  if (action) *action = removed > 0 ? OM::OM_deleted_ref_action_none : OM::OM_deleted_ref_action_clear;
}

void EDGE_REFERENCE::cascade_destroy() {
  // A pending snapshot has no record to delete it, so it goes together with its reference.
  const tag_t curve = pending_snapshot;
  if (curve) SnapDeleteCurve(curve);
  CM_reference::cascade_destroy();
}

}  // namespace Vorn

extern "C" {

tag_t EREF_find_curve_snapshot(EDGE_REFERENCE* eref, FEATURE_RECORD* record) { return SnapFind(SnapEref(eref), record); }

// Same lookup as EREF_find_curve_snapshot, but a missing snapshot is raised as an error. Use the
// find form where having none is normal.
tag_t EREF_ask_curve_snapshot(EDGE_REFERENCE* eref, FEATURE_RECORD* record) {
  const tag_t curve = SnapFind(SnapEref(eref), record);
  if (curve == 0) ERROR_raise(__FILE__, __LINE__, FEATBASE_ERR_no_snapshot, "edge reference without a curve snapshot");
  return curve;
}

// A snapshot can exist and still be asleep: CMP_fix_up_frec_snapshot puts the curves of a
// suppressed feature to sleep. Both tests must hold.
logical EREF_is_snapshot_alive(EDGE_REFERENCE* eref, FEATURE_RECORD* record) {
  const tag_t curve = SnapFind(SnapEref(eref), record);
  return curve != 0 && RM_ask_sleep_state(curve) == 0;
}

int EREF_reverse_snapshot_curve(EDGE_REFERENCE* eref, FEATURE_RECORD* record) {
  const tag_t curve = SnapFind(SnapEref(eref), record);
  if (curve == 0) return FEATBASE_ERR_no_snapshot;
  std::vector<double> d = SnapReadData(curve);
  // Tested before the header is read, because order and pole count are taken from the first
  // elements.
  if (d.size() < 3) return FEATBASE_ERR_no_snapshot;
  const int order = static_cast<int>(d[0]), n = static_cast<int>(d[1]);
  // The pointers below are computed from order and n, so the array must have exactly the length
  // these two promise.
  if (order < 1 || n < order || d.size() != 3 + static_cast<size_t>(n + order + 4 * n))
    return FEATBASE_ERR_no_snapshot;
  // Knots mirrored within their range, poles in reverse order.
  double* knots = d.data() + 3;
  double* poles = knots + n + order;
  const int nk = n + order;
  const double lo = knots[0], hi = knots[nk - 1];
  std::vector<double> k(knots, knots + nk);
  // Mirroring keeps the knots ascending and their range unchanged: 0 0 0.3 1 1 becomes 0 0 0.7 1
  // 1. The values are read from the copy k because the loop overwrites the originals from the
  // front.
  for (int i = 0; i < nk; ++i) knots[i] = lo + hi - k[static_cast<size_t>(nk - 1 - i)];
  // Half the count is enough, and with an odd count the middle pole stays put. The four values of
  // a pole move together, which keeps its weight with its coordinates.
  for (int i = 0; i < n / 2; ++i)
    for (int c = 0; c < 4; ++c) {
      const double t = poles[4 * i + c];
      poles[4 * i + c] = poles[4 * (n - 1 - i) + c];
      poles[4 * (n - 1 - i) + c] = t;
    }
  SnapWriteData(curve, d);
  return 0;
}

void EREF_delete_snapshot(EDGE_REFERENCE* eref, FEATURE_RECORD* record) { SnapDrop(SnapEref(eref), record); }

void EREF_change_referencer_of_snap(EDGE_REFERENCE* eref, FEATURE_RECORD* record, FEATURE_RECORD* previous) {
  eref = SnapEref(eref);
  if (!eref || record == previous) return;
  if (record != nullptr && !Vorn::fb::Record(record)) return;
  // Looked up before any link is changed; with nothing to move, the new owner keeps the snapshot
  // it has.
  const tag_t curve = SnapFind(eref, previous);
  if (curve == 0) return;
  // Unlink from the previous owner without deleting the curve.
  if (previous == nullptr) {
    OM_set_tag(eref, EDGE_REFERENCE::pending_snapshotAttId, 0);
  } else {
    const int i = SnapIndex(previous, eref);
    if (i >= 0) SnapRemovePair(previous, i);
  }
  // The new owner's former snapshot is deleted to make room. The moved curve is linked to nobody
  // at this point, so the drop cannot hit it.
  SnapDrop(eref, record);
  SnapStore(eref, record, curve);
}

int CMP_create_snapshot(Vorn::CM_reference* reference, FEATURE_RECORD* record, bool) {
  EDGE_REFERENCE* eref = SnapEref(reference);
  if (!eref || (record != nullptr && !Vorn::fb::Record(record))) return FEATBASE_ERR_no_edge;
  // Tested before the lookup: when the edge is lost the caller gets an error even if a snapshot
  // exists, and that snapshot is left untouched.
  if (ASSO_ask_kv_tag_of_eref(eref) == 0) return FEATBASE_ERR_no_edge;
  // An existing snapshot is refreshed in place and woken instead of being replaced, so its tag
  // stays the same.
  if (const tag_t curve = SnapFind(eref, record)) {
    SnapRefresh(eref, curve);
    RM_set_sleep_state(curve, false);
    return 0;
  }
  const std::vector<double> data = SnapCurveData(eref);
  if (data.empty()) return FEATBASE_ERR_no_edge;
  const tag_t curve = SnapNewCurve(eref, data);
  if (curve == 0) return FEATBASE_ERR_no_edge;
  SnapStore(eref, record, curve);
  return 0;
}

void CMP_delete_snapshot(Vorn::CM_reference* reference, FEATURE_RECORD* record) {
  SnapDrop(SnapEref(reference), record);
}

// Gives a curve to read for a reference or for a plain curve tag. For an edge reference the
// snapshot comes first, then a new one if create is set, otherwise the edge itself. A zero tag
// gives 0 without an error.
tag_t CMP_ask_curve_snapshot(tag_t reference, FEATURE_RECORD* record, bool create, double, int* error) {
  if (error) *error = 0;
  if (reference == 0) return 0;
  OM_object_t* object = TAG_ask_pointer_of_tag(reference);
  if (EDGE_REFERENCE* eref = SnapEref(object)) {
    if (const tag_t curve = SnapFind(eref, record)) return curve;
    if (create) {
      const int code = CMP_create_snapshot(eref, record, true);
      if (code != 0) {
        if (error) *error = code;
        return 0;
      }
      return SnapFind(eref, record);
    }
    // Without create the caller gets the live edge, or 0 when it does not resolve; error stays 0
    // in both cases.
    return static_cast<tag_t>(ASSO_ask_kv_tag_of_eref(eref));
  }
  // Not an edge reference: the tag is returned as it is if a curve can be read from it. The curve
  // record serves just for this test.
  OZ_CURVE_struct_s* curve = evcrvu(reference);
  const bool has = curve != nullptr;
  evcrvf(curve);
  return has ? reference : 0;
}

// The tolerance and the flags play no part; the refresh copies the edge's data again. The number
// of refreshed curves is dropped, so 0 comes back in any case.
int CMP_fix_up_frec_snapshot_tol(FEATURE_RECORD* record, logical, logical, double) {
  CMP_fix_up_frec_snapshot(record);
  return 0;
}

int CMP_snapshot_set_curve_tol(FEATURE_RECORD* record, logical, double) {
  CMP_fix_up_frec_snapshot(record);
  return 0;
}

// Returns how many curves took new data. A curve that was merely put to sleep or woken is not
// counted, and pairs with a lost half are skipped.
int CMP_fix_up_frec_snapshot(FEATURE_RECORD* record) {
  if (!Vorn::fb::Record(record)) return 0;
  const bool asleep = SUP_is_feature_suppressed(record);
  int refreshed = 0;
  const int n = OM_vask_array_length(record, FEATURE_RECORD::snapshot_curvesAttId);
  for (int i = 0; i < n; ++i) {
    const tag_t curve = OM_ask_tag_elem(record, FEATURE_RECORD::snapshot_curvesAttId, i);
    EDGE_REFERENCE* eref =
        SnapEref(TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, FEATURE_RECORD::snapshot_referencesAttId, i)));
    if (!eref || !RM_is_entity(curve)) continue;
    if (SnapRefresh(eref, curve)) ++refreshed;
    // Set only on a difference, so a repeated call leaves the sleep state alone.
    if ((RM_ask_sleep_state(curve) != 0) != asleep) RM_set_sleep_state(curve, asleep);
  }
  return refreshed;
}

}  // extern "C"
