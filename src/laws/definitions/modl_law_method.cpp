// The spline law feature: a B-curve whose coordinates in a coordinate system
// of the feature are three laws of a common parameter.

#include "laws/modl_law_method.h"

#include <cmath>
#include <cstring>

#include "datums/datum_csys.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/so_parents.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/definitions/law_internal.h"
#include "ledger/undo.h"
#include "laws/modl_law_fix_up_links.h"
#include "curves/derived/derived_curve_services.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/plane.h"
#include "numerics/plane_meet.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/law_fit.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "visual/display.h"
#include "vorn/DATUM_CSYS_PARMS.h"
#include "vorn/MODL_law.h"
#include "vorn/SPLINE_LAW_feature_parms.h"
#include "vxengine/vx.h"

using Vorn::MODL_law;
using Vorn::SPLINE_LAW_feature_parms;

namespace Vorn {

// Implements a feature whose B-curve gets its x, y and z from three laws, placed in a coordinate
// system of the feature. The callbacks registered by MODL_law_init_method serve the feature core.
// Applying a record goes from LDS_populate_parm, which reads the stored parameters into a working
// record, to LDS_create_bcurve, which builds the frame and fits the curve, and then to the curve
// entity. LDS_set_parm goes the other way, from working record to parameters. New features are
// made under an undo mark, so a failed creation leaves nothing behind.
char* SPLINE_LAW_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Law Defined Spline"); }

char* SPLINE_LAW_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.LawCurve"); }

}  // namespace Vorn

namespace {

using Vorn::Math::Orientation;

// Lower limit for the fit tolerance that LDS_set_parm stores in the laws.
constexpr double kMinTolerance = 1e-7;

// Gives null for a null record, for one without parameters and for parameters of another class.
// The callbacks rely on this to ignore records that are not theirs.
SPLINE_LAW_feature_parms* parms_of(Vorn::FEATURE_RECORD* record) {
  OM_object_t* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  if (!p || !OM_is_subclass(OM_ask_object_class(p), Vorn::SPLINE_LAW_feature_parmsClassId)) return nullptr;
  return static_cast<SPLINE_LAW_feature_parms*>(p);
}

// Axes 0 and 1 are x and y, and other values mean z; law_att must keep the same order. The result
// is null when the slot is empty or holds something other than a law.
MODL_law* law_of(const SPLINE_LAW_feature_parms* p, int axis) {
  Vorn::OM::Object* o = axis == 0 ? p->x_law : axis == 1 ? p->y_law : p->z_law;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::MODL_lawClassId) ? static_cast<MODL_law*>(o) : nullptr;
}

Vorn::OM::AttributeId law_att(int axis) {
  return axis == 0 ? SPLINE_LAW_feature_parms::x_lawAttId
                   : axis == 1 ? SPLINE_LAW_feature_parms::y_lawAttId : SPLINE_LAW_feature_parms::z_lawAttId;
}

Vorn::FEATURE_RECORD* csys_ref(const SPLINE_LAW_feature_parms* p, int i) {
  Vorn::OM::Object* o = p->csys_ref[i];
  // The reference leads to another feature, so its pointer is tested for validity before its class
  // is asked.
  return o && OM_valid_pointer(o) && OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId)
             ? static_cast<Vorn::FEATURE_RECORD*>(o)
             : nullptr;
}

bool unit(const double* in, double* out) { return VEC3_unitize(in, EQ_ask_length_tolerance(), nullptr, out) == 0; }

// Point and unit normal of a datum plane entity.
bool plane_of(tag_t plane, bool reverse, double* p, double* n) {
  double d[3];
  if (plane == 0 || DPLANE_ask_point(plane, p) != 0 || DPLANE_ask_direction(plane, d) != 0 || !unit(d, n))
    return false;
  // Reversal turns only the normal; the point lies on the plane either way.
  if (reverse)
    for (int i = 0; i < 3; ++i) n[i] = -n[i];
  return true;
}

// The feature's coordinate system: the axes into frame, the origin into the
// working record.
int build_frame(MODL_lawcv_data_t* d, Orientation& frame) {
  const int bad = MODL_LAW_ERR_no_csys;
  double* x = frame.x();
  double* y = frame.y();
  double* z = frame.z();
  // Method 0 keeps the axes already in frame, 1 takes an existing coordinate system, 2 uses two
  // planes and an axis, 3 uses three planes. The first four methods all end at the cross product
  // that makes z; an unknown method returns 0 with the frame unchanged.
  if (d->csys_method == 1) {
    if (d->m_csys != 0 && SO_is_so(d->m_csys)) {
      double raw[9];
      if (ES_ask_matrix_values_of_entity(d->m_csys, raw) != 0 || ES_ask_csys_origin(d->m_csys, d->base_point) != 0)
        return bad;
      frame = Orientation::of(raw);
    } else {
      const tag_t csys = static_cast<tag_t>(d->csys_refs[0]);
      OM_object_t* so = csys ? SO_ask_parms(csys) : nullptr;
      if (!so) return bad;
      const Vorn::OM::AttributeId xf =
          Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(so), "xform", false);
      // The transform is found by attribute name, so an object whose class lacks it gives tag 0
      // and ends in the error below.
      const tag_t xform = xf.IsValid() ? OM_ask_tag(so, xf) : 0;
      if (xform == 0 || XFORM_ask_point(xform, d->base_point) != 0 || XFORM_ask_x_direction(xform, x) != 0 ||
          XFORM_ask_y_direction(xform, y) != 0)
        return bad;
    }
  } else if (d->csys_method == 2 || d->csys_method == 3) {
    for (int i = 0; i < 3; ++i)
      if (d->csys_refs[i] == 0) return bad;
    // The first plane gives z and the second fixes x. With n1 = (0,0,1) and n2 = (0,1,0), x = n2 x
    // n1 = (1,0,0) and y = n1 x x = (0,1,0).
    double p1[3], n1[3], p2[3], n2[3];
    if (!plane_of(static_cast<tag_t>(d->csys_refs[0]), d->rev_placement_plane != 0, p1, n1) ||
        !plane_of(static_cast<tag_t>(d->csys_refs[1]), false, p2, n2))
      return bad;
    int flag = 0;
    // Flag 1 refuses the two normals before their cross product is used as a direction.
    h090(n1, n2, &flag);
    if (flag == 1) return bad;
    double t[3];
    Vorn::Math::cross(n2, n1, t);
    if (!unit(t, x)) return bad;
    // x must be flipped before y is derived from it: y then turns as well, and z = x x y stays on
    // the first plane's normal.
    if (d->rev_horizontal_ref)
      for (int i = 0; i < 3; ++i) x[i] = -x[i];
    Vorn::Math::cross(n1, x, t);
    if (!unit(t, y)) return bad;
    if (d->csys_method == 2) {
      double s[3], e[3], dir[3], v[3];
      if (DAXIS_ask_end_points(static_cast<tag_t>(d->csys_refs[2]), s, e) != 0) return bad;
      for (int i = 0; i < 3; ++i) v[i] = e[i] - s[i];
      if (!unit(v, dir)) return bad;
      h091(n1, dir, &flag);
      if (flag == 1) return bad;
      int answer = 0;
      // The origin is where the axis meets the first plane. Only answers 2 and 3 are accepted as
      // giving a point.
      h635(s, dir, p1, n1, &answer, d->base_point);
      if (answer != 2 && answer != 3) return bad;
    } else {
      double p3[3], n3[3];
      if (!plane_of(static_cast<tag_t>(d->csys_refs[2]), false, p3, n3)) return bad;
      h090(n1, n3, &flag);
      if (flag == 1) return bad;
      h090(n2, n3, &flag);
      if (flag == 1) return bad;
      int status = 0, answer = 0;
      double l[3], m[3];
      // Here the origin comes in two steps: the third and second planes give a line, and that line
      // is met with the first plane. The normals are tested in pairs beforehand.
      h634(p3, n3, p2, n2, &status, l, m);
      if (status != 2) return bad;
      h635(l, m, p1, n1, &answer, d->base_point);
      if (answer != 2 && answer != 3) return bad;
    }
  } else if (d->csys_method != 0) {
    return 0;
  }
  Vorn::Math::cross(x, y, z);
  return 0;
}

// The record's axes are written as the frame is built, also when it fails.
int build_csys(MODL_lawcv_data_t* d) {
  // Starting from the record's own axes is what lets method 0 keep its stored x and y.
  Orientation frame = Orientation::of(d->axes);
  const int error = build_frame(d, frame);
  frame.store(d->axes);
  return error;
}

// Frees the run-time law data and the record, but not x_law, y_law and z_law, which belong to the
// feature's parameters.
void free_data(MODL_lawcv_data_t* d) {
  if (!d) return;
  MODL_law_rd_free(d->x_rdata);
  MODL_law_rd_free(d->y_rdata);
  MODL_law_rd_free(d->z_rdata);
  SM_free(d);
}

// Placement motion of the parameters' base point and axes (the X and Y rows
// of the stored orientation); the point is divided by its weight.
void transform_parms(const double m[16], SPLINE_LAW_feature_parms* p) {
  const Vorn::Math::Placement motion = Vorn::Math::Placement::of(m);
  const double* b = p->base_point;
  // For a rigid motion the last row is 0 0 0 1 and w is 1. With m[15] = 2 the moved point is
  // halved. The limits below keep the divisor away from zero without changing its sign.
  double w = m[12] * b[0] + m[13] * b[1] + m[14] * b[2] + m[15];
  if (w < 1e-19 && w >= 0)
    w = 1e-19;
  else if (w < 0 && w > -1e-19)
    w = -1e-19;
  Vorn::OM::OM__log(p);
  double moved[3];
  motion.apply_point(p->base_point, moved);
  // All three coordinates are computed into moved first, because base_point is also the input.
  for (int r = 0; r < 3; ++r) p->base_point[r] = moved[r] / w;
  Orientation axes = Orientation::identity();
  // Only two rows are stored. The third can be left out because build_frame derives z from x and
  // y.
  std::memcpy(axes.m, p->orientation, 6 * sizeof(double));
  motion.apply_vector(axes.x(), axes.x());
  motion.apply_vector(axes.y(), axes.y());
  std::memcpy(p->orientation, axes.m, 6 * sizeof(double));
}

// The link record is deleted only if the curve has links.
void free_curve_link(SPLINE_LAW_feature_parms* p) {
  if (p->curve && es_dcurve_ask_num_links(p->curve) > 0) es_dcurve_delete_link_rec(p->curve);
}

// Feature methods.

int spline_law_apply(Vorn::FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  // A suppressed feature reports success and its curve is not touched.
  if (SUP_ask_suppress_frec(record)) return 0;
  Vorn::Owned<MODL_lawcv_data_t, free_data> d;
  int error = 0;
  LDS_populate_parm(record, d.out(), &error);
  if (error) return error;
  Vorn::CurveFitVersionGuard version;
  // From version 76 on, the fit runs under the version stored with the feature, so a rebuild
  // follows the rules it was made with; an older feature sets none.
  if (d->algorithm_version >= 76) version.Set(d->algorithm_version);
  BCURVE_DATA* bc = LDS_create_bcurve(d.get(), &error);
  int result = 0;
  if (error || !bc) {
    result = MODL_LAW_ERR_no_curve;
  } else if (SPLINE_LAW_feature_parms* p = parms_of(record)) {
    // An existing curve entity takes the new geometry and keeps its tag, so references to it
    // survive a rebuild. Only without one is an entity made, stored in the parameters and linked
    // to the feature.
    if (p->curve && RM_is_entity(p->curve)) {
      if (j0990c(p->curve, bc) != 0) result = MODL_LAW_ERR_no_curve;
    } else if (const tag_t curve = k09evb(bc)) {
      es0131(curve);
      OM_set_tag(p, SPLINE_LAW_feature_parms::curveAttId, curve);
      es_dcurve_create_link_rec(curve, CM_ask_eid_of_object(record));
    } else {
      result = MODL_LAW_ERR_no_curve;
    }
  }
  // The fitted curve is freed on each path, also after it was handed to the entity calls, so those
  // must not be taken to keep it.
  ev0952(bc);
  return result;
}

// The feature core's update rebuilds a record through its create-body method
// (mode 2); creation has already applied it (mode 1).
int spline_law_rebuild(Vorn::FEATURE_RECORD* record, int mode, int* body) {
  *body = 0;
  return mode == 2 ? spline_law_apply(record, mode, 0, 0, nullptr) : 0;
}

int spline_law_ask_name(Vorn::FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("SPLINE_LAW");
  return 0;
}

int spline_law_ask_exps(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p) return 0;
  // The expressions are collected per axis and then joined in x, y, z order: counts 2, 0 and 1
  // give three entries, the last from z. The name strings are handed on by pointer, not copied.
  // With no expressions the outputs stay null.
  Vorn::PoolArray<Vorn::EXP_expression*> e[3];
  Vorn::PoolArray<char*> n[3];
  int c[3] = {0, 0, 0};
  for (int a = 0; a < 3; ++a)
    if (MODL_law* law = law_of(p, a)) MODL_law_ask_pm_exp(law, e[a].out(), n[a].out(), &c[a]);
  const int total = c[0] + c[1] + c[2];
  if (total > 0) {
    *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(void*) * total));
    *names = static_cast<char**>(SM_alloc(sizeof(char*) * total));
    int k = 0;
    for (int a = 0; a < 3; ++a)
      for (int i = 0; i < c[a]; ++i, ++k) {
        (*exps)[k] = e[a][i];
        (*names)[k] = n[a][i];
      }
    *count = total;
  }
  return 0;
}

// Removes the curve first, then the laws. The tag is cleared from the parameters once the entity
// is logged for deletion.
int spline_law_delete(Vorn::FEATURE_RECORD* record) {
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p) return 0;
  if (p->curve) {
    es_dcurve_delete_link_rec(p->curve);
    // The curve entity goes with the update; its kernel curve is its own.
    if (Vorn::RM_entity* e = RM_ask_entity_of_tag(p->curve, 0))
      if (int kernel = static_cast<int>(e->kernelTag)) {
        // The entity's kernel tag is cleared before the kernel curve is deleted, so the entity
        // never points to a deleted one.
        OM_set_tag(e, Vorn::RM_entity::kernelTagAttId, 0);
        VX_ENTITY_delete(1, &kernel);
      }
    UPDATE_log_entity_to_delete(p->curve);
    OM_set_tag(p, SPLINE_LAW_feature_parms::curveAttId, 0);
  }
  for (int a = 0; a < 3; ++a)
    if (MODL_law* law = law_of(p, a)) {
      // The links are undone while the law still has its profiles, and the parameters let go of
      // the law before it is freed.
      MODL_law_fix_up_links(2, record, law);
      Vorn::OM::SetReferencedSubObject(p, law_att(a), nullptr);
      MODL_law_pm_free_with_section_builder(law);
    }
  return 0;
}

// Adds the record to the deleted set if something it depends on is in there: a parent of a law, a
// referenced coordinate system feature, or a parent of the coordinate system object. Each stage is
// skipped once the record is in the set.
int spline_law_process_delete_links(Vorn::FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p || OM_is_member_of_set(deleted, record->GetTag())) return 0;
  for (int a = 0; a < 3; ++a) {
    MODL_law* law = law_of(p, a);
    if (!law || !MODL_law_is_dep_del(law, 0, deleted)) continue;
    // A feature without a curve is not added because of its laws. The link and the tag are dropped
    // only when flag is set, but the record is added either way.
    if (p->curve) {
      if (flag) free_curve_link(p);
      if (flag) OM_set_tag(p, SPLINE_LAW_feature_parms::curveAttId, 0);
      OM_insert_into_set(deleted, record);
    }
    // One affected law settles the matter, so the other axes are not examined.
    break;
  }
  if (OM_is_member_of_set(deleted, record->GetTag())) return 0;
  for (int i = 0; i < 3; ++i)
    if (Vorn::FEATURE_RECORD* r = csys_ref(p, i))
      if (OM_is_member_of_set(deleted, r->GetTag())) OM_insert_into_set(deleted, record);
  if (OM_is_member_of_set(deleted, record->GetTag())) return 0;
  if (SO_is_so(p->m_csys)) {
    // The coordinate system object is not compared itself; the features it was built from are.
    Vorn::TagSetHolder parents;
    SO_ask_parent_frecs_1(p->m_csys, true, record, parents.get());
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(parents.get(), &n, tags.out());
    for (int i = 0; i < n; ++i)
      if (OM_is_member_of_set(deleted, tags[i])) {
        OM_insert_into_set(deleted, record);
        break;
      }
  }
  return 0;
}

int spline_law_post_load(Vorn::FEATURE_RECORD* record, int) {
  if (SPLINE_LAW_feature_parms* p = parms_of(record))
    for (int a = 0; a < 3; ++a)
      if (MODL_law* law = law_of(p, a)) MODL_law_fix_up_links(3, record, law);
  return 0;
}

int spline_law_ask_parents(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p || !set) return 0;
  // An empty axis is harmless, since MODL_law_dependency ignores a null law. In mode 3 the laws
  // add nothing, but the coordinate system is still reported.
  for (int a = 0; a < 3; ++a) MODL_law_dependency(law_of(p, a), mode, set);
  for (int i = 0; i < 3; ++i)
    if (Vorn::FEATURE_RECORD* r = csys_ref(p, i)) OM_insert_into_set(set, r);
  if (SO_is_so(p->m_csys)) {
    SO_ask_parents_1(p->m_csys, 24, record, set);
    OM_insert_into_tag_set(set, p->m_csys);
  }
  return 0;
}

int spline_law_highlight(Vorn::FEATURE_RECORD* record, bool on) {
  if (SPLINE_LAW_feature_parms* p = parms_of(record)) {
    if (on)
      DSS_HILT_highlight_object(p->curve);
    else
      DSS_HILT_unhighlight_object(p->curve);
  }
  return 0;
}

int spline_law_transform_geometry(bool, Vorn::FEATURE_RECORD* record, double matrix[16]) {
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p) return 0;
  // A rigid motion changes only the stored base point and axes. These feed the curve under method
  // 0; the other methods take the frame from their references.
  if (MTX4_is_ortho_normal(matrix)) {
    transform_parms(matrix, p);
    return 0;
  }
  // Not a rigid motion: the curve stays as a plain spline, and a warning is
  // recorded in place of the modal message, which has no place in an update.
  Vorn::FEATURE_RECORD* one[1] = {record};
  ECP_remove_parms(1, one);
  ERROR_note(__FILE__, __LINE__, "Parametric Curve: Curve will become unparameterized. Parametric curve converted to spline.");
  return -1;
}

int spline_law_ask_rm_children(Vorn::FEATURE_RECORD* record, Vorn::OM::Set** children) {
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p || !children) return 0;
  // A set is made only if the caller brought none; otherwise the curve is added to the existing
  // one.
  if (!*children) *children = OM_create_tag_set();
  OM_insert_into_tag_set(*children, p->curve);
  return 0;
}

int spline_law_copy(Vorn::FEATURE_RECORD*, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy) {
  // The copy's parameter object takes the source's through the closure.
  if (!FREC_ask_parms_of_frec(copy)) {
    int error = 0;
    assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(Vorn::SPLINE_LAW_feature_parmsClassId)),
                          &copy, &error);
    if (error) return error;
  }
  // The parameters are copied before the motion is applied, so it acts on the copy's values and
  // not on the source. A motion within 1e-10 of identity is skipped.
  const int status = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure);
  if (status == 0 && !closure->IsIdentity(1e-10))
    if (SPLINE_LAW_feature_parms* p = parms_of(copy)) {
      double m[16];
      Vorn::Math::RowMotion::of(closure->Motion()).placement().store(m);
      transform_parms(m, p);
    }
  return status;
}

}  // namespace

extern "C" {

// Decides by the type string that both creation functions assign, so the two places must keep the
// same text.
bool MODL_law_frec_is_spline_law(Vorn::FEATURE_RECORD* record) {
  const char* type = record ? FREC_ask_type(record) : nullptr;
  return type && std::strcmp(type, "SPLINE_LAW") == 0;
}

int MODL_law_remove_parms(Vorn::FEATURE_RECORD* record) {
  if (SPLINE_LAW_feature_parms* p = parms_of(record))
    if (p->curve) {
      // Only the tie is cut: the curve entity is neither deleted nor logged for deletion, unlike
      // in spline_law_delete.
      free_curve_link(p);
      OM_set_tag(p, SPLINE_LAW_feature_parms::curveAttId, 0);
    }
  return 0;
}

// Hands out the feature's own laws, not copies, so the caller must not free them. Each is null
// when the record is of another kind.
int MODL_law_read_frec(Vorn::FEATURE_RECORD* record, MODL_law** x, MODL_law** y, MODL_law** z) {
  SPLINE_LAW_feature_parms* p = parms_of(record);
  *x = p ? law_of(p, 0) : nullptr;
  *y = p ? law_of(p, 1) : nullptr;
  *z = p ? law_of(p, 2) : nullptr;
  return 0;
}

void LDS_populate_parm(Vorn::FEATURE_RECORD* record, MODL_lawcv_data_t** data, int* error) {
  *error = 0;
  // The record is allocated before anything can fail, so the caller has to free it on an error
  // too. Zeroed memory makes unset laws and run-time data null.
  auto* d = static_cast<MODL_lawcv_data_t*>(SM_calloc(1, sizeof(MODL_lawcv_data_t)));
  *data = d;
  // A default that holds only without an x law; otherwise slot 0 of the x law's tolerances
  // replaces it at the end.
  d->tolerance = srfc1[0];
  d->axes[0] = d->axes[4] = d->axes[8] = 1.0;
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p) {
    *error = MODL_LAW_ERR_no_csys;
    return;
  }
  d->algorithm_version = p->algorithm_version;
  d->curve = p->curve;
  d->m_csys = p->m_csys;
  d->csys_method = p->csys_method;
  d->rev_placement_plane = p->rev_placement_plane;
  d->rev_horizontal_ref = p->rev_horizontal_ref;
  d->x_law = law_of(p, 0);
  d->y_law = law_of(p, 1);
  d->z_law = law_of(p, 2);
  if (d->csys_method == 0) {
    std::memcpy(d->axes, p->orientation, 6 * sizeof(double));
    std::memcpy(d->base_point, p->base_point, 3 * sizeof(double));
  } else if (d->csys_method == 1) {
    // The stored coordinate system object is used directly only from version 75 on. Version 74, or
    // no object, goes through the referenced datum feature instead.
    if (!(d->algorithm_version > 74 && d->m_csys != 0)) {
      Vorn::FEATURE_RECORD* r = csys_ref(p, 0);
      auto* cp = r && DATUM_CSYS_is_csys_frec(r) ? static_cast<Vorn::DATUM_CSYS_PARMS*>(FREC_ask_parms_of_frec(r))
                                                 : nullptr;
      if (!cp || cp->csys == 0)
        *error = MODL_LAW_ERR_no_csys;
      else
        d->csys_refs[0] = static_cast<int>(cp->csys);
    }
  } else if (d->csys_method == 2 || d->csys_method == 3) {
    for (int i = 0; i < 3; ++i) {
      Vorn::FEATURE_RECORD* r = csys_ref(p, i);
      // The reference is resolved to the entity the feature outputs, which is what build_frame
      // works with. A missing one sets the error, but the loop goes on.
      d->csys_refs[i] = r ? static_cast<int>(r->ask_output_entity()) : 0;
      if (d->csys_refs[i] == 0) *error = MODL_LAW_ERR_no_csys;
    }
  }
  if (d->x_law) d->tolerance = d->x_law->GetTolerance(0);
}

void LDS_set_parm(Vorn::FEATURE_RECORD* record, int replace, MODL_lawcv_data_t* d, int* error) {
  *error = 0;
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p) {
    *error = MODL_LAW_ERR_no_csys;
    return;
  }
  // A tolerance of 0 or below the limit is raised to 1e-7. Only slot 0 of the laws is written with
  // it.
  const double tol = d->tolerance > kMinTolerance ? d->tolerance : kMinTolerance;
  MODL_law* given[3] = {d->x_law, d->y_law, d->z_law};
  if (replace) {
    for (int a = 0; a < 3; ++a) {
      MODL_law* current = law_of(p, a);
      // Only an axis that gets a different law loses its old one. A null means no change for that
      // axis.
      if (!given[a] || given[a] == current || !current) continue;
      Vorn::OM::SetReferencedSubObject(p, law_att(a), nullptr);
      MODL_law_fix_up_links(2, record, current);
      // Passing the same law twice is the disposal case: its profiles are deleted and the law is
      // freed, so current must not be used afterwards.
      MODL_law_feat_swap_law(record, current, current);
    }
    // All three references are cleared because the new method may need fewer than the old one,
    // which would leave stale ones behind.
    for (int i = 0; i < 3; ++i) Vorn::OM::SetReferencedObject(p, SPLINE_LAW_feature_parms::csys_refAttId, i,
                                                              static_cast<Vorn::OM::Object*>(nullptr));
  }
  for (int a = 0; a < 3; ++a) {
    if (!given[a]) continue;
    MODL_law_set_tolerances(given[a], &tol, nullptr, nullptr, nullptr);
    // The given law itself becomes part of the parameters, not a copy, so the caller must not free
    // it.
    Vorn::OM::SetReferencedSubObject(p, law_att(a), given[a]);
    MODL_law_fix_up_links(1, record, given[a]);
  }
  OM_set_int(p, SPLINE_LAW_feature_parms::csys_methodAttId, d->csys_method);
  OM_set_int(p, SPLINE_LAW_feature_parms::rev_placement_planeAttId, d->rev_placement_plane);
  OM_set_int(p, SPLINE_LAW_feature_parms::rev_horizontal_refAttId, d->rev_horizontal_ref);
  // Stored in one byte, so version numbers must stay at or below 255.
  OM_set_byte(p, SPLINE_LAW_feature_parms::algorithm_versionAttId, static_cast<unsigned char>(d->algorithm_version));
  for (int i = 0; i < 3; ++i) OM_set_real_elem(p, SPLINE_LAW_feature_parms::base_pointAttId, i, d->base_point[i]);
  for (int i = 0; i < 6; ++i) OM_set_real_elem(p, SPLINE_LAW_feature_parms::orientationAttId, i, d->axes[i]);
  OM_set_tag(p, SPLINE_LAW_feature_parms::curveAttId, d->curve);
  // Here csys_refs holds feature ids that are looked up as records, whereas LDS_populate_parm
  // fills the same field with entity tags. Id 0 stores an empty reference.
  auto ref = [&](int i, int eid) {
    Vorn::OM::SetReferencedObject(p, SPLINE_LAW_feature_parms::csys_refAttId, i,
                                  static_cast<Vorn::OM::Object*>(eid ? frec_by_eid(static_cast<tag_t>(eid)) : nullptr));
  };
  if (d->csys_method == 1) {
    if (d->m_csys != 0)
      Vorn::OM::SetReferencedObject(p, SPLINE_LAW_feature_parms::m_csysAttId, d->m_csys);
    else
      ref(0, d->csys_refs[0]);
  } else if (d->csys_method == 2 || d->csys_method == 3) {
    for (int i = 0; i < 3; ++i) ref(i, d->csys_refs[i]);
  }
}

// Needs data for all three axes. Run-time data already in the record takes precedence over the
// stored law, which is otherwise converted.
BCURVE_DATA* LDS_create_bcurve(MODL_lawcv_data_t* d, int* error) {
  *error = build_csys(d);
  if (*error) return nullptr;
  MODL_law_r_data* r[3] = {nullptr, nullptr, nullptr};
  MODL_law_r_data** given[3] = {&d->x_rdata, &d->y_rdata, &d->z_rdata};
  MODL_law* laws[3] = {d->x_law, d->y_law, d->z_law};
  int e = 0;
  for (int a = 0; a < 3 && e == 0; ++a) {
    if (*given[a]) {
      // Moving the pointer out of the record makes this function its owner, so it is freed once
      // below and not again by free_data.
      r[a] = *given[a];
      *given[a] = nullptr;
    } else if (laws[a]) {
      r[a] = MODL_law_pm_2_rd(laws[a], &e);
    }
  }
  BCURVE_DATA* bc = nullptr;
  if (r[0] && r[1] && r[2] && e == 0) {
    // status goes in as the algorithm version and comes back as the result, so it must be set anew
    // before each call.
    int status = d->algorithm_version;
    void* rd[3] = {r[0], r[1], r[2]};
    MODL_law_register_evaluator_services();
    bc = bc_by_law_equ(d->base_point, d->axes, 3, rd, d->tolerance, &status);
    if (status != 0) *error = MODL_LAW_ERR_no_curve;
  } else {
    *error = MODL_LAW_ERR_no_curve;
  }
  for (int a = 0; a < 3; ++a) d->axis_flags[a] = 0;
  // Frees what was converted or taken over on success and failure alike; axes that were never
  // filled are null here.
  for (MODL_law_r_data* x : r) MODL_law_rd_free(x);
  // The curve builder frees the law ids it registered; other features'
  // registered laws stay.
  return bc;
}

// Works on copies of the three laws, so the caller keeps and frees its own. Method 0 needs base
// and orientation, methods 1 to 3 need refs: one id for method 1, three for the others.
int MODL_law_create_frec(MODL_law* x, MODL_law* y, MODL_law* z, int method, const double base[3],
                         const double orientation[6], const tag_t* refs, int rev_pp, int rev_hr,
                         Vorn::FEATURE_RECORD** record) {
  if (record) *record = nullptr;
  // The frame's data must be there before anything is made.
  if (method == 0 ? !base || !orientation : method >= 1 && method <= 3 && !refs) return MODL_LAW_ERR_no_csys;
  const int memory = SM_set_mark();
  int status = 0;
  int mark = UNDO_WB_set_mark(1, "MODL_law_create_frec", &status);
  if (status != 0) {
    SM_free_to_mark(memory);
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", status);
    return status;
  }
  Vorn::FEATURE_RECORD* made = nullptr;
  int result = 0;
  // A raised error comes back as a code instead of leaving the function, so the undo mark and the
  // memory mark are always settled below.
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    if ((result = CM_create_frec(Vorn::SPLINE_LAW_feature_parmsClassId, &made)) != 0) return;
    FREC_set_type(made, "SPLINE_LAW");
    SPLINE_LAW_feature_parms* p = parms_of(made);
    MODL_law* given[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      MODL_law* copy = MODL_law_copy_parm(given[a]);
      Vorn::OM::SetReferencedSubObject(p, law_att(a), copy);
      MODL_law_fix_up_links(1, made, copy);
    }
    OM_set_int(p, SPLINE_LAW_feature_parms::csys_methodAttId, method);
    OM_set_int(p, SPLINE_LAW_feature_parms::rev_placement_planeAttId, rev_pp);
    OM_set_int(p, SPLINE_LAW_feature_parms::rev_horizontal_refAttId, rev_hr);
    // New features get version 90, which lies above both limits tested in this file, 74 and 76.
    OM_set_byte(p, SPLINE_LAW_feature_parms::algorithm_versionAttId, 90);
    if (method == 0) {
      for (int i = 0; i < 3; ++i) OM_set_real_elem(p, SPLINE_LAW_feature_parms::base_pointAttId, i, base[i]);
      for (int i = 0; i < 6; ++i) OM_set_real_elem(p, SPLINE_LAW_feature_parms::orientationAttId, i, orientation[i]);
    } else if (method >= 1 && method <= 3) {
      for (int i = 0; i < (method == 1 ? 1 : 3); ++i)
        Vorn::OM::SetReferencedObject(p, SPLINE_LAW_feature_parms::csys_refAttId, i,
                                      static_cast<Vorn::OM::Object*>(frec_by_eid(refs[i])));
    }
    result = CM_apply_frec(made, true);
  });
  if (raised) result = raised;
  if (result != 0) {
    // Rolls back the record and everything set on it since the mark; the caller then receives
    // null.
    CMERR_undo_and_delete_mark(&mark, "MODL_law_create_frec");
    made = nullptr;
  } else {
    UNDO_WB_delete_mark(mark, "MODL_law_create_frec");
    UPDATE_do_update();
  }
  SM_free_to_mark(memory);
  if (record) *record = made;
  return result;
}

// Unlike MODL_law_create_frec this stores the laws of data themselves, so they belong to the
// feature afterwards. It also sets the version in data to 90.
int LDS_create_frec(MODL_lawcv_data_t* data, Vorn::FEATURE_RECORD** record) {
  *record = nullptr;
  const int memory = SM_set_mark();
  int status = 0;
  int mark = UNDO_WB_set_mark(1, "MODL_law_create_frec", &status);
  if (status != 0) {
    SM_free_to_mark(memory);
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", status);
    return status;
  }
  Vorn::FEATURE_RECORD* made = nullptr;
  int result = 0;
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    if ((result = CM_create_frec(Vorn::SPLINE_LAW_feature_parmsClassId, &made)) != 0) return;
    FREC_set_type(made, "SPLINE_LAW");
    data->algorithm_version = 90;
    int error = 0;
    LDS_set_parm(made, 0, data, &error);
    result = CM_apply_frec(made, false);
  });
  if (raised) result = raised;
  if (result != 0) {
    CMERR_undo_and_delete_mark(&mark, "MODL_law_create_frec");
    made = nullptr;
  } else {
    UNDO_WB_delete_mark(mark, "MODL_law_create_frec");
    UPDATE_do_update();
  }
  SM_free_to_mark(memory);
  *record = made;
  return result;
}

// An axis given as null or with its present law stays as it is. Other laws are taken over without
// copying. The record is only logged for update; running the update is up to the caller.
int MODL_law_update_frec(MODL_law* x, MODL_law* y, MODL_law* z, Vorn::FEATURE_RECORD* record) {
  SPLINE_LAW_feature_parms* p = parms_of(record);
  if (!p) return 0;
  MODL_law* given[3] = {x, y, z};
  bool replaced = false;
  for (int a = 0; a < 3; ++a) {
    MODL_law* current = law_of(p, a);
    if (!given[a] || given[a] == current) continue;
    if (current) {
      // The old law is unlinked and detached before the swap, because the swap frees it.
      MODL_law_fix_up_links(2, record, current);
      Vorn::OM::SetReferencedSubObject(p, law_att(a), nullptr);
      MODL_law_feat_swap_law(record, current, given[a]);
    }
    Vorn::OM::SetReferencedSubObject(p, law_att(a), given[a]);
    MODL_law_fix_up_links(3, record, given[a]);
    replaced = true;
  }
  // A feature moves to the current version only if a law was really replaced; otherwise it keeps
  // the one it was made with.
  if (replaced) OM_set_byte(p, SPLINE_LAW_feature_parms::algorithm_versionAttId, 90);
  UPDATE_log_object_to_update(record);
  return 0;
}

// A nonzero *feature means edit, and then only the laws are used: method, base, orientation and
// references are ignored. Zero means create, and the new id is written back on success.
int MODL_law_vantel_ufun(MODL_law* x, MODL_law* y, MODL_law* z, int method, const double base[3],
                         const double orientation[6], const tag_t* refs, int rev_pp, int rev_hr, unsigned* feature) {
  if (*feature != 0) {
    // Only a spline law feature can be edited here; anything else is
    // refused and the laws stay with the caller.
    OM_object_t* o = CM_ask_object_of_eid(*feature);
    auto* record = o && OM_ask_object_class(o) == Vorn::FEATURE_RECORDClassId ? static_cast<Vorn::FEATURE_RECORD*>(o)
                                                                               : nullptr;
    if (!record || !MODL_law_frec_is_spline_law(record) || !parms_of(record)) return MODL_LAW_ERR_wrong_entity;
    MODL_law_update_frec(x, y, z, record);
    return UPDATE_do_update_no_message();
  }
  double o[6];
  // orientation is read for each method on creation, so it must point to six doubles even if
  // references define the frame.
  std::memcpy(o, orientation, sizeof o);
  Vorn::FEATURE_RECORD* record = nullptr;
  const int result = MODL_law_create_frec(x, y, z, method, base, o, refs, rev_pp, rev_hr, &record);
  // Creation worked on copies, so the passed laws are freed whether it succeeded or not. On the
  // edit path they are not freed, as the feature takes them over.
  MODL_law_pm_free(x);
  MODL_law_pm_free(y);
  MODL_law_pm_free(z);
  if (result == 0 && record) *feature = CM_ask_eid_of_object(record);
  return result;
}

// Ties the callbacks above to the class id of the parameters, through which the feature core finds
// them.
void MODL_law_init_method(void) {
  const int c = Vorn::SPLINE_LAW_feature_parmsClassId;
  FMI_set_apply_feature(c, spline_law_apply);
  FMI_set_create_body(c, spline_law_rebuild);
  FMI_set_ask_name(c, spline_law_ask_name);
  FMI_set_ask_exps(c, spline_law_ask_exps);
  FMI_set_delete(c, spline_law_delete);
  FMI_set_process_delete_links(c, spline_law_process_delete_links);
  FMI_set_post_load(c, spline_law_post_load);
  FMI_set_ask_parents(c, spline_law_ask_parents);
  FMI_set_highlight(c, spline_law_highlight);
  FMI_set_transform_geometry(c, spline_law_transform_geometry);
  FMI_set_ask_rm_children(c, spline_law_ask_rm_children);
  FMI_set_copy(c, spline_law_copy);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  // Goes with the test at the start of spline_law_apply, which returns 0 for a suppressed record.
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_use_new_recreate(c, false);
  FMA_set_can_be_copied(c, true);
}

}  // extern "C"
