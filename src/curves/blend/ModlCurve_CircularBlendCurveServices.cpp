// The circular blend services object: its life cycle, the input curves, the
// arc plane and the initial guesses of the arc.

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "curves/blend/blend_steps.h"
#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docshape/curve_copy.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/section.h"
#include "docshape/section_join.h"
#include "featureapp/support_plane.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/lsfit.h"
#include "numerics/mtx3.h"
#include "numerics/mtx4.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/arcui.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "vorn/ModlCurve/CircularBlendCurveParms.h"
#include "vorn/ModlCurve/CircularBlendCurveServices.h"
#include "vxengine/vx.h"

using Vorn::ModlCurve::CircularBlendCurveServices;

namespace {

// Does not return, so code after a guard may use the guarded value without an else. __LINE__
// expands here and gives one line for all callers, so the code and the text have to tell them
// apart.
[[noreturn]] void Raise(int code, const char* text) {
  ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, code, "%s", text);
}

// Zeroes the caller's variable, not the attribute it was read from. A tag held in an attribute
// must be cleared separately, as DestroyIntermediates does.
void LogDelete(tag_t& t) {
  if (t) {
    RM_set_sleep_state(t, true);
    UPDATE_log_entity_to_delete(t);
  }
  t = 0;
}

void SetTag(CircularBlendCurveServices* s, Vorn::OM::AttributeId id, tag_t value) { OM_set_tag(s, id, value); }

// The curve's data into an existing entity, or a new entity kept.
void Replace(CircularBlendCurveServices* s, Vorn::OM::AttributeId id, tag_t current, tag_t fresh) {
  // A live entity keeps its tag and takes over the fresh data, so references to that tag stay
  // good. Otherwise the attribute is set to fresh, and a fresh of 0 clears it. Callers must read
  // the member again afterwards, since either tag may be the one kept.
  if (current && RM_is_entity(current) && fresh) {
    RM_replace_object_data(current, fresh);
  } else {
    SetTag(s, id, fresh);
  }
}

// Rotation of an x axis from the old normal onto n (n reversed when more
// than a quarter turn from the old normal).
void RotateFrame(const double* oldX, const double* oldZ, double* n, double rows[9]) {
  // Removes the part of oldX along oldZ so that the axis lies in the old plane: with oldX (1,0,1)
  // and oldZ (0,0,1) the dot product is 1 and x becomes (1,0,0).
  double x[3];
  Vorn::Math::add_scaled(oldX, -Vorn::Math::dot(oldX, oldZ), oldZ, x);
  VEC3_unitize(x, 1e-12, nullptr, x);
  double angle = VEC3_angle_between(oldZ, n, nullptr);
  // Picks the smaller turn: a normal 170 degrees away is reversed and the turn becomes 10 degrees.
  // The 1e-10 margin keeps an exact quarter turn from being reversed by rounding. n is changed in
  // place, so the caller sees the reversed normal.
  if (angle > M_PI / 2 + 1e-10) {
    Vorn::Math::scale(n, -1.0, n);
    angle = M_PI - angle;
  }
  double axis[3];
  Vorn::Math::cross(oldZ, n, axis);
  // Parallel normals give a zero cross product and thus no axis to turn about; x is then already
  // in the new plane and is kept. The test is on the squared length, so 1e-20 stands for a length
  // of 1e-10.
  if (Vorn::Math::dot(axis, axis) > 1e-20) {
    double turn[9], r[3];
    MTX3_rot_about_axis(angle, axis, turn);
    Vorn::Math::Orientation::of(turn).apply(x, r);
    VEC3_unitize(r, 1e-12, nullptr, x);
  }
  double y[3];
  // n cross x, in this order, makes x, y, n a right-handed frame.
  Vorn::Math::cross(n, x, y);
  MTX3_init_x_y_z(x, y, n, rows);
}

// Appends to out without clearing it, so that two calls can gather the poles of both curves in one
// list. False means that the curve has no B-curve form, and then nothing was appended.
bool PolesOf(tag_t curve, std::vector<double>& out) {
  const Vorn::CurveRecord cHeld(EVC_initialize_as_bcurve(curve));
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return false;
  const auto* b = static_cast<const BCURVE_DATA*>(c->data);
  for (int i = 0; i < b->num_poles; ++i) {
    // The poles are stored multiplied by their weight, four numbers each, so a stored (2,4,6,2) is
    // the point (1,2,3).
    const double w = b->poles[4 * i + 3];
    for (int k = 0; k < 3; ++k) out.push_back(b->poles[4 * i + k] / w);
  }
  return true;
}

}  // namespace

namespace blend {

// A missing expression counts as 0.0, so callers need no null test but cannot tell it from a true
// zero.
double ValueOf(Vorn::OM::Object* expression) {
  return expression ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(expression)) : 0.0;
}

bool IsSection(Vorn::OM::Object* object) {
  return object && OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId);
}

namespace {

// The loops of a section (its array freed here).
std::vector<Vorn::SC_loop*> BlendSectionLoops(Vorn::OM::Object* section) {
  int n = 0;
  Vorn::SC_loop** loops = nullptr;
  SC_section_ask_loops(static_cast<Vorn::SC_section*>(section), &n, &loops);
  // The vector copies the pointers before this holder releases the array. The loops themselves are
  // not freed here.
  const Vorn::PoolArray<Vorn::SC_loop*> held(loops);
  return std::vector<Vorn::SC_loop*>(loops, loops + n);
}

// The joined curve of a section's single chain; 0 when there is none.
tag_t BlendJoinedChain(Vorn::OM::Object* section, double distance, bool raise) {
  // Several loops, no loop or an empty loop all give 0 without an error, even when raise is true;
  // raise governs just a failed join.
  const std::vector<Vorn::SC_loop*> loops = BlendSectionLoops(section);
  if (loops.size() != 1 || loops[0]->Count() == 0) return 0;
  tag_t curve = 0;
  if (SC_loop_ask_joined_curve(loops[0], distance, &curve) != 0 && raise)
    Raise(671611, "Error from ModlCurve::CircularBlendCurveServices::JoinSection.");
  return curve;
}

}  // namespace

// A plain curve or edge is borrowed: its own tag is used and must outlive this object. A section's
// joined chain is a new curve, so the object owns it and the destructor logs it for deletion. A
// chain that cannot be joined leaves the tag 0 and nothing to own.
SectionPath::SectionPath(Vorn::OM::Object* section, double distance) {
  if (!IsSection(section)) {
    curve_ = section ? section->GetTag() : 0;
    return;
  }
  curve_ = BlendJoinedChain(section, distance, false);
  owned_ = curve_ != 0;
}

SectionPath::~SectionPath() {
  if (owned_) UPDATE_log_entity_to_delete(curve_);
}

// Accepts one non-empty, tangent-continuous chain, or a lone curve that can be evaluated. The
// codes differ by cause: 674310 for a corner in the chain, 674313 for several chains, 674307 for
// no usable curve.
void ValidateSection(Vorn::OM::Object* section) {
  if (!section) Raise(671611, "Error from ModlCurve::CircularBlendCurveServices::ValidateSection.");
  if (IsSection(section)) {
    const std::vector<Vorn::SC_loop*> loops = BlendSectionLoops(section);
    double distance = 0.0, chaining = 0.0, angle = 0.0;
    SC_section_ask_tolerances(static_cast<Vorn::SC_section*>(section), &distance, &chaining, &angle);
    // The angle is the section's own tolerance, not a value of the services object. With two loops
    // this test is passed over and the count test below raises 674313.
    if (loops.size() == 1 && !loops[0]->CheckInternalG1Continuity(angle))
      Raise(674310,
            "Curve is not tangent continious, Error from ModlCurve::CircularBlendCurveServices::ValidateSection.");
    if (loops.size() > 1) Raise(674313, "Error from ModlCurve::CircularBlendCurveServices::ValidateSection.");
    if (loops.empty() || loops[0]->Count() == 0)
      Raise(674307, "Error from ModlCurve::CircularBlendCurveServices::ValidateSection.");
    return;
  }
  // A lone curve has no joints to check, so it is enough that an evaluation record can be made for
  // it.
  const Vorn::CurveRecord cHeld(evcrvu(section->GetTag()));
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) Raise(674307, "Error from ModlCurve::CircularBlendCurveServices::ValidateSection.");
}

// Both branches hand back a new curve, never the input itself, so the result may be extended or
// replaced without touching the input. A failed join raises, while an unusable section or a null
// gives 0, which the caller must test.
tag_t JoinSection(Services* s, Vorn::OM::Object* section) {
  if (IsSection(section)) return BlendJoinedChain(section, s->m_distanceTolerance, true);
  // A curve entity or edge stands for a one-chain section of itself.
  return section ? GEN_VXTPAD_curve_copy(section->GetTag()) : 0;
}

// Fills up to three curves for one input: the old one as it stood before, the new one that is
// extended later, and the original one that keeps the unextended shape for the plane fit and the
// initial guess.
void CreateJoinCurve(Services* s, int which) {
  Vorn::OM::Object* section = which == 1 ? s->m_section1 : s->m_section2;
  const auto newId = which == 1 ? Services::m_newCurve1AttId : Services::m_newCurve2AttId;
  const auto oldId = which == 1 ? Services::m_oldCurve1AttId : Services::m_oldCurve2AttId;
  const auto origId = which == 1 ? Services::m_originalCurve1AttId : Services::m_originalCurve2AttId;
  // A failure that ends by the house rule is reported and raised again as
  // this curve's, its code offset by the curve's number.
  const int code = Vorn::Error::report_and_continue("ModlCurve_CircularBlendCurveServices", __LINE__, [&] {
    // Made just when absent, and before the section is evaluated below, so that it holds the input
    // as it stood before this update. UpdateOldCurveAndPoint refreshes it later.
    if (s->m_algorithmVersion > 7500 && !(which == 1 ? s->m_oldCurve1 : s->m_oldCurve2))
      SetTag(s, oldId, JoinSection(s, section));
    // Within an update the section is evaluated first, so that the validation and the join work on
    // its current curves.
    if (UPDATE_is_in_update()) {
      if (IsSection(section) && SC_section_evaluate(static_cast<Vorn::SC_section*>(section)) != 0)
        Raise(674307, which == 1 ? "Error from ModlCurve::CircularBlendCurveServices::CreateJoinCurve1."
                                 : "Error from ModlCurve::CircularBlendCurveServices::CreateJoinCurve2.");
      ValidateSection(section);
    }
    const tag_t joined = JoinSection(s, section);
    if (!joined) Raise(674307, "Error from ModlCurve::CircularBlendCurveServices::ValidateSection.");
    Replace(s, newId, which == 1 ? s->m_newCurve1 : s->m_newCurve2, joined);
    // The member is read again because Replace either kept the old tag with new data or stored the
    // joined tag. The copy has to be taken now, before create_body extends the new curve.
    const tag_t copy = GEN_VXTPAD_curve_copy(which == 1 ? s->m_newCurve1 : s->m_newCurve2);
    if (copy) RM_condemn_entity(copy);
    Replace(s, origId, which == 1 ? s->m_originalCurve1 : s->m_originalCurve2, copy);
  });
  // The offset tells the inputs apart: a 674307 raised inside becomes 674308 for the first curve
  // and 674309 for the second.
  if (code != 0)
    ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, code + which,
                which == 1 ? "Error from ModlCurve::CircularBlendCurveServices::CreateJoinCurve1."
                           : "Error from ModlCurve::CircularBlendCurveServices::CreateJoinCurve2.");
}

// Gives 0.0 for a zero tag or a curve with no record, which ExtendPair takes as a sign to leave
// both curves alone.
double CurveLength(tag_t curve) {
  const Vorn::CurveRecord cHeld(curve ? evcrvu(curve) : nullptr);
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return 0.0;
  double lim[2], length = 0.0;
  evcrvp(c, lim);
  ev_crv_length(c, lim, &length);
  return length;
}

namespace {

// Compares the two end points alone, to 1e-10. If the ends cannot be read the curve counts as
// open.
bool IsClosed(tag_t curve) {
  double a[3], b[3];
  return em20(curve, a, b) == 0 && Vorn::Math::distance(a, b) < 1e-10;
}

// A curve continues along its end tangent by a joined line; a line simply
// grows (the join would give the same line as a spline).
void ExtendByLength(Services* s, tag_t curve, double L, int end) {
  const int type = RM_ask_entity_type(curve);
  if (type == RM_type_line) {
    double e[6], d[3];
    ES_ask_coordinates_of_line(curve, e);
    Vorn::Math::difference(e + 3, e, d);
    // A line of no length has no direction to grow in and stays as it is.
    if (VEC3_unitize(d, 1e-10, nullptr, d) != 0) return;
    // End 1 moves the start backwards and end 2 moves the end forwards. With L = 10, the line from
    // (0,0,0) to (10,0,0) gets its start at (-10,0,0) for end 1.
    if (end == 1) Vorn::Math::add_scaled(e, -L, d, e);
    else Vorn::Math::add_scaled(e + 3, L, d, e + 3);
    LINE_set_end_points(curve, e);
    return;
  }
  const Vorn::CurveRecord cHeld(evcrvu(curve));
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return;
  double lim[2], e[6], u[3];
  evcrvp(c, lim);
  // One derivative is asked for, so e holds the point in its first three numbers and the tangent
  // in the last three. A vanishing tangent gives no direction, and the curve is then left
  // unextended.
  evcrve(c, 1, end == 1 ? lim[0] : lim[1], e);
  if (VEC3_unitize(e + 3, 1e-10, nullptr, u) != 0) return;
  double ends[6];
  // The added line must run the same way as the curve: it arrives at the curve's start for end 1
  // and leaves from its end for end 2. The pieces are listed below in that same order of travel.
  if (end == 1) {
    Vorn::Math::add_scaled(e, -L, u, ends);
    Vorn::Math::copy(e, ends + 3);
  } else {
    Vorn::Math::copy(e, ends);
    Vorn::Math::add_scaled(e, L, u, ends + 3);
  }
  tag_t line = 0;
  ES_create_line_in_part_condemn(PART_ask_part_of_object(curve), ends, &line);
  const tag_t pieces[2] = {end == 1 ? line : curve, end == 1 ? curve : line};
  tag_t joined = 0;
  if (GEN_VXTPAD_combine_curves(2, pieces, 11, s->m_distanceTolerance, &joined) == 0 && joined) {
    // The join is a free kernel curve: the curve takes an entity of it.
    const Vorn::CurveRecord recordHeld(evcrvu(joined));
    OZ_CURVE_struct_s* record = recordHeld.get();
    const tag_t entity = record ? CURVE__create_from_record(PART_ask_part_of_object(curve), record) : 0;
    EVM_free_wb_curve(&joined);
    if (entity) {
      // Moving the data into the existing entity keeps the tag that the attributes hold. The
      // entity made for the transfer is then of no more use and is logged for deletion.
      RM_replace_object_data(curve, entity);
      UPDATE_log_entity_to_delete(entity);
    }
  }
  // The helper line goes whether or not the join worked; a failed join leaves the curve at its
  // former length.
  LogDelete(line);
}

// Each open curve grows at both ends by the longer of the two lengths. With lengths 4 and 10, L is
// 10 and the curves become 24 and 30 long. The lengths are measured before either curve is
// changed, so the first extension does not affect the second.
void ExtendPair(Services* s, tag_t a, tag_t b) {
  const double La = CurveLength(a), Lb = CurveLength(b);
  if (La <= 1e-10 || Lb <= 1e-10) return;
  const double L = La <= Lb - 1e-10 ? Lb : La;
  for (tag_t c : {a, b}) {
    // A closed curve has no free end to continue from.
    if (IsClosed(c)) continue;
    ExtendByLength(s, c, L, 1);
    ExtendByLength(s, c, L, 2);
  }
}

}  // namespace

void ExtendNewCurves(Services* s) {
  if (s->m_newCurve1 && s->m_newCurve2) ExtendPair(s, s->m_newCurve1, s->m_newCurve2);
}

// Old curves get the same extension as the new ones, so that the pairs that CreateMap puts
// together are alike in extent. The version limit matches the one under which CreateJoinCurve
// makes them.
void ExtendOldCurves(Services* s) {
  if (s->m_oldCurve1 && s->m_oldCurve2 && s->m_algorithmVersion > 7500) ExtendPair(s, s->m_oldCurve1, s->m_oldCurve2);
}

// Makes the present inputs the old state for the next update. It copies the new curves as they
// stand, so an extension already applied to them is carried over.
void UpdateOldCurveAndPoint(Services* s) {
  for (int which = 1; which <= 2; ++which) {
    const tag_t fresh = GEN_VXTPAD_curve_copy(which == 1 ? s->m_newCurve1 : s->m_newCurve2);
    // When no copy can be made the previous old curve stays in place.
    if (!fresh) continue;
    RM_condemn_entity(fresh);
    Replace(s, which == 1 ? Services::m_oldCurve1AttId : Services::m_oldCurve2AttId,
            which == 1 ? s->m_oldCurve1 : s->m_oldCurve2, fresh);
  }
  if (s->m_newPointOnCurve) {
    double p[3];
    ES_ask_coordinates_of_point(s->m_newPointOnCurve, p);
    // An existing point is moved in place so that its tag stays the same; a point is created just
    // the first time.
    if (s->m_oldPointOnCurve) {
      ES_edit_point(s->m_oldPointOnCurve, p);
    } else {
      tag_t t = 0;
      ES_create_point_in_part_condemn(CONTEXT_ask_work_part(), p, &t);
      SetTag(s, Services::m_oldPointOnCurveAttId, t);
    }
  }
}

// Recovers the old point from the last solved arc when none was stored. With option 0 the point
// lies on the first curve and with option 1 on the second; other options have no such point.
void CreateOldPointOnCurve(Services* s) {
  if (s->m_radiusOption != 0 && s->m_radiusOption != 1) return;
  // The arc's end on the curve that carries the point.
  double start[3], end[3];
  // The start returned is the end on the first curve's side, whichever way the arc itself runs.
  // This call may also rebuild the arc from stored values, and raises if there is none.
  GetStartAndEndInfoOfSolvedArc(s, start, end, nullptr, nullptr);
  const double* p = s->m_radiusOption == 0 ? start : end;
  if (s->m_oldPointOnCurve) {
    ES_edit_point(s->m_oldPointOnCurve, p);
    return;
  }
  const tag_t part = s->m_section1 ? PART_ask_part_of_object(s->m_section1->GetTag()) : CONTEXT_ask_work_part();
  tag_t t = 0;
  ES_create_point_in_part_condemn(part ? part : CONTEXT_ask_work_part(), p, &t);
  SetTag(s, Services::m_oldPointOnCurveAttId, t);
}

// Logs the working entities for deletion and clears each attribute, so that a second call finds
// nothing left to delete. The sections and the output curve are not touched.
void DestroyIntermediates(Services* s) {
  for (auto id : {Services::m_newPointOnCurveAttId, Services::m_oldPointOnCurveAttId, Services::m_planeTagAttId}) {
    tag_t t = OM_ask_tag(s, id);
    if (t) UPDATE_log_entity_to_delete(t);
    SetTag(s, id, 0);
  }
  if (s->m_kernvexCylinder) {
    // The cylinder is a kernel body and not a part entity, so it is deleted through the kernel and
    // not through the update log.
    const int body = static_cast<int>(s->m_kernvexCylinder);
    VX_ENTITY_delete(1, &body);
    OM_set_tag(s, Services::m_kernvexCylinderAttId, 0);
  }
  for (auto id : {Services::m_pSCurveAttId, Services::m_newCurve1AttId, Services::m_newCurve2AttId,
                  Services::m_originalCurve1AttId, Services::m_originalCurve2AttId, Services::m_oldCurve1AttId,
                  Services::m_oldCurve2AttId, Services::m_solvedArcAttId}) {
    tag_t t = OM_ask_tag(s, id);
    LogDelete(t);
    SetTag(s, id, 0);
  }
}

// Needs the datum plane to exist already, so CreateDatumPlane has to come first.
Vorn::Math::Orientation PlaneFrame(Services* s) {
  double raw[9];
  DPLANE_ask_matrix(s->m_planeTag, raw);
  return Vorn::Math::Orientation::of(raw);
}

// Fills the origin and then the normal. With no datum plane the array is left as it was, so
// callers preset it to the plane they want as a default.
void GetPlaneData(Services* s, double plane[6]) {
  if (!s->m_planeTag) return;
  DPLANE_ask_point(s->m_planeTag, plane);
  DPLANE_ask_direction(s->m_planeTag, plane + 3);
}

// The normal of the plane fitted to the poles of both unextended inputs.
static void GetBestFitPlane(Services* s, double n[3]) {
  // Poles of the extended curves would pull the fit along the added straight parts, hence the
  // original curves. Both sets go into one list and are fitted together.
  std::vector<double> poles;
  if (!PolesOf(s->m_originalCurve1, poles))
    Raise(674308, "Error from ModlCurve::CircularBlendCurveServices::GetCentroidPoint.");
  if (!PolesOf(s->m_originalCurve2, poles))
    Raise(674309, "Error from ModlCurve::CircularBlendCurveServices::GetCentroidPoint.");
  double centroid[3], deviations[3];
  int status = 0;
  LSFIT_plane_to_points(poles.data(), static_cast<int>(poles.size() / 3), centroid, n, &status, deviations);
  if (status == 1)
    Raise(674305,
          "Error from ModlCurve::CircularBlendCurveServices::BestFitPlane. The control points of the curves are "
          "co-linear and the Best fit plane can not be defined");
}

// Option 1 takes the datum plane's direction, options 2 and 3 take the vector, and any other
// option is fitted to the curves. Option 1 also falls through to the fit when it finds neither a
// plane nor usable stored axes. The normal need not be a unit vector in each branch, so
// CreateDatumPlane normalises it.
void GetPlaneNormal(Services* s, double n[3]) {
  const int option = s->m_directionOption;
  if (option == 1) {
    if (s->m_planeTag && DPLANE_ask_direction(s->m_planeTag, n) == 0) return;
    // In an edit whose plane entity is gone, the stored axes still give the normal: X (1,0,0) and
    // Y (0,1,0) yield (0,0,1).
    if (s->m_algorithmVersion >= kCurrentVersion && s->m_mode == 2) {
      Vorn::Math::cross(s->m_oldPlaneXYAxis, s->m_oldPlaneXYAxis + 3, n);
      return;
    }
  }
  if (option == 2 || option == 3) {
    double d[3];
    if (DIRR_ask_direction(s->m_vector, d) != 0 || VEC3_unitize(d, 1e-10, nullptr, n) != 0)
      Raise(674316,
            "Vector is NULL for directionOption == JA_CIRCULAR_BLEND_CURVE_BUILDER_cylinder_direction_option_vector ");
    return;
  }
  GetBestFitPlane(s, n);
}

// The mean of the poles of both unextended inputs; c is left as it is when
// an input is missing.
static void GetCentroidPoint(Services* s, double c[3]) {
  // Curves count by their number of poles, not by their length: with 4 and 6 poles each pole
  // weighs one tenth, so the second curve has the larger say.
  std::vector<double> poles;
  if (!PolesOf(s->m_originalCurve1, poles) || !PolesOf(s->m_originalCurve2, poles) || poles.empty()) return;
  const int n = static_cast<int>(poles.size() / 3);
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) sum[k] += poles[3 * i + k] / n;
  Vorn::Math::copy(sum, c);
}

// Places the plane at the centroid of the inputs, or at the world origin when that cannot be
// found, and turns it to the chosen normal.
void CreateDatumPlane(Services* s) {
  double origin[3] = {0, 0, 0};
  GetCentroidPoint(s, origin);
  double n[3];
  GetPlaneNormal(s, n);
  VEC3_unitize(n, 1e-12, nullptr, n);
  double rows[9];
  // An existing plane is edited in place, which keeps its tag. Its x axis is carried over by the
  // smallest turn, so the frame does not spin about the normal when the inputs move a little.
  if (s->m_planeTag) {
    const Vorn::Math::Orientation plane = PlaneFrame(s);
    RotateFrame(plane.x(), plane.z(), n, rows);
    DPLANE_set_matrix(s->m_planeTag, rows);
    DPLANE_set_point(s->m_planeTag, origin);
    return;
  }
  // The stored axes are at right angles and of unit length when set, so their cross product has
  // length 1; unset zero axes give 0. The 0.5 below tells the two cases apart. With no old frame
  // to follow, the x axis is chosen from the normal alone.
  double oldZ[3];
  Vorn::Math::cross(s->m_oldPlaneXYAxis, s->m_oldPlaneXYAxis + 3, oldZ);
  if (s->m_mode == 2 && UPDATE_is_in_update() && Vorn::Math::length(oldZ) > 0.5)
    RotateFrame(s->m_oldPlaneXYAxis, oldZ, n, rows);
  else MTX3_init_z(n, rows);
  SetTag(s, Services::m_planeTagAttId, DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, origin, rows));
}

// Changes the orientation and leaves the plane's point where it is. The normal is copied because
// RotateFrame may reverse it, and the plane then gets the reversed direction.
void TurnPlane(Services* s, const double normal[3]) {
  double n[3], rows[9];
  Vorn::Math::copy(normal, n);
  const Vorn::Math::Orientation plane = PlaneFrame(s);
  RotateFrame(plane.x(), plane.z(), n, rows);
  DPLANE_set_matrix(s->m_planeTag, rows);
}

// Returns the arc entity, rebuilding it from the stored numbers if it is gone. The orthonormal
// test keeps a matrix that was never filled from being used: all zeros fail it.
tag_t GetLastSolvedArc(Services* s) {
  if (!s->m_solvedArc && MTX3_is_ortho_normal(s->m_solvedArcMatrix)) {
    // The arc data is laid out as start angle, end angle, centre x, y, z and radius, so the radius
    // is element 5.
    const double values[6] = {s->m_solvedArcAngle[0], s->m_solvedArcAngle[1], s->m_solvedArcCenterRadius[0],
                              s->m_solvedArcCenterRadius[1], s->m_solvedArcCenterRadius[2],
                              s->m_solvedArcCenterRadius[3]};
    tag_t m = 0, arc = 0;
    if (ES_create_matrix_in_part(CONTEXT_ask_work_part(), s->m_solvedArcMatrix, &m) == 0) {
      ES_create_arc_in_part_condemn(CONTEXT_ask_work_part(), values, m, &arc);
      // The matrix was needed just to create the arc; its object is removed once that is done.
      OM_delete_object(TAG_ask_pointer_of_tag(m));
    }
    SetTag(s, Services::m_solvedArcAttId, arc);
  }
  // The flag is worked out on each call, because the first curve may have changed since the arc
  // was solved.
  if (s->m_solvedArc) SetArcFlipped(s, s->m_solvedArc);
  // Tested after the rebuild, so it covers both missing stored data and a failed creation.
  if (!s->m_solvedArc)
    Raise(674306,
          "Not able to create last solved arc, Error from ModlCurve::CircularBlendCurveServices::GetLastSolvedArc.");
  return s->m_solvedArc;
}

// The arc is flipped when its start does not lie on the first curve. With a tolerance of 0.01, a
// start 0.5 away from that curve sets the flag and one 0.001 away clears it. If the first curve
// cannot be evaluated the flag becomes false.
void SetArcFlipped(Services* s, tag_t arc) {
  double a[3], b[3];
  em20(arc, a, b);
  const Vorn::CurveRecord cHeld(evcrvu(s->m_newCurve1));
  OZ_CURVE_struct_s* c = cHeld.get();
  bool flipped = false;
  if (c) {
    double t = 0.0, q[3];
    EVC_ask_closest_point(c, a, 1, &t, q);
    flipped = Vorn::Math::distance(a, q) >= s->m_distanceTolerance - 1e-10;
  }
  OM_set_logical(s, Services::m_arcFlippedAttId, flipped);
}

// Says whether the arc can serve as a guess, and may alter it on the way: a full circle is opened
// by 4 degrees, so 0 to 360 becomes 0 to 356 and the two ends no longer coincide. A radius under
// 1e-10 is refused.
bool CheckInitialGuess(tag_t arc) {
  double v[6];
  if (!arc || ES_ask_data_of_arc(arc, v) != 0) return false;
  if (std::fabs(v[1] - v[0] - 2.0 * M_PI) <= 2 * EQ_ask_length_tolerance()) {
    v[1] = v[0] + 2.0 * M_PI - 4 * M_PI / 180;
    ARC_set_data(arc, v);
  }
  return v[5] >= 1e-10;
}

// Orders the ends by input curve rather than by the arc's parameter: start belongs to the first
// curve and end to the second. The tangents are swapped with their points but not reversed, so
// they still follow the arc's own direction. Null tangent arguments are skipped.
void GetStartAndEndInfoOfSolvedArc(Services* s, double start[3], double end[3], double st[3], double et[3]) {
  const Vorn::CurveRecord cHeld(evcrvu(GetLastSolvedArc(s)));
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return;
  double lim[2], a[6], b[6];
  evcrvp(c, lim);
  evcrve(c, 1, lim[0], a);
  evcrve(c, 1, lim[1], b);
  VEC3_unitize(a + 3, 1e-10, nullptr, a + 3);
  VEC3_unitize(b + 3, 1e-10, nullptr, b + 3);
  const bool flipped = s->m_arcFlipped;
  Vorn::Math::copy(flipped ? b : a, start);
  Vorn::Math::copy(flipped ? a : b, end);
  if (st) Vorn::Math::copy(flipped ? b + 3 : a + 3, st);
  if (et) Vorn::Math::copy(flipped ? a + 3 : b + 3, et);
}

// Builds a half circle over the two points in the given plane. Both points are projected along the
// normal and written back, so the caller's arrays change.
void CreateInitialGuessUsingTwoPoints(Services* s, double p1[3], double p2[3], const double plane[6], tag_t* arc,
                                      bool* flipped) {
  int status = 0;
  CPROJ_point_vec_plane(p1, plane, plane + 3, 1, p1, &status);
  CPROJ_point_vec_plane(p2, plane, plane + 3, 1, p2, &status);
  // Measured after the projection, so two points that differ just along the normal also count as
  // the same.
  if (Vorn::Math::distance(p1, p2) <= s->m_distanceTolerance)
    Raise(674300, "point1 == point2, so initial guess can not be created ");
  double d[3], w[3], third[3];
  Vorn::Math::difference(p1, p2, d);
  VEC3_unitize(d, 1e-12, nullptr, d);
  Vorn::Math::cross(d, plane + 3, w);
  VEC3_unitize(w, 1e-12, nullptr, w);
  const double h = Vorn::Math::distance(p1, p2) / 2;
  // The third point is the midpoint moved sideways by half the distance. For p1 (0,0,0), p2
  // (2,0,0) and normal (0,0,1), d is (-1,0,0), w is (0,1,0) and h is 1, so the third point is
  // (1,1,0) and the arc has radius 1.
  for (int i = 0; i < 3; ++i) third[i] = p2[i] + h * d[i] + h * w[i];
  double m[9], values[6];
  if (ARCUI_ask_arc_three_points(p1, p2, third, m, values) != 0 || values[5] < 1e-10)
    Raise(674300, "Function ARCUI_ask_arc_three_points() returned error ");
  tag_t matrix = 0, a = 0;
  ES_create_matrix_in_part(CONTEXT_ask_work_part(), m, &matrix);
  ES_create_arc_in_part_condemn(CONTEXT_ask_work_part(), values, matrix, &a);
  OM_delete_object(TAG_ask_pointer_of_tag(matrix));
  *arc = a;
  double start[3], end[3];
  // The arc's own direction comes from the three-point construction, so its start is compared with
  // p1 to learn which end belongs to the first curve.
  em20(a, start, end);
  *flipped = Vorn::Math::distance(start, p1) > s->m_distanceTolerance;
}

namespace {
void Closest(tag_t curve, const double to[3], double out[3]) {
  const Vorn::CurveRecord cHeld(evcrvu(curve));
  OZ_CURVE_struct_s* c = cHeld.get();
  // The point itself is the answer when the curve cannot be evaluated.
  Vorn::Math::copy(to, out);
  if (!c) return;
  double t = 0.0;
  EVC_ask_closest_point(c, to, 1, &t, out);
}
}  // namespace

// Takes one point on each input and hands them to the two-point construction. The unextended
// curves are used, so the guess starts from the inputs proper and not from their added ends.
void CreateInitialGuessFromCurrentInputs(Services* s, tag_t* arc, bool* flipped) {
  if (!arc || !flipped) return;
  Vorn::Math::Point3 e1, e2;
  s->GetOutputCurveEndPoints(&e1, &e2);
  const double E1[3] = {e1.x, e1.y, e1.z}, E2[3] = {e2.x, e2.y, e2.z};
  double p1[3], p2[3], q[3] = {0, 0, 0};
  if (s->m_newPointOnCurve) ES_ask_coordinates_of_point(s->m_newPointOnCurve, q);
  // With option 0 the given point stands for the first curve and its nearest neighbour is sought
  // on the second; option 1 is the reverse. Otherwise the ends of the present output curve are
  // brought onto the inputs.
  switch (s->m_radiusOption) {
    case 0: Vorn::Math::copy(q, p1), Closest(s->m_originalCurve2, q, p2); break;
    case 1: Closest(s->m_originalCurve1, q, p1), Vorn::Math::copy(q, p2); break;
    default: Closest(s->m_originalCurve1, E1, p1), Closest(s->m_originalCurve2, E2, p2); break;
  }
  // Serves when there is no datum plane: the XY plane through the world origin.
  double plane[6] = {0, 0, 0, 0, 0, 1};
  GetPlaneData(s, plane);
  CreateInitialGuessUsingTwoPoints(s, p1, p2, plane, arc, flipped);
}

// The move from the stored old arc plane (origin, X, Y) to the datum plane;
// false, with the identity, when there is no old plane, the two planes are
// the same either way round, or no frame maps one to the other.
static bool GetTransformationMatrixFromOldPlaneToNewPlane(Services* s, Vorn::Math::RowMotion* motion) {
  *motion = Vorn::Math::RowMotion::identity();
  double oldPlane[6], newPlane[6] = {0, 0, 0, 0, 0, 1};
  Vorn::Math::copy(s->m_oldPlaneOrigin, oldPlane);
  Vorn::Math::cross(s->m_oldPlaneXYAxis, s->m_oldPlaneXYAxis + 3, oldPlane + 3);
  GetPlaneData(s, newPlane);
  double reversed[6];
  Vorn::Math::copy(newPlane, reversed);
  // A plane with the opposite normal is the same plane, and RotateFrame may have reversed it, so
  // both directions are compared. A length under 0.5 means that the old axes were never stored.
  for (int k = 3; k < 6; ++k) reversed[k] = -newPlane[k];
  if (Vorn::Math::length(oldPlane + 3) < 0.5 || PLN3_is_equal(oldPlane, newPlane, TOLER_ask_distance_tol(), 1e-10) ||
      PLN3_is_equal(oldPlane, reversed, TOLER_ask_distance_tol(), 1e-10))
    return false;
  const Vorn::Math::Orientation plane = blend::PlaneFrame(s);
  double raw[16];
  if (MTX4_csys_to_csys(s->m_oldPlaneOrigin, s->m_oldPlaneXYAxis, s->m_oldPlaneXYAxis + 3, newPlane, plane.x(),
                        plane.y(), raw) != 0)
    return false;
  *motion = Vorn::Math::RowMotion::of(raw);
  return true;
}

// Carries the previous arc along when its plane moves, so that it stays a useful guess. The motion
// is worked out first, so an unchanged plane returns before GetLastSolvedArc can raise for a
// missing arc.
void ApplyTransformationToLastSolvedArc(Services* s) {
  Vorn::Math::RowMotion motion;
  if (!GetTransformationMatrixFromOldPlaneToNewPlane(s, &motion)) return;
  double packed[16];
  Vorn::Math::PackedTransform::of_placement(motion.placement()).store(packed);
  tag_t arc = GetLastSolvedArc(s);
  em2000(&arc, packed);
}

}  // namespace blend

namespace Vorn {
namespace ModlCurve {

// The default tolerance is set before the parameters are read, so that they can override it.
// Without parameters the object starts in mode 1 at the current version.
void CircularBlendCurveServices::InitCreateFromFrec(FEATURE_RECORD* record) {
  FEATURES_SERVICES::InitCreate(record);
  OM_set_real(this, m_distanceToleranceAttId, TOLER_ask_distance_tol());
  auto* parms = record ? dynamic_cast<CircularBlendCurveParms*>(FREC_ask_parms(record)) : nullptr;
  if (parms) {
    parms->PopulateServicesFromParms(this);
  } else {
    OM_set_int(this, m_modeAttId, 1);
    OM_set_int(this, m_algorithmVersionAttId, blend::kCurrentVersion);
  }
  const tag_t part = CONTEXT_ask_work_part();
  // Each location expression is created at 0.0 when the parameters brought none, so later steps
  // can count on both being there. The two differ in the unit measure asked for.
  if (!m_pointLocationArclength) {
    EXP_expression_t* e = nullptr;
    if (int code = EXP_create_sys_exp_with_units(part, "0.0", UNIT_ask_default_unit_obj_for_measure(0), &e))
      ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, code,
                  "Can not create expression for point arclength. Error from InitCreateFromFrec ");
    SetPointLocationArclength(e);
  }
  if (!m_pointLocationPercentArclength) {
    EXP_expression_t* e = nullptr;
    if (int code = EXP_create_sys_exp_with_units(part, "0.0", UNIT_ask_default_unit_obj_for_measure(-1), &e))
      ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, code,
                  "Can not create expression for point percent arclength. Error from InitCreateFromFrec ");
    SetPointLocationPercentArclength(e);
  }
}

// The location expressions are deleted just under radius option 2. Their attributes are then set
// to null so that they do not point at objects logged for deletion.
void CircularBlendCurveServices::implement_destroy() {
  blend::DestroyIntermediates(this);
  if (m_radiusOption == 2) {
    for (Object* e : {m_pointLocationArclength, m_pointLocationPercentArclength})
      if (e) UPDATE_log_object_to_delete(e);
    SetPointLocationArclength(nullptr);
    SetPointLocationPercentArclength(nullptr);
  }
}

// Leaves both points unchanged when there is no output curve or its ends cannot be read, so
// callers should give them a start value.
void CircularBlendCurveServices::GetOutputCurveEndPoints(Math::Point3* first, Math::Point3* second) {
  double a[3], b[3];
  if (!m_outputCurve || em20(m_outputCurve, a, b) != 0) return;
  *first = Math::Point3{a[0], a[1], a[2]};
  *second = Math::Point3{b[0], b[1], b[2]};
}

// Pairs each new input with its old counterpart, in mode 2 and with both old curves present. The
// caller owns the returned map; a failure while filling it deletes it through the holder and gives
// null.
OM_tag_map* CircularBlendCurveServices::CreateMap() {
  if (m_mode != 2 || !m_oldCurve1 || !m_oldCurve2) return nullptr;
  // A failure that ends by the house rule is reported and leaves no map.
  Owned<OM_tag_map, OM_delete_object> map(OM_create_tag_map());
  if (Error::report_and_continue("ModlCurve_CircularBlendCurveServices", __LINE__, [&] {
    OM_insert_into_tag_map(map.get(), m_newCurve1, m_oldCurve1);
    OM_insert_into_tag_map(map.get(), m_newCurve2, m_oldCurve2);
    if (m_radiusOption != 2 && m_newPointOnCurve) {
      // The old point may never have been stored, so it is derived from the last solved arc on
      // demand.
      if (!m_oldPointOnCurve) blend::CreateOldPointOnCurve(this);
      if (m_oldPointOnCurve) OM_insert_into_tag_map(map.get(), m_newPointOnCurve, m_oldPointOnCurve);
    }
  }) != 0)
    return nullptr;
  return map.release();
}

// The coordinates are not wanted here; the call is made for its second argument. Inputs that are
// plain curves have no seed point and are skipped.
void CircularBlendCurveServices::ClearSeedPointInformationFromSection() {
  double unused[3];
  for (OM::Object* section : {m_section1, m_section2})
    if (blend::IsSection(section)) static_cast<SC_section*>(section)->GetSeedPoint(unused, true);
}

// Runs the whole construction in a fixed order, each step using what the ones before stored on the
// object. Modes other than 1 and 2 do nothing. result is set to 0 and not filled, and the return
// value is 0 on both paths, so neither tells whether a curve was made.
int CircularBlendCurveServices::create_body(int mode, int* result) {
  if (result) *result = 0;
  if (mode != 1 && mode != 2) return 0;
  Error::with_site("ModlCurve_CircularBlendCurveServices", __LINE__, [&] {
    blend::CreateJoinCurve(this, 1);
    blend::CreateJoinCurve(this, 2);
    // Must follow the joins, which supply the curves, and precede the extensions, which change
    // their ends.
    if (m_algorithmVersion >= blend::kCurrentVersion) {
      UpdateDumbCurveForOverlapScenario(m_newCurve1, m_oldCurve1, m_distanceTolerance);
      UpdateDumbCurveForOverlapScenario(m_newCurve2, m_oldCurve2, m_distanceTolerance);
    }
    blend::ExtendOldCurves(this);
    blend::ExtendNewCurves(this);
    // Stored after the joins and extensions, so a failure in those leaves the former mode in
    // place, while the cylinder and curve steps see the new one.
    OM_set_int(this, m_modeAttId, mode);
    blend::CreateCylinder(this);
    blend::CreatePSCurve(this);
    blend::CreateMSCurve(this);
    blend::UpdateArclengthExpressions(this);
  });
  return 0;
}


}  // namespace ModlCurve
}  // namespace Vorn

// Accessors; value setters write through the object manager, which logs
// the object for undo.
namespace Vorn {
namespace ModlCurve {

namespace {

// n has to match the attribute's size; the setters below pass fixed counts.
void BlendServicesWriteArray(OM::Object* object, OM::AttributeId id, const double* values, int n) {
  for (int i = 0; i < n; ++i) OM_set_real_elem(object, id, i, values[i]);
}

// An unchecked cast that passes null through, so a getter returns null for an expression that was
// never set.
EXP_expression* BlendServicesExpression(OM::Object* object) { return static_cast<EXP_expression*>(object); }

}  // namespace

using Services = CircularBlendCurveServices;

OM::Object* Services::GetSection1() const { return m_section1; }
OM::Object* Services::GetSection2() const { return m_section2; }
int Services::GetDirectionOption() const { return m_directionOption; }
tag_t Services::GetVector() const { return m_vector; }
int Services::GetRadiusOption() const { return m_radiusOption; }
EXP_expression* Services::GetRadius() const { return BlendServicesExpression(m_radius); }
int Services::GetPointOption() const { return m_pointOption; }
tag_t Services::GetPoint() const { return m_point; }
EXP_expression* Services::GetPointLocationArclength() const { return BlendServicesExpression(m_pointLocationArclength); }
EXP_expression* Services::GetPointLocationPercentArclength() const {
  return BlendServicesExpression(m_pointLocationPercentArclength);
}
double Services::GetTangentInfluenceCurve1() const { return m_tangentInfluenceCurve1; }
double Services::GetTangentInfluenceCurve2() const { return m_tangentInfluenceCurve2; }
bool Services::GetComplement() const { return m_complement != 0; }
int Services::GetCurveFitMethod() const { return m_curveFitMethod; }
int Services::GetCurveFitMaximumDegree() const { return m_curveFitMaximumDegree; }
int Services::GetCurveFitMaximumSegment() const { return m_curveFitMaximumSegment; }
double Services::GetDistanceTolerance() const { return m_distanceTolerance; }
int Services::GetSignTangent1() const { return m_signTangent1; }
int Services::GetSignTangent2() const { return m_signTangent2; }
int Services::GetMode() const { return m_mode; }
int Services::GetAlgorithmVersion() const { return m_algorithmVersion; }
tag_t Services::GetOutputCurve() const { return m_outputCurve; }
tag_t Services::GetPlaneTag() const { return m_planeTag; }
// The array getters copy into the caller's array, which must have room for the full count, here
// six numbers: X axis, then Y axis.
void Services::GetOldPlaneXYAxis(double axes[6]) const { blend::CopyDoubles(m_oldPlaneXYAxis, 6, axes); }
void Services::GetOldPlaneOrigin(double origin[3]) const { blend::CopyDoubles(m_oldPlaneOrigin, 3, origin); }
void Services::GetSolvedArcAngle(double angles[2]) const { blend::CopyDoubles(m_solvedArcAngle, 2, angles); }
void Services::GetSolvedArcCenterRadius(double values[4]) const {
  blend::CopyDoubles(m_solvedArcCenterRadius, 4, values);
}
void Services::GetSolvedArcMatrix(double matrix[9]) const { blend::CopyDoubles(m_solvedArcMatrix, 9, matrix); }
void Services::SetOldPlaneXYAxis(const double axes[6]) { BlendServicesWriteArray(this, m_oldPlaneXYAxisAttId, axes, 6); }
void Services::SetOldPlaneOrigin(const double origin[3]) {
  BlendServicesWriteArray(this, m_oldPlaneOriginAttId, origin, 3);
}
// Start angle and then end angle, in radians, as the arc data takes them.
void Services::SetSolvedArcAngle(const double angles[2]) {
  BlendServicesWriteArray(this, m_solvedArcAngleAttId, angles, 2);
}
// Centre x, y, z and then the radius, the order in which GetLastSolvedArc reads them back.
void Services::SetSolvedArcCenterRadius(const double values[4]) {
  BlendServicesWriteArray(this, m_solvedArcCenterRadiusAttId, values, 4);
}
void Services::SetSolvedArcMatrix(const double matrix[9]) {
  BlendServicesWriteArray(this, m_solvedArcMatrixAttId, matrix, 9);
}
// 1 takes the normal from the plane, 2 and 3 from the vector, and any other value from a fit to
// the curves.
void Services::SetDirectionOption(int option) { OM_set_int(this, m_directionOptionAttId, option); }
// 0 puts the point on the first curve, 1 on the second, and 2 works without a point.
void Services::SetRadiusOption(int option) { OM_set_int(this, m_radiusOptionAttId, option); }
void Services::SetPointOption(int option) { OM_set_int(this, m_pointOptionAttId, option); }
void Services::SetTangentInfluenceCurve1(double factor) { OM_set_real(this, m_tangentInfluenceCurve1AttId, factor); }
void Services::SetTangentInfluenceCurve2(double factor) { OM_set_real(this, m_tangentInfluenceCurve2AttId, factor); }
void Services::SetComplement(bool complement) { OM_set_logical(this, m_complementAttId, complement); }
void Services::SetCurveFitMethod(int method) { OM_set_int(this, m_curveFitMethodAttId, method); }
void Services::SetCurveFitMaximumDegree(int degree) { OM_set_int(this, m_curveFitMaximumDegreeAttId, degree); }
void Services::SetCurveFitMaximumSegment(int segments) { OM_set_int(this, m_curveFitMaximumSegmentAttId, segments); }
void Services::SetDistanceTolerance(double tolerance) { OM_set_real(this, m_distanceToleranceAttId, tolerance); }
void Services::SetSignTangent1(int sign) { OM_set_int(this, m_signTangent1AttId, sign); }
void Services::SetSignTangent2(int sign) { OM_set_int(this, m_signTangent2AttId, sign); }
void Services::SetMode(int mode) { OM_set_int(this, m_modeAttId, mode); }
// Zero is accepted and negative versions are refused before anything is written. The value decides
// which steps run, by comparison with 7500 and with the current version.
void Services::SetAlgorithmVersion(int version) {
  if (version < 0) OM::ThrowIndexOutOfRange(version, 0, 0x7fffffff);
  OM_set_int(this, m_algorithmVersionAttId, version);
}

}  // namespace ModlCurve
}  // namespace Vorn
