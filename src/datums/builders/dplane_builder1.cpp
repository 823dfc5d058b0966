// The datum plane builder that dialogs instantiate: a plane object the dialog
// manipulates, corner points for the display rectangle, and a commit that
// takes the plane object's constraints, creates or updates the feature and
// applies the display values.

#include <cmath>
#include <cstring>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/common/datum_class_test.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "visual/display.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DPLANE_BUILDER1.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

using Data = DATUM_CONSTRAINT_ui_data_s;
using Vorn::JAM::ClassInitializer;
using Vorn::JAM::IPlane_Interface;
using Vorn::JAM::PlaneCollection_Interface;

PlaneCollection_Interface* planes() {
  return static_cast<PlaneCollection_Interface*>(ClassInitializer::GetUnjournalledInterface("PlaneCollection"));
}

// Absolute tolerance, so tiny rounding differences between a stored and a fresh value do not count
// as an edit: 5.0 and 5.00000000001 are equal, 5.0 and 5.000001 are not.
bool same_value(double a, double b) { return std::fabs(a - b) <= 1e-10; }

// The two records define the same datum.
bool unchanged(const CONSTR_MNGMT_data_t& a, const CONSTR_MNGMT_data_t& b) {
  // Slots are compared by position, so the same geometries in a different order count as a change.
  // The frame is not compared here; get_feature checks it separately for a plane without geometry.
  if (a.num_geom != b.num_geom) return false;
  // Without geometry the method type has no constraint to describe, so a difference in it is
  // ignored.
  if (a.method_type != b.method_type && a.num_geom != 0) return false;
  for (int i = 0; i < a.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const CONSTR_MNGMT_cst_data_t &s = a.cst_data[i], &t = b.cst_data[i];
    if (s.geom_tag != t.geom_tag || s.geom_type != t.geom_type || s.cst_type != t.cst_type ||
        s.cst_attribute != t.cst_attribute || s.attr2 != t.attr2 || s.frenet_parm_type != t.frenet_parm_type ||
        s.exp_tag != t.exp_tag || !same_value(s.cst_value, t.cst_value))
      return false;
    // The subtype is compared only for Frenet slots of data with a wb_version of at least 8192; in
    // older data a difference there does not count.
    if (a.wb_version >= 8192 && s.cst_type == CONSTR_MNGMT_CONSTR_FRENET && s.frenet_subtype != t.frenet_subtype)
      return false;
  }
  const CONSTR_MNGMT_offset_data_t &p = a.offset_data, &q = b.offset_data;
  return p.offset_exp == q.offset_exp && p.offset_reversed == q.offset_reversed &&
         same_value(p.offset_value, q.offset_value);
}

// Compares the squared distance, so 1e-20 stands for a distance of 1e-10. A shift of 1e-9 gives
// 1e-18 and counts as moved; a shift of 1e-11 gives 1e-22 and does not.
bool moved(const double a[3], const double b[3]) {
  return Vorn::Math::distance2(a, b) > 1e-20;
}

}  // namespace

namespace Vorn {

// Sets up the creation data and the plane object that the dialog works on. For an existing feature
// the plane object is made from that feature and loaded with its stored constraints; for a new one
// it starts at the origin with its normal along Z.
void DPLANE_BUILDER1::init_object(CM_part* part, FEATURE_RECORD* record) {
  DPLANE_BUILDER::init_object(part);
  auto* data = datum_builder_data(this);
  tag_t object = NULL_TAG;
  const tag_t work = CONTEXT_ask_work_part();
  if (record != nullptr) {
    data->datum_tag = FREC_ask_body_eid_p(record);
    planes()->CreatePlaneOfFeature(work, OM_ask_object_tag(record), &object);
    // The plane object stands for the feature's constraints.
    auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(record));
    if (object != NULL_TAG && parms != nullptr) {
      CONSTR_MNGMT_data_t stored;
      DATUM_CONSTR_get_constraint_data(parms, &stored, false);
      PLANE__set_data(object, &stored);
    }
  } else {
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    planes()->CreatePlane(work, origin, normal, 1, &object);
  }
  OM_set_tag(this, planeAttId, object);
  // Watching starts only after the object has been filled, so the setup above is not what
  // WasModified later reports. commit_feature relies on that to tell a user's edit from an
  // untouched plane.
  if (auto* p = datum_class::as_kind<PLANE>(TAG_ask_pointer_of_tag(object))) p->WatchModifications(true);
}

// Disposes of the plane object. The attribute is cleared before the deletion is logged, so the
// builder no longer refers to an object that is due to go, and a second call finds nothing to do.
void DPLANE_BUILDER1::implement_destroy() {
  const tag_t former = OM_ask_tag(this, planeAttId);
  if (former == NULL_TAG) return;
  OM_set_tag(this, planeAttId, NULL_TAG);
  if (PLANE_is_plane(former)) UPDATE_log_entity_to_delete(former);
}

int DPLANE_BUILDER1::validate_nothrow() { return 0; }

tag_t DPLANE_BUILDER1::get_plane() { return plane; }

// Answers the datum of the feature, not of a preview: until a record is set, the result is
// NULL_TAG.
tag_t DPLANE_BUILDER1::get_datum() {
  FEATURE_RECORD* record = get_frec();
  return record != nullptr ? FREC_ask_body_eid_p(record) : NULL_TAG;
}

// The corners are copied out in either case. Only the returned flag tells whether SetCornerPoints
// ever supplied them, so a caller has to test it before using the values.
bool DPLANE_BUILDER1::GetCornerPoints(double corners[12]) const {
  std::memcpy(corners, m_cornerPoints, sizeof m_cornerPoints);
  return m_bSetCornerPoints;
}

void DPLANE_BUILDER1::SetCornerPoints(const double corners[12]) {
  // The object is logged before its members change, as in the other setters here, so that the
  // former values are on record.
  OM__log(this);
  std::memcpy(m_cornerPoints, corners, sizeof m_cornerPoints);
  m_bSetCornerPoints = true;
}

bool DPLANE_BUILDER1::GetResizeDuringUpdate() const { return m_bResizeDuringUpdate; }

void DPLANE_BUILDER1::SetResizeDuringUpdate(bool value) {
  OM__log(this);
  m_bResizeDuringUpdate = value;
}

// Brings the feature in line with the creation data and returns its tag. An existing record is
// compared with its stored constraints and redefined only if they differ; without a record, a
// datum and a feature are made from the plane object. It works on a copy, so the conversion to
// references leaves the builder's own data alone.
tag_t DPLANE_BUILDER1::get_feature() {
  Data* d = datum_builder_data(this);
  if (d == nullptr) return NULL_TAG;
  CONSTR_MNGMT_data_t a = d->constraint_data;
  double corners[12];
  const bool have_corners = GetCornerPoints(corners);
  FEATURE_RECORD* record = get_frec();
  tag_t entity = NULL_TAG;
  if (record != nullptr) {
    entity = FREC_ask_body_eid_p(record);
    auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(record));
    CONSTR_MNGMT_data_t b;
    CONSTR_MNGMT_init_data(&b);
    if (parms != nullptr) DATUM_CONSTR_get_constraint_data(parms, &b, false);
    Vorn::PoolArray<EDGE_REFERENCE*> a_refs;
    Vorn::PoolArray<EDGE_REFERENCE*> b_refs;
    // Both sides are converted before unchanged compares them, because it compares geometry tags
    // directly and a raw entity would not match a reference to it.
    const int na = DATUM_CONSTR_convert_eids_to_refs(&a, a_refs.out());
    const int nb = DATUM_CONSTR_convert_eids_to_refs(&b, b_refs.out());
    // The feature's curve snapshots sleep while it is defined again.
    DATUM_CONSTR__sleep_snapshots(record, nb, b_refs.get());
    const bool same = unchanged(a, b);
    if (!same) {
      DATUM_CONSTR__delete_stale_snapshots(record, na, a_refs.get());
      // An offset expression that the old definition had and the new one lacks would stay behind
      // without a user, so its deletion is logged.
      if (b.offset_data.offset_exp != NULL_TAG && a.offset_data.offset_exp == NULL_TAG)
        UPDATE_log_entity_to_delete(b.offset_data.offset_exp);
    }
    // A plane without geometry is defined by its frame alone, which unchanged does not look at. A
    // move is therefore detected here, and the record is logged as changed even if the constraints
    // are the same.
    if (a.num_geom == 0) {
      double p[3], n[3];
      DPLANE_ask_point(entity, p);
      DPLANE_ask_direction(entity, n);
      if (moved(p, a.root_point) || moved(n, a.direction)) {
        DPLANE_set_point(entity, a.root_point);
        DPLANE_set_direction(entity, a.direction);
        DPLANE_set_matrix(entity, a.root_matrix);
        static_cast<IPlane_Interface*>(ClassInitializer::GetUnjournalledInterface("IPlane"))->Update(plane, 0);
        UPDATE_log_object_changed(record);
      }
    }
    if (!same) {
      DATUM_CONSTR_replace_constraint_data(parms, &a);
      UPDATE_log_object_changed(record);
      // Asked again because the constraint data has just been replaced; the lines below must work
      // on the entity that the record has now.
      entity = FREC_ask_body_eid_p(record);
    }
    if (CONTEXT_ask_in_context()) DATUM_CONSTR__blank_snapshots(&a, record);
  } else {
    // For a new feature the frame comes from the plane object, not from the creation data. It is
    // copied into a as well, because the common block at the end writes a's frame to the datum.
    double origin[3], matrix[9];
    PLANE_ask_point(plane, origin);
    PLANE_ask_matrix(plane, matrix);
    entity = DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, origin, matrix);
    std::memcpy(a.root_point, origin, sizeof origin);
    std::memcpy(a.root_matrix, matrix, sizeof matrix);
    // The direction is the Z axis of the matrix, so normal and matrix cannot disagree.
    Vorn::Math::copy(Vorn::Math::Orientation::of(matrix).z(), a.direction);
    DATUM_CONSTR_convert_eids_to_refs(&a, nullptr);
    int code = 0;
    DATUM_CONSTR__plane_create_frec(&a, entity, &record, &code);
    if (record == nullptr) return NULL_TAG;
    // From here on get_frec finds the new feature. commit_feature reads it that way right after
    // this call.
    set_frec(record);
    entity = FREC_ask_body_eid_p(record);
  }
  if (DPLANE_is_dplane(entity)) {
    DPLANE_set_point(entity, a.root_point);
    DPLANE_set_direction(entity, a.direction);
    DPLANE_set_matrix(entity, a.root_matrix);
    // Corners are applied last, on the final frame, and only if the dialog set them; otherwise the
    // plane keeps its size.
    if (have_corners) DPLANE_set_end_points(entity, corners, corners + 3, corners + 6, corners + 9);
  }
  return OM_ask_object_tag(record);
}

// Decides which definition counts, the plane object's or the typed one, lets get_feature create or
// update the feature, and then applies direction, update and display settings.
int DPLANE_BUILDER1::commit_feature(FEATURE_RECORD** record) {
  *record = nullptr;
  Data* d = datum_builder_data(this);
  if (d == nullptr) return DATUM_BUILDER_ERR_committed;
  CONSTR_MNGMT_data_t from_plane;
  CONSTR_MNGMT_init_data(&from_plane);
  PLANE__ask_data(plane, &from_plane);
  const bool journaled = JAM_is_in_wrapped_call();
  auto* watched = datum_class::as_kind<PLANE>(TAG_ask_pointer_of_tag(plane));
  // Remembered before get_feature runs, since that call sets the record and the two cases could
  // not be told apart afterwards.
  const bool had_record = get_frec() != nullptr;
  if (!had_record) {
    if (journaled && (d->constraint_data.num_geom > 0 || d->creation_method != 0)) {
      // Journal replay of the typed set operations.
      const int code = DPLANE_BUILDER::commit_feature(record);
      if (code != 0) return code;
      const int status = set_display_attributes(*record);
      UPDATE_log_entity_changed(FREC_ask_body_eid_p(*record));
      return status;
    }
    // In an interactive commit, or without typed settings, the plane object is the source of the
    // definition.
    d->constraint_data = from_plane;
  } else if (!journaled || watched == nullptr || watched->WasModified()) {
    d->constraint_data = from_plane;
  }
  const tag_t tag = get_feature();
  FEATURE_RECORD* feature = get_frec();
  if (tag == NULL_TAG || feature == nullptr) return DATUM_BUILDER_ERR_committed;
  *record = feature;
  const tag_t entity = FREC_ask_body_eid_p(feature);
  // A suppressed feature keeps the sleep state of its datum; otherwise the datum is woken and
  // displayed.
  if (!SUP_ask_suppress_frec(feature)) {
    RM_set_sleep_state(entity, false);
    es0131(entity);
  }
  auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(feature));
  if (parms != nullptr) parms->set_resize_during_update(m_bResizeDuringUpdate);
  if (watched != nullptr && parms != nullptr) {
    logical reversed = false;
    static_cast<IPlane_Interface*>(ClassInitializer::GetJournalledInterface("IPlane"))->IsReversed(plane, &reversed);
    // The direction is stored as a code: 2 for a reversed plane, 1 for one that is not.
    OM_set_short(parms, DATUM_PARMS::dir_typeAttId, reversed ? 2 : 1);
    // With a watched plane the entity is logged for update only if that plane was modified.
    // Without one there is nothing to judge by, so the branch below logs it regardless.
    if (watched->WasModified()) UPDATE_log_entity_to_update(entity);
  } else {
    UPDATE_log_entity_to_update(entity);
  }
  // A new feature is updated at once, ahead of the regeneration and the display attributes below;
  // for an existing one the logged update is left pending.
  if (!had_record) UPDATE_do_update();
  DSS_REGEN_regen_object(entity);
  const int status = set_display_attributes(feature);
  UPDATE_log_entity_changed(entity);
  return status;
}

}  // namespace Vorn
