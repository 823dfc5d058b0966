// Helix features: creation, edit and read of the parameters, the legacy
// entry, the apply that builds the curve, the transforms and copies of the
// feature and its methods.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "curves/derived/helix/helix.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "docutil/curve_entity.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/helix.h"
#include "reckon/law_fit.h"
#include "shapes/measure_names.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vorn/HELIX_feature_parms.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::HELIX_feature_parms;

namespace {

// Creates, edits, reads, builds, copies and transforms helix features, whose parameters are
// expressions for turns, pitch and radius, or a law in place of the radius. Creation fills the
// parameters and then includes and applies the record; an edit changes them and logs the record
// for a later update. PCRV_helix_apply turns them into a curve and rebuilds an existing one under
// the same tag. PCRV_helix_init_method registers the class methods through which the feature
// system reaches the rest. A law's links to the record must be set after it is stored and undone
// before it is removed.
constexpr const char* kHelixSource = "pcrv_helix_methods";
// Stored in each new feature. Being at least 50, it is also handed to BSRF_crvfit_version by the
// apply.
constexpr unsigned char kHelixVersion = 90;

// Gives null for a null record, a record without parameters and a record of another class, so one
// test in the caller covers the three cases.
HELIX_feature_parms* HelixParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), HELIX_feature_parms::ThisClassId) ? static_cast<HELIX_feature_parms*>(p)
                                                                               : nullptr;
}

// The class is checked before the cast; null or an object that is no expression gives null.
EXP_expression_t* HelixExp(Vorn::OM::Object* o) {
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expressionClassId) ? static_cast<EXP_expression_t*>(o)
                                                                                   : nullptr;
}

Vorn::MODL_law* LawOf(HELIX_feature_parms* p) { return static_cast<Vorn::MODL_law*>(p->law); }

// The caller's pointer is cleared too, so a second call on the same pointer does nothing.
void FreeLaw(Vorn::MODL_law** law) {
  if (law && *law) {
    MODL_law_pm_free(*law);
    *law = nullptr;
  }
}

// The frame of the stored vectors u and v: rows u, v, u x v.
Vorn::Math::Orientation FrameOf(const HELIX_feature_parms* p) {
  Vorn::Math::Orientation frame;
  std::copy(std::begin(p->orientation), std::end(p->orientation), frame.m);
  // Six numbers are stored, so the third row has to be computed. For u = (1,0,0) and v = (0,1,0)
  // it becomes (0,0,1).
  Vorn::Math::cross(frame.x(), frame.y(), frame.row(2));
  return frame;
}

void FreeRunTimeLaw(MODL_law_r_data* data) { MODL_law_rd_free(data); }
using RunTimeLaw = Vorn::Owned<MODL_law_r_data, FreeRunTimeLaw>;

// The evaluator's curve-fit version, restored on every exit.
struct CurveFitVersion {
  // The version is a setting of the evaluator outside this feature. Saving it in an object lets
  // the many early returns of the apply restore it without code of their own.
  int saved = BSRF_crvfit_qur_vers();
  ~CurveFitVersion() { BSRF_crvfit_version(saved); }
};

// Translates the builder's errors into those of the feature; a code without a case of its own
// becomes PCRV_HELIX_ERR_builder, so an unknown failure is not taken for success.
int BuilderCode(int error) {
  switch (error) {
    case 0: return 0;
    case BC_HELIX_ERR_radius: return PCRV_HELIX_ERR_radius;
    case BC_HELIX_ERR_turns: return PCRV_HELIX_ERR_turns;
    case BC_HELIX_ERR_pitch: return PCRV_HELIX_ERR_pitch;
    case BC_HELIX_ERR_frame: return PCRV_HELIX_ERR_frame;
    case BC_HELIX_ERR_fit: return PCRV_HELIX_ERR_fit;
    default: return PCRV_HELIX_ERR_builder;
  }
}

// A spline entity of the part for a free kernel curve the builder made; the
// kernel curve goes.
tag_t EntityOfKernelCurve(tag_t kernel) {
  // Declared before the curve data so that it is destroyed after it: the data is let go first and
  // the kernel curve last.
  Vorn::ScratchEntity scratch(static_cast<int>(kernel));
  const Vorn::BCurveData data(kfp_c09_px(static_cast<int>(kernel)));
  return data ? k09evb(data.get()) : 0;
}

}  // namespace

// Checks the parameters, calls the builder and stores the result in the part. 0 means success, and
// also a suppressed feature that was left alone; other values are error codes.
static int PCRV_helix_apply(FEATURE_RECORD* record) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p) return PCRV_HELIX_ERR_builder;
  const CurveFitVersion version;
  double tolerances[2] = {p->distance_tol, p->angle_tol};
  if (p->algorithm_version != 0) {
    // A tiny angle tolerance counts as 0, and one above that but below 1e-7 is raised to it: 1e-12
    // becomes 0 and 5e-9 becomes 1e-7.
    if (std::fabs(tolerances[1]) <= 1e-10) tolerances[1] = 0.0;
    else if (tolerances[1] < 1e-7) tolerances[1] = 1e-7;
  } else {
    // Version 0 ignores the stored tolerances and takes the distance tolerance in force when the
    // feature is applied.
    tolerances[0] = TOLER_ask_distance_tol();
    tolerances[1] = 0.0;
  }
  // A suppressed feature returns before the curve is touched. The method table asks for the apply
  // even when suppressed, so this test is needed.
  if (SUP_is_feature_suppressed(record)) return 0;
  // A constant radius replaces the first two values; with a law the array goes to the builder as
  // it stands here.
  double radii[3] = {0.0, 1.0, 0.0};
  RunTimeLaw law;
  if (EXP_expression_t* r = HelixExp(p->radius)) {
    const double value = EXP_ask_value_of_exp(r);
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(value > 0.0)) return PCRV_HELIX_ERR_radius;
    radii[0] = radii[1] = value;
  } else if (p->law) {
    int error = 0;
    // The stored law is turned into run-time data, which the holder frees on each return below.
    // The evaluator services are registered before the builder gets the law.
    law.reset(MODL_law_pm_2_rd(LawOf(p), &error));
    if (error || !law) return PCRV_HELIX_ERR_builder;
    MODL_law_register_evaluator_services();
  } else {
    return PCRV_HELIX_ERR_radius;
  }
  // Missing expressions get values that the tests below refuse: 0 turns and a pitch of -1. A pitch
  // of 0 is allowed, 0 turns are not.
  const double n = HelixExp(p->num_turns) ? EXP_ask_value_of_exp(HelixExp(p->num_turns)) : 0.0;
  const double pitch = HelixExp(p->pitch) ? EXP_ask_value_of_exp(HelixExp(p->pitch)) : -1.0;
  if (!(n > 0.0)) return PCRV_HELIX_ERR_turns;
  if (pitch < 0.0) return PCRV_HELIX_ERR_pitch;
  const Vorn::Math::Orientation frame = FrameOf(p);
  if (p->algorithm_version >= 50) BSRF_crvfit_version(p->algorithm_version);
  // The existing curve is rebuilt in place through its kernel curve.
  const Vorn::RM_entity* existing = p->helix_curve ? RM_ask_entity_of_tag(p->helix_curve, 0) : nullptr;
  // The tag goes into the builder and comes back through the same variable; 0 asks for a new
  // curve.
  tag_t curve = existing ? existing->kernelTag : 0;
  const tag_t given = curve;
  int error = 0;
  bc_helix(p->base_point, frame.m, &n, &pitch, law.get(), radii, tolerances, &p->direction, &curve, &error);
  if (const int code = BuilderCode(error)) return code;
  // An unchanged tag means the builder worked on the given kernel curve, and the entity needs no
  // change.
  if (curve == given) return 0;
  const tag_t made = EntityOfKernelCurve(curve);
  if (!made) return PCRV_HELIX_ERR_builder;
  // The entity keeps its tag and takes over the new data, so references to the helix curve remain
  // valid.
  if (existing) {
    if (RM_replace_object_data(p->helix_curve, made) != 0) return PCRV_HELIX_ERR_builder;
    return 0;
  }
  // On the first build the tag is stored in the parameters, where the next apply finds it, and the
  // curve is linked to the record.
  OM_set_tag(p, HELIX_feature_parms::helix_curveAttId, made);
  es_dcurve_create_link_rec(made, record->GetTag());
  return 0;
}

namespace {

int HelixApply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) { return PCRV_helix_apply(record); }

// Reports no body, as a helix makes a curve. The curve is built in mode 2; other modes succeed
// without doing anything.
int HelixCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 2 ? PCRV_helix_apply(record) : 0;
}

// The linear part's scale: the length of its first row over m15.
double ScaleOf(const double m[16]) {
  // A row of length 1 with m15 = 0.5 gives a scale of 2. An m15 of practically zero gives 0
  // instead of a division by zero.
  const double row = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  return std::fabs(m[15]) > 1e-19 ? row / std::fabs(m[15]) : 0.0;
}

// The three row lengths must agree within 1e-10 and the first three terms of the last row must
// vanish. m15 is left out, since it divides the three rows alike.
bool UniformScale(const double m[16]) {
  const double r0 = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  for (int i = 1; i < 3; ++i) {
    const double r = std::sqrt(m[4 * i] * m[4 * i] + m[4 * i + 1] * m[4 * i + 1] + m[4 * i + 2] * m[4 * i + 2]);
    if (std::fabs(r - r0) > 1e-10) return false;
  }
  return std::fabs(m[12]) <= 1e-10 && std::fabs(m[13]) <= 1e-10 && std::fabs(m[14]) <= 1e-10;
}

// The expression is rewritten as the number it yields times k, so a formula is replaced by its
// value: 5 with k = 2 becomes 10.
void ScaleExpression(EXP_expression_t* exp, double k) {
  if (!exp) return;
  EXP_edit_exp(CONTEXT_ask_work_part(), exp, EXP_format_value(EXP_ask_value_of_exp(exp) * k));
}

}  // namespace

// The base point and frame follow the matrix (row by row, translation in the
// fourth column); pitch and radius scale by k = row length / m15 when
// scale_lengths is set. A mirroring turns the second vector round and the
// hand over.
static void PCRV_helix_transform_parms(const double m[16], HELIX_feature_parms* p, bool scale_lengths) {
  const double k = ScaleOf(m);
  // Plain motions have k = 1 and skip this, which leaves the texts of the expressions as they are.
  if (scale_lengths && std::fabs(k - 1.0) > 1e-10) {
    ScaleExpression(HelixExp(p->pitch), k);
    ScaleExpression(HelixExp(p->radius), k);
  }
  const Vorn::Math::Placement placement = Vorn::Math::Placement::of(m);
  double w = m[15];
  // Keeps the divisor away from zero without changing its sign: 0 becomes 1e-19 and -1e-20 becomes
  // -1e-19.
  if (w >= 0.0 && w < 1e-19) w = 1e-19;
  if (w < 0.0 && w > -1e-19) w = -1e-19;
  double point[3];
  placement.apply_point(p->base_point, point);
  // Homogeneous division: an image of (2,4,6) with w = 2 is the point (1,2,3).
  Vorn::Math::scale(point, 1.0 / w, point);
  Vorn::Math::Orientation vectors = FrameOf(p);
  double* u = vectors.row(0);
  double* v = vectors.row(1);
  placement.apply_vector(u, u);
  placement.apply_vector(v, v);
  // The directions are brought back to unit length, because the scale belongs in pitch and radius
  // and not in the frame.
  Vorn::Math::unit(u, 1e-300, u);
  Vorn::Math::unit(v, 1e-300, v);
  Vorn::Math::Orientation linear;
  for (int i = 0; i < 3; ++i) placement.axis_image(i, linear.row(i));
  double yz[3];
  Vorn::Math::cross(linear.y(), linear.z(), yz);
  int direction = p->direction;
  // The triple product of the axis images is negative for a mirroring. Mirroring x turns u =
  // (1,0,0) into (-1,0,0) and leaves v = (0,1,0); with v reversed, u x v is still (0,0,1), the
  // mirrored axis. The hand has to change with it, so 1 becomes 0 and other values become 1.
  if (Vorn::Math::dot(linear.x(), yz) < -1e-10) {
    Vorn::Math::scale(v, -1.0, v);
    direction = direction == 1 ? 0 : 1;
  }
  // The new values are written after the computation is done, as the base point and frame above
  // are read from the same parameters.
  for (int i = 0; i < 3; ++i) OM_set_real_elem(p, HELIX_feature_parms::base_pointAttId, i, point[i]);
  // The two stored vectors are the first two rows.
  for (int k = 0; k < 6; ++k) OM_set_real_elem(p, HELIX_feature_parms::orientationAttId, k, vectors.m[k]);
  OM_set_int(p, HELIX_feature_parms::directionAttId, direction);
}

// Changes the parameters where the result is still a helix, and otherwise turns the feature into a
// plain spline.
static int PCRV_helix_transform_geometry(bool, FEATURE_RECORD* record, double m[16]) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p) return 0;
  // A rigid motion works for both kinds of radius, as no length changes.
  if (MTX4_is_ortho_normal(m) && std::fabs(m[15] - 1.0) <= 1e-10) {
    PCRV_helix_transform_parms(m, p, true);
    return 0;
  }
  // Unequal scaling does not give a helix that these parameters can describe. A law radius has no
  // expression to scale, so it takes this way even under a uniform scale.
  if (!UniformScale(m) || !p->radius) {
    FEATURE_RECORD* records[1] = {record};
    ECP_remove_parms(1, records);
    const char* lines[2] = {"Curve will become unparameterized.", "Parametric curve converted to spline."};
    mtWarningDialog("Parametric Curve", 2, lines, nullptr);
    // Tells the caller that the parameters were removed and not transformed.
    return -1;
  }
  PCRV_helix_transform_parms(m, p, true);
  return 0;
}

namespace {

int HelixCopy(FEATURE_RECORD*, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  int code = 0;
  // The copy needs a parameter object before the sub-object copy can fill it, so one is created
  // when the record has none.
  if (!FREC_ask_parms_of_frec(copy)) {
    assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(HELIX_feature_parms::ThisClassId)),
                          &copy, &code);
    if (code) return PCRV_HELIX_ERR_copy;
  }
  // An error raised while copying becomes a return code here, and the caller sees
  // PCRV_HELIX_ERR_copy.
  code = Vorn::Error::firewall(kHelixSource, __LINE__,
                               [&] { return CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure); },
                               {Vorn::Error::passes_severe, Vorn::Error::reports_none});
  HELIX_feature_parms* p = HelixParmsOf(copy);
  if (code != 0 || !p) return PCRV_HELIX_ERR_copy;
  // The copy makes its own curve.
  OM_set_tag(p, HELIX_feature_parms::helix_curveAttId, 0);
  // The motion is applied to the copied parameters, not to a curve; the next apply builds the
  // curve in the new place.
  if (!closure->IsIdentity(1e-10)) {
    double m[16];
    Vorn::Math::RowMotion::of(closure->Motion()).placement().store(m);
    PCRV_helix_transform_parms(m, p, true);
  }
  return 0;
}

// The outputs are cleared first, so a record that is no helix returns 0 with a count of 0. The
// arrays have room for the three rows, and each name gets its own block.
int HelixAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(3 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(3 * sizeof(char*)));
  const struct {
    Vorn::OM::Object* exp;
    const char* name;
  } rows[] = {{p->num_turns, "Number of Turns"}, {p->pitch, "Pitch"}, {p->radius, "Radius"}};
  for (const auto& row : rows) {
    // Missing expressions leave no gap in the arrays. A helix with a law has no radius expression,
    // so it gives a count of 2: turns and pitch.
    if (!row.exp) continue;
    (*exps)[*count] = static_cast<Vorn::EXP_expression*>(row.exp);
    (*names)[*count] = static_cast<char*>(SM_alloc(1024));
    std::snprintf((*names)[*count], 1024, "%s", row.name);
    ++*count;
  }
  return 0;
}

int HelixAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("HELIX");
  return 0;
}

// Separates the curve from the feature. With remove set the curve is also logged for deletion,
// otherwise it stays in the part on its own.
void ReleaseCurve(HELIX_feature_parms* p, bool remove) {
  const tag_t curve = p->helix_curve;
  if (!curve) return;
  // The link record is deleted when the tag is still an entity and has links, which covers a curve
  // that is already gone.
  if (RM_is_entity(curve) && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  if (remove) UPDATE_log_entity_to_delete(curve);
  OM_set_tag(p, HELIX_feature_parms::helix_curveAttId, 0);
}

int HelixDelete(FEATURE_RECORD* record) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p) return 0;
  ReleaseCurve(p, true);
  if (Vorn::MODL_law* law = LawOf(p)) {
    // The links are undone while the law is still stored, then the pointer is cleared and the law
    // freed.
    MODL_law_fix_up_links(2, record, law);
    OM_set_pointer(p, HELIX_feature_parms::lawAttId, nullptr);
    MODL_law_pm_free(law);
  }
  return 0;
}

int HelixProcessDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* set) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  // A record already in the set has been dealt with, so it is not released a second time.
  if (!p || !set || OM_is_member_of_set(set, record->GetTag())) return 0;
  // When the law depends on something in the set, the feature joins it. With flag set the curve is
  // released first, without being logged for deletion.
  if (LawOf(p) && MODL_law_is_dep_del(LawOf(p), 0, set) && p->helix_curve) {
    if (flag) ReleaseCurve(p, false);
    OM_insert_into_set(set, record);
  }
  return 0;
}

int HelixLogRmDependencies(FEATURE_RECORD* record) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (p && p->helix_curve) UPDATE_log_entity_to_update(p->helix_curve);
  return 0;
}

int HelixPostLoad(FEATURE_RECORD* record, int) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  // The law's links are restored after loading; mode 3 is also used when an edit replaces one law
  // by another.
  if (p && LawOf(p)) MODL_law_fix_up_links(3, record, LawOf(p));
  return 0;
}

int HelixAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  // Parents come from the law alone here, so a helix with a constant radius adds nothing to the
  // set.
  if (p && LawOf(p) && set) MODL_law_dependency(LawOf(p), mode, set);
  return 0;
}

int HelixHighlight(FEATURE_RECORD* record, bool on) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p || !p->helix_curve) return 0;
  if (on) DSS_HILT_highlight_object(p->helix_curve);
  else DSS_HILT_unhighlight_object(p->helix_curve);
  return 0;
}

int HelixAskRmChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  // The caller may pass a set to be added to; a new one is made when there is none.
  if (!*children) *children = OM_create_tag_set();
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (p && p->helix_curve) OM_insert_into_tag_set(*children, p->helix_curve);
  return 0;
}

// A system expression of the work part in the default unit of the measure.
int NewExpression(const char* text, int measure, Vorn::OM::Object** out) {
  // Null text is treated as empty. The output is written even on failure, so callers test the code
  // before they store it. Pitch and radius ask for measure 0, the turns for -1.
  EXP_expression_t* exp = nullptr;
  const int code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text ? text : "",
                                                 UNIT_ask_default_unit_obj_for_measure(measure), &exp);
  *out = exp;
  return code;
}

// Builds the feature under an undo mark. The output stays null until each step has succeeded, and
// the first failing step returns its code.
int CreateHelix(const char* pitch, const char* turns, int constant_radius, const char* radius, Vorn::MODL_law** law,
                const double base_point[3], const double orientation[6], double tolerances[2],
                unsigned char* algorithm_version, int direction, FEATURE_RECORD** out) {
  *out = nullptr;
  Vorn::UndoMark<UNDO_WB_visible> mark("PCRV_helix_create_frec");
  if (!mark.is_set()) return mark.error();
  FEATURE_RECORD* record = nullptr;
  if (const int code = CM_create_frec(HELIX_feature_parms::ThisClassId, &record)) return code;
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p) return PCRV_HELIX_ERR_builder;
  FREC_set_type(record, "HELIX");
  Vorn::OM::Object* exp = nullptr;
  // A text that makes no expression stops the creation with its code.
  if (const int code = NewExpression(turns, -1, &exp)) return code;
  OM_set_pointer(p, HELIX_feature_parms::num_turnsAttId, exp);
  OM_set_real(p, HELIX_feature_parms::distance_tolAttId, tolerances[0]);
  // The raised value is written back into the caller's array, so the caller sees the angle
  // tolerance that was stored.
  if (tolerances[1] < 1e-7) tolerances[1] = 1e-7;
  OM_set_real(p, HELIX_feature_parms::angle_tolAttId, tolerances[1]);
  if (algorithm_version) *algorithm_version = kHelixVersion;
  OM_set_byte(p, HELIX_feature_parms::algorithm_versionAttId, kHelixVersion);
  if (const int code = NewExpression(pitch, 0, &exp)) return code;
  OM_set_pointer(p, HELIX_feature_parms::pitchAttId, exp);
  if (constant_radius) {
    if (const int code = NewExpression(radius, 0, &exp)) return code;
    OM_set_pointer(p, HELIX_feature_parms::radiusAttId, exp);
  } else {
    // The feature stores a copy, and the caller's law stays with the caller. No law, or a copy
    // that fails, is reported as a radius error.
    Vorn::MODL_law* copy = law && *law ? MODL_law_copy_parm(*law) : nullptr;
    if (!copy) return PCRV_HELIX_ERR_radius;
    OM_set_pointer(p, HELIX_feature_parms::lawAttId, copy);
    MODL_law_fix_up_links(1, record, copy);
  }
  for (int i = 0; i < 3; ++i) OM_set_real_elem(p, HELIX_feature_parms::base_pointAttId, i, base_point[i]);
  for (int i = 0; i < 6; ++i) OM_set_real_elem(p, HELIX_feature_parms::orientationAttId, i, orientation[i]);
  OM_set_int(p, HELIX_feature_parms::directionAttId, direction);
  // The apply reads the parameters from the record, so inclusion and apply have to come after the
  // last of them is set.
  if (const int code = CM_include_frec(record, true)) return code;
  if (const int code = CM_apply_frec(record, true)) return code;
  CM_process_rm_children(record);
  if (const int code = UPDATE_do_update_no_message()) return code;
  // Reached after the update has succeeded; the earlier returns leave the mark unkept.
  mark.keep();
  *out = record;
  return 0;
}

}  // namespace

// The radius expression cleared and deleted.
static void PCRV_helix_delete_radius_exp(HELIX_feature_parms* p) {
  EXP_expression_t* r = HelixExp(p->radius);
  if (!r) return;
  // Cleared before the deletion, so that the parameters do not refer to a deleted expression.
  OM_set_pointer(p, HELIX_feature_parms::radiusAttId, nullptr);
  EXP_delete_exp(r);
}

namespace Vorn {

char* HELIX_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Helix"); }

bool HELIX_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}

bool HELIX_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

OM::Object* HELIX_feature_parms::ask_num_turns() { return num_turns; }
OM::Object* HELIX_feature_parms::ask_pitch() { return pitch; }
OM::Object* HELIX_feature_parms::ask_radius() { return radius; }

}  // namespace Vorn

int PCRV_helix_create_frec(const Vorn::UString& pitch, const Vorn::UString& turns, int constant_radius,
                           const Vorn::UString& radius, Vorn::MODL_law** law, const double base_point[3],
                           const double orientation[6], double tolerances[2], unsigned char* algorithm_version,
                           int direction, FEATURE_RECORD** record) {
  return PCRV_helix_create_frec(pitch.c_str(), turns.c_str(), constant_radius, radius.c_str(), law, base_point,
                                orientation, tolerances, algorithm_version, direction, record);
}

int PCRV_helix_create_frec(const char* pitch, const char* turns, int constant_radius, const char* radius,
                           Vorn::MODL_law** law, const double base_point[3], const double orientation[6],
                           double tolerances[2], unsigned char* algorithm_version, int direction,
                           FEATURE_RECORD** record) {
  FEATURE_RECORD* made = nullptr;
  // The firewall turns a raised error into a return code, so the clean-up below runs for both
  // kinds of failure.
  const int code = Vorn::Error::firewall(kHelixSource, __LINE__, [&] {
    return CreateHelix(pitch, turns, constant_radius, radius, law, base_point, orientation, tolerances,
                       algorithm_version, direction, &made);
  });
  // The stored law is a copy: the one passed in goes with a constant radius
  // or a failure.
  if (constant_radius || code != 0) FreeLaw(law);
  // On failure the output is set to null, whatever the creation had reached.
  if (record) *record = code == 0 ? made : nullptr;
  return code;
}

int PCRV_helix_update_frec(const Vorn::UString& pitch, const Vorn::UString& turns, int constant_radius,
                           const Vorn::UString& radius, Vorn::MODL_law* law, const double* tolerances,
                           unsigned char algorithm_version, int direction, FEATURE_RECORD* record) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p) return PCRV_HELIX_ERR_builder;
  const tag_t part = CONTEXT_ask_work_part();
  EXP_edit_exp(part, HelixExp(p->pitch), pitch.c_str());
  int result = EXP_edit_exp(part, HelixExp(p->num_turns), turns.c_str());
  OM_set_int(p, HELIX_feature_parms::directionAttId, direction);
  // Null leaves the stored tolerances alone. The angle is stored as given, and the apply raises
  // small values itself.
  if (tolerances) {
    OM_set_real(p, HELIX_feature_parms::distance_tolAttId, tolerances[0]);
    OM_set_real(p, HELIX_feature_parms::angle_tolAttId, tolerances[1]);
  }
  OM_set_byte(p, HELIX_feature_parms::algorithm_versionAttId, algorithm_version);
  if (constant_radius) {
    // With a constant radius the law passed in is used up here. It is compared with the stored one
    // first, because the same law in both places must be freed once.
    Vorn::MODL_law* stored = LawOf(p);
    if (law && law != stored) MODL_law_pm_free(law);
    if (stored) {
      MODL_law_fix_up_links(2, record, stored);
      OM_set_pointer(p, HELIX_feature_parms::lawAttId, nullptr);
      MODL_law_pm_free(stored);
    }
    // An existing radius expression is edited in place, so whatever refers to it stays connected.
    // A new one is looked for when the feature had a law before.
    if (EXP_expression_t* r = HelixExp(p->radius)) {
      result = EXP_edit_exp(part, r, radius.c_str());
    } else {
      // A text naming a measure of the part takes the measure's expression.
      int n = 0;
      Vorn::PoolArray<EXP_expression_t*> owned;
      if (const tag_t measure = MEASURE_get_so_of_name(part, radius.c_str()))
        MEASURE_get_expressions_of_so(measure, &n, owned.out());
      Vorn::OM::Object* exp = n > 0 ? owned[0] : nullptr;
      // The measure's first expression is used when there is one; otherwise the text makes a new
      // expression, which is stored if that succeeds.
      result = exp ? 0 : NewExpression(radius.c_str(), 0, &exp);
      if (result == 0) OM_set_pointer(p, HELIX_feature_parms::radiusAttId, exp);
    }
  } else if (law) {
    // The order test needs the law as plain data, which is freed again before the law is stored.
    // If neither a constant radius nor a law is given, the radius stays as it was.
    MODL_law_t_data data{};
    MODL_law_pm_2_td(law, &data);
    const bool later = MODL_law_after_frec(&data, record);
    // The profiles belong to the law.
    data.spine = nullptr;
    data.law_cv = nullptr;
    MODL_law_td_free(&data);
    // A law that depends on features after this one is refused. The law is not taken over on this
    // return and remains with the caller.
    if (later) return PCRV_HELIX_ERR_later_law;
    PCRV_helix_delete_radius_exp(p);
    // Mode 1 links a first law, mode 3 one that follows a stored law. If the same law comes back,
    // the swap is skipped and its links are undone and made again.
    int mode = 1;
    if (Vorn::MODL_law* stored = LawOf(p)) {
      MODL_law_fix_up_links(2, record, stored);
      if (stored != law) MODL_law_feat_swap_law(record, stored, law);
      mode = 3;
    }
    OM_set_pointer(p, HELIX_feature_parms::lawAttId, law);
    MODL_law_fix_up_links(mode, record, law);
  }
  // The curve is not rebuilt here: the record is logged, and the caller has to run the update.
  UPDATE_log_entity_to_update(record->GetTag());
  return result;
}

extern "C" {

// Null outputs are skipped, and a record that is no helix leaves the outputs as they were. The
// pointers handed out are the stored expressions and law, not copies.
int PCRV_helix_read_frec(FEATURE_RECORD* record, Vorn::EXP_expression** pitch, Vorn::EXP_expression** turns,
                         Vorn::EXP_expression** radius, Vorn::MODL_law** law, double** tolerances,
                         unsigned char* algorithm_version, int* direction) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  if (!p) return 0;
  if (pitch) *pitch = static_cast<Vorn::EXP_expression*>(p->pitch);
  if (turns) *turns = static_cast<Vorn::EXP_expression*>(p->num_turns);
  if (radius) *radius = static_cast<Vorn::EXP_expression*>(p->radius);
  if (law) *law = LawOf(p);
  // The caller provides an array of two. Version 0 reports the distance tolerance in force and a
  // zero angle, the same values the apply uses.
  if (tolerances && *tolerances) {
    (*tolerances)[0] = p->algorithm_version == 0 ? TOLER_ask_distance_tol() : p->distance_tol;
    (*tolerances)[1] = p->algorithm_version == 0 ? 0.0 : p->angle_tol;
  }
  if (algorithm_version) *algorithm_version = p->algorithm_version;
  if (direction) *direction = p->direction;
  return 0;
}

// Edits the feature when *feature holds a tag and creates one otherwise. A null law means a
// constant radius. The base point and orientation are used for creation only.
int PCRV_helix_kest_ufun(const char* turns, const char* pitch, const char* radius, Vorn::MODL_law* law,
                         int direction, const double base_point[3], const double orientation[6], tag_t* feature) {
  double tolerances[2] = {srfc1[0], srfc1[1]};
  const int constant_radius = law == nullptr;
  if (feature && *feature) {
    FEATURE_RECORD* record = frec_by_eid(*feature);
    HELIX_feature_parms* p = HelixParmsOf(record);
    if (!p) return PCRV_HELIX_ERR_builder;
    // A legacy edit keeps the version the feature was built with.
    const int code = PCRV_helix_update_frec(pitch, turns, constant_radius, radius, law, tolerances,
                                            p->algorithm_version, direction, record);
    if (code) return code;
    // The edit has only logged the record, so the update that rebuilds the curve is run here.
    return UPDATE_do_update_no_message();
  }
  double frame[6];
  std::memcpy(frame, orientation, sizeof frame);
  FEATURE_RECORD* record = nullptr;
  unsigned char version = 0;
  // The creation works through a pointer to the law and may clear it. After a success with a law
  // it is still set, since the feature stored a copy, and it is freed below; after a failure it is
  // already null.
  Vorn::MODL_law* held = law;
  const int code = PCRV_helix_create_frec(pitch, turns, constant_radius, radius, &held, base_point, frame, tolerances,
                                          &version, direction, &record);
  FreeLaw(&held);
  if (code == 0 && feature) *feature = CM_ask_eid_of_object(record);
  return code;
}

int PCRV_helix_remove_parms(FEATURE_RECORD* record) {
  HELIX_feature_parms* p = HelixParmsOf(record);
  // The curve is detached but not logged for deletion, so it stays in the part as an ordinary
  // curve.
  if (p) ReleaseCurve(p, false);
  return 0;
}

// Connects the functions above to the helix class. The feature system calls them through this
// table, so a new method has to be entered here to take effect.
int PCRV_helix_init_method(void) {
  const int c = HELIX_feature_parms::ThisClassId;
  FMI_set_apply_feature(c, HelixApply);
  FMI_set_create_body(c, HelixCreateBody);
  FMI_set_ask_exps(c, HelixAskExps);
  FMI_set_ask_name(c, HelixAskName);
  FMI_set_delete(c, HelixDelete);
  FMI_set_process_delete_links(c, HelixProcessDeleteLinks);
  FMI_set_log_rm_dependencies(c, HelixLogRmDependencies);
  FMI_set_post_load(c, HelixPostLoad);
  FMI_set_ask_parents(c, HelixAskParents);
  FMI_set_highlight(c, HelixHighlight);
  FMI_set_transform_geometry(c, PCRV_helix_transform_geometry);
  FMI_set_ask_rm_children(c, HelixAskRmChildren);
  FMI_set_copy(c, HelixCopy);
  FMA_set_without_kv_tag(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMA_set_can_be_moved(c, false);
  // The apply is called for suppressed features as well and relies on its own suppression test to
  // leave the curve alone.
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_use_new_recreate(c, false);
  FMA_set_can_remove_unused_refs(c, false);
  FMA_set_can_be_copied(c, true);
  return 0;
}

}  // extern "C"
