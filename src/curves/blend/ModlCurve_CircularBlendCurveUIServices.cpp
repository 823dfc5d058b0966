// The interactive circular blend: picked contact points, the preview and
// the preview body of the cylinder.

#include <cmath>

#include <algorithm>

#include "curves/blend/blend_steps.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/update.h"
#include "docshape/curve_copy.h"
#include "foundry/errors.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "visual/display.h"
#include "vorn/ModlCurve/CircularBlendCurveUIServices.h"
#include "vxengine/vx.h"

using Vorn::ModlCurve::CircularBlendCurveServices;
using Vorn::ModlCurve::CircularBlendCurveUIServices;

namespace {

// Logs the entity held under id for deletion by the update, then zeroes the attribute so that the
// tag is not used again. With no entity stored, clearing is all that happens.
void LogAway(CircularBlendCurveUIServices* s, Vorn::OM::AttributeId id) {
  const tag_t t = OM_ask_tag(s, id);
  if (t) UPDATE_log_entity_to_delete(t);
  OM_set_tag(s, id, 0);
}

// The output starts as a copy of the input point, so a zero tag or a curve without a record hands
// the input point back instead of leaving out unset.
void ClosestOn(tag_t curve, const double to[3], double out[3]) {
  Vorn::Math::copy(to, out);
  const Vorn::CurveRecord cHeld(curve ? evcrvu(curve) : nullptr);
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return;
  double t = 0.0;
  EVC_ask_closest_point(c, to, 1, &t, out);
}

// This is the middle of the parameter range, not of the length: limits 0 and 4 give the point at
// parameter 2. Without a curve the answer is the origin.
void MiddleOf(tag_t curve, double out[3]) {
  out[0] = out[1] = out[2] = 0.0;
  const Vorn::CurveRecord cHeld(curve ? evcrvu(curve) : nullptr);
  OZ_CURVE_struct_s* c = cHeld.get();
  if (!c) return;
  double lim[2];
  evcrvp(c, lim);
  evcrve(c, 0, 0.5 * (lim[0] + lim[1]), out);
}

// Makes the starting arc for mode 1. A contact point that is not set is found from the other one
// as the nearest point on its curve, and is then stored as set. The plane has to exist first,
// because the two-point guess is built on it.
void InitialGuessFromPickPoints(CircularBlendCurveUIServices* s) {
  blend::CreateDatumPlane(s);
  double plane[6] = {0, 0, 0, 0, 0, 1};
  blend::GetPlaneData(s, plane);
  double p1[3], p2[3];
  if (s->m_isContactPoint1Set && !s->m_isContactPoint2Set) {
    Vorn::Math::copy(s->m_contactPoint1, p1);
    ClosestOn(s->m_originalCurve2, p1, p2);
    s->SetContactPoint2(p2);
  } else if (!s->m_isContactPoint1Set && s->m_isContactPoint2Set) {
    Vorn::Math::copy(s->m_contactPoint2, p2);
    ClosestOn(s->m_originalCurve1, p2, p1);
    s->SetContactPoint1(p1);
  } else if (!s->m_isContactPoint1Set) {
    // With neither point set, the middle of curve 1 serves as the first point and its nearest
    // point on curve 2 as the second.
    MiddleOf(s->m_originalCurve1, p1);
    ClosestOn(s->m_originalCurve2, p1, p2);
    s->SetContactPoint1(p1);
    s->SetContactPoint2(p2);
  } else {
    Vorn::Math::copy(s->m_contactPoint1, p1);
    Vorn::Math::copy(s->m_contactPoint2, p2);
  }
  tag_t arc = 0;
  bool flipped = false;
  blend::CreateInitialGuessUsingTwoPoints(s, p1, p2, plane, &arc, &flipped);
  if (!arc) ERROR_raise("ModlCurve_CircularBlendCurveUIServices", __LINE__, 674300, "Initial guess can not be created. ");
  double values[6], m[9];
  ES_ask_data_of_arc(arc, values);
  ES_ask_matrix_values_of_entity(arc, m);
  // The arc data holds the two angles in 0 and 1, the centre in 2 to 4 and the radius in 5, hence
  // the split into two and four values.
  std::copy_n(values, 2, s->m_solvedArcAngle);
  std::copy_n(values + 2, 4, s->m_solvedArcCenterRadius);
  std::copy_n(m, 9, s->m_solvedArcMatrix);
  OM_set_logical(s, CircularBlendCurveServices::m_arcFlippedAttId, flipped);
  // A live solved arc takes over the new data under its own tag, so whatever refers to that tag
  // keeps working, and the temporary arc is logged for deletion. Otherwise the new arc itself
  // becomes the solved arc.
  if (s->m_solvedArc && RM_is_entity(s->m_solvedArc)) {
    RM_replace_object_data(s->m_solvedArc, arc);
    UPDATE_log_entity_to_delete(arc);
  } else {
    OM_set_tag(s, CircularBlendCurveServices::m_solvedArcAttId, arc);
  }
}

}  // namespace

// The output curve's ends become the two contact points.
static void UpdateContactPoints(CircularBlendCurveUIServices* s) {
  double a[3], b[3];
  // Without an output curve, or when its ends cannot be read, the contact points stay as they
  // were. Setting them also raises both flags, so a later mode 1 guess starts from these ends.
  if (!s->m_outputCurve || em20(s->m_outputCurve, a, b) != 0) return;
  s->SetContactPoint1(a);
  s->SetContactPoint2(b);
}

namespace {

// Joins one section into its new curve and keeps a separate copy of that as the original curve.
// Both are refreshed in place where a live entity exists, so their tags survive an edit of the
// section.
void UpdateSectionOf(CircularBlendCurveUIServices* s, int which) {
  Vorn::OM::Object* section = which == 1 ? s->m_section1 : s->m_section2;
  const auto newId = which == 1 ? CircularBlendCurveServices::m_newCurve1AttId : CircularBlendCurveServices::m_newCurve2AttId;
  const auto origId =
      which == 1 ? CircularBlendCurveServices::m_originalCurve1AttId : CircularBlendCurveServices::m_originalCurve2AttId;
  try {
    blend::ValidateSection(section);
    const tag_t joined = blend::JoinSection(s, section);
    if (!joined) ERROR_raise("ModlCurve_CircularBlendCurveUIServices", __LINE__, 674307, "The section has no curves");
    RM_condemn_entity(joined);
    const tag_t current = OM_ask_tag(s, newId);
    if (current && RM_is_entity(current)) {
      RM_replace_object_data(current, joined);
      UPDATE_log_entity_to_delete(joined);
    } else {
      OM_set_tag(s, newId, joined);
    }
    // The copy is taken from the stored tag and not from joined, which may just have been logged
    // for deletion after giving its data away.
    const tag_t copyOf = GEN_VXTPAD_curve_copy(OM_ask_tag(s, newId));
    if (copyOf) RM_condemn_entity(copyOf);
    const tag_t original = OM_ask_tag(s, origId);
    if (original && RM_is_entity(original) && copyOf) {
      RM_replace_object_data(original, copyOf);
      UPDATE_log_entity_to_delete(copyOf);
    } else {
      OM_set_tag(s, origId, copyOf);
    }
    // The section's curves go and the failure is kept for the dialog before
    // it passes on.
  } catch (Vorn::Error::Exception& e) {
    LogAway(s, newId);
    LogAway(s, origId);
    OM_set_int(s, CircularBlendCurveUIServices::m_previewErrorAttId, e.askCode());
    // A section without curves also sends the blend back to mode 1 and drops the tangent signs.
    // The next preview then starts from a new guess, and the signs are chosen afresh when the
    // cylinder is computed.
    if (e.askCode() == 674307) {
      OM_set_int(s, CircularBlendCurveServices::m_modeAttId, 1);
      s->m_signTangent1 = 0;
      s->m_signTangent2 = 0;
    }
    throw;
  }
}

}  // namespace

namespace Vorn {
namespace ModlCurve {

void CircularBlendCurveUIServices::InitCreate(FEATURE_RECORD* record) { InitCreateFromFrec(record); }

// The stored tag doubles as the kernel entity number. The body may already be gone, so the kernel
// is asked whether it is alive before the delete.
void CircularBlendCurveUIServices::implement_destroy() {
  if (m_cylinderTag) {
    const int body = static_cast<int>(m_cylinderTag);
    logical alive = false;
    if (VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
  }
  OM_set_tag(this, m_cylinderTagAttId, 0);
}

// Answers from the stored contact points, not from the curve, so picked points can steer the solve
// before an output curve exists. The constraints take their help points from here.
void CircularBlendCurveUIServices::GetOutputCurveEndPoints(Math::Point3* first, Math::Point3* second) {
  *first = Math::Point3{m_contactPoint1[0], m_contactPoint1[1], m_contactPoint1[2]};
  *second = Math::Point3{m_contactPoint2[0], m_contactPoint2[1], m_contactPoint2[2]};
}

void CircularBlendCurveUIServices::SetContactPoint1(const double point[3]) {
  Vorn::Math::copy(point, m_contactPoint1);
  OM_set_logical(this, m_isContactPoint1SetAttId, true);
}

void CircularBlendCurveUIServices::SetContactPoint2(const double point[3]) {
  Vorn::Math::copy(point, m_contactPoint2);
  OM_set_logical(this, m_isContactPoint2SetAttId, true);
}

// The coordinates are copied out even when the point is not set, so a caller has to look at the
// returned flag before using them.
bool CircularBlendCurveUIServices::GetContactPoint1(double point[3]) const {
  Vorn::Math::copy(m_contactPoint1, point);
  return m_isContactPoint1Set;
}

bool CircularBlendCurveUIServices::GetContactPoint2(double point[3]) const {
  Vorn::Math::copy(m_contactPoint2, point);
  return m_isContactPoint2Set;
}

bool CircularBlendCurveUIServices::IsContactPoint1Set() const { return m_isContactPoint1Set; }
bool CircularBlendCurveUIServices::IsContactPoint2Set() const { return m_isContactPoint2Set; }
// Changes the flag and leaves the coordinates alone. Once it is cleared, the next mode 1 guess
// computes the point again.
void CircularBlendCurveUIServices::SetIsContactPoint1Set(bool set) { OM_set_logical(this, m_isContactPoint1SetAttId, set); }
void CircularBlendCurveUIServices::SetIsContactPoint2Set(bool set) { OM_set_logical(this, m_isContactPoint2SetAttId, set); }
int CircularBlendCurveUIServices::GetPreviewError() const { return m_previewError; }
void CircularBlendCurveUIServices::SetPreviewError(int code) { OM_set_int(this, m_previewErrorAttId, code); }

// The cylinder computation keeps signs that are already nonzero, so they must be turned here
// together with the flag. Signs 1 and -1 become -1 and 1, an undecided 0 stays 0, and a second
// call restores the first state.
void CircularBlendCurveUIServices::Complement() {
  OM_set_logical(this, m_complementAttId, !m_complement);
  m_signTangent1 = -m_signTangent1;
  m_signTangent2 = -m_signTangent2;
}

void CircularBlendCurveUIServices::UpdateSection1() { UpdateSectionOf(this, 1); }
void CircularBlendCurveUIServices::UpdateSection2() { UpdateSectionOf(this, 2); }

void CircularBlendCurveUIServices::Preview(int keep) {
  try {
    // One missing curve is enough to rebuild both sections, after which the new curves are
    // extended again.
    if (!m_newCurve1 || !m_originalCurve1 || !m_newCurve2 || !m_originalCurve2) {
      UpdateSection1();
      UpdateSection2();
      blend::ExtendNewCurves(this);
    }
    if (m_mode == 1) InitialGuessFromPickPoints(this);
    // An earlier failure forces a new cylinder even when keep is nonzero, since the old one may
    // not match the present inputs. The error code is therefore cleared further down, after this
    // test has read it.
    if (keep == 0 || m_previewError != 0 || !m_kernvexCylinder) blend::CreateCylinder(this);
    blend::CreatePSCurve(this);
    blend::CreateMSCurve(this);
    OM_set_int(this, m_previewErrorAttId, 0);
    UpdateContactPoints(this);
    blend::UpdateOldCurveAndPoint(this);
    // The failure is kept for the dialog and the cylinder shown again before
    // it passes on.
  } catch (Error::Exception& e) {
    OM_set_int(this, m_previewErrorAttId, e.askCode());
    if (m_cylinderTag) DSS_REGEN_regen_object(m_cylinderTag);
    throw;
  }
}

// Hands out a copy of the kernel cylinder that is separate from the body the blend works with. The
// new copy is made before the old one is deleted, so a failed copy leaves the previous tag valid.
tag_t CircularBlendCurveUIServices::GetCylinderTag(bool refresh) {
  if (!refresh || !m_kernvexCylinder) return m_cylinderTag;
  int copyOf = 0;
  if (VX_ENTITY_copy(static_cast<int>(m_kernvexCylinder), &copyOf) != 0 || !copyOf) return m_cylinderTag;
  const int old = static_cast<int>(m_cylinderTag);
  if (old) {
    logical alive = false;
    if (VX_ENTITY_is(old, &alive) == 0 && alive) VX_ENTITY_delete(1, &old);
  }
  OM_set_tag(this, m_cylinderTagAttId, static_cast<tag_t>(copyOf));
  return m_cylinderTag;
}

}  // namespace ModlCurve
}  // namespace Vorn
