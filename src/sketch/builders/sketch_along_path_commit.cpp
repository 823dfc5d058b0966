// The sketch-along-a-path builder's location along the path, its checks,
// the through-point solutions, the placement it answers for the base, its
// commit, and the path evaluator that finds through-point solutions.

#include <cmath>
#include <cstdio>

#include "datums/datum_on_path.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/lists.h"
#include "featurebase/select_object.h"
#include "featurebase/time_stamps.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om_users.h"
#include "foundry/referenced.h"
#include "numerics/mtx3.h"
#include "numerics/vec3.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapes/dplane.h"
#include "shapeutil/on_path.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_orientation.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_ui_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/PDATUM_ribbon_evaluator.h"
#include "vorn/SketchJA/PathThruPointEvaluator.h"
#include "vorn/SketchJA/SketchAlongPathBuilder.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace Vorn {
namespace SketchJA {

namespace {

using sketch_builder::kBadReference;

// The first six codes, 1720048 to 1720053, are not acknowledgeable by IsErrorAcknowledgeable; the
// last four are. A new code has to be placed with that function in mind.
enum PathCode {
  kNoPath = 1720048,
  kEmptyPath = 1720049,
  kManyLoops = 1720050,
  kNotTangent = 1720051,
  kNoVector = 1720052,
  kNoValue = 1720053,
  kZeroAxis = 1720054,
  kNotOrthonormal = 1720055,
  kNoSolution = 3681001,
  kCommitFailed = 670309,
};

std::string Text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*lg", 16, value);
  return text;
}

// The current value of the location: percent of the path or arc length.
double CurrentValue(OnPathDimBuilder* location) {
  return location && location->GetExp() ? EXP_ask_value_of_exp(location->GetExp()) : 0.0;
}

}  // namespace

// The catch policies of ValidateParam and UpdateDopThruPointLocation use the negation of this, so
// they pass exactly the codes it answers false for.
bool SketchAlongPathBuilder::IsErrorAcknowledgeable(int code) {
  return (code >= 674066 && code <= 674105) || code == 670309 || (code >= 3680000 && code <= 3681008) ||
         (code >= 3605000 && code <= 3605533) || code == 1720054 || code == 1720055 ||
         (code >= 3850004 && code <= 3850006);
}

// Gives the evaluated number as text, not the formula the user may have typed. Without a location
// or expression the text is "0".
UString SketchAlongPathBuilder::AskValueExp() {
  return UString(Text(CurrentValue(GetPlaneLocation())));
}

// Turns the location value into a fraction of the path, the form the evaluator works in. A value
// of 25 percent gives 0.25; an arc length of 30 on a path 120 long also gives 0.25.
double SketchAlongPathBuilder::GetPathLocation(PDATUM_csys_evaluator* evaluator) {
  const UString text = AskValueExp();
  double value = 0.0;
  if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text.c_str(), &value))
    ERROR_raise(__FILE__, __LINE__, code, "Problems evaluating the SOP exp (%s)", text.c_str());
  OnPathDimBuilder* location = GetPlaneLocation();
  if (location && location->IsPercent()) return value * 0.01;
  const double length = evaluator ? evaluator->get_path_length() : 0.0;
  // Without an evaluator, or on a path of zero length, the start of the path is answered instead
  // of dividing by zero.
  return length > 0 ? value / length : 0.0;
}

void SketchAlongPathBuilder::ValidatePath(SC_section* section) {
  // Translates the evaluator's codes into the builder's own and hands unknown ones on unchanged.
  // The cases have no breaks, so they depend on ERROR_exception not returning.
  switch (const int code = PDATUM_csys_evaluator::ValidatePath(section)) {
    case 0: return;
    case 674778: ERROR_exception(kNoPath, "Path is not defined");
    case 674779: ERROR_exception(kEmptyPath, "Path is empty");
    case 674780: ERROR_exception(kManyLoops, "Path contains multiple loops");
    case 674781: ERROR_exception(kNotTangent, "The path is not tangent");
    default: ERROR_exception(code, "Path validation failed");
  }
}

// Checks run from the path to the vector to the value and the first failure raises. A vector is
// required only for orientation types other than 0.
void SketchAlongPathBuilder::ValidateData() {
  ValidatePath(GetSection());
  if (GetPlaneOrientation() != 0 && AskVector() == NULL_TAG)
    ERROR_raise(__FILE__, __LINE__, kNoVector, "Orientation vector is not set");
  OnPathDimBuilder* location = GetPlaneLocation();
  // A through point determines the place by itself, so the value is not looked at.
  if (location && location->AskThroughPoint()) return;
  if (AskValueExp().empty()) ERROR_raise(__FILE__, __LINE__, kNoValue, "Value has not been set");
}

// Checks that a plane can be placed at this fraction of the path and raises if not. A null
// evaluator is accepted without a check, so callers that need one must test for it themselves.
void SketchAlongPathBuilder::ValidateVectorDirection(PDATUM_csys_evaluator* evaluator, double location) {
  if (!evaluator) return;
  if (auto* ribbons = OM::ObjectAs<PDATUM_ribbon_evaluator>(evaluator)) {
    bool left = false, right = false;
    // The tangent and normal checks apply to ribbon evaluators only, and only to the sides
    // reported as present. The matrix check below runs for the other evaluators too.
    if (ribbons->compute_all_ribbons(&left, &right)) {
      for (const bool side : {false, true}) {
        if (!(side ? left : right)) continue;
        Math::Vector3 t, n;
        evaluator->evaluate_tan_nor_axis_on_path(side, location, &t, &n);
        const double tt = t.x * t.x + t.y * t.y + t.z * t.z, nn = n.x * n.x + n.y * n.y + n.z * n.z;
        // These are squared lengths, so 1e-20 rejects vectors of length 1e-10 or less. Written as
        // a negated comparison, the test also rejects NaN, for which a plain "less than" would be
        // false.
        if (!(tt > 1e-20) || !(nn > 1e-20))
          ERROR_raise(__FILE__, __LINE__, kZeroAxis,
                      side ? "Cannot place plane. Left tangent/normal is zero"
                           : "Cannot place plane. Right tangent/normal is zero");
      }
    }
  }
  CSYS_s csys;
  evaluator->evaluate_csys(location, &csys);
  if (!MTX3_is_ortho_normal(csys.matrix))
    ERROR_raise(__FILE__, __LINE__, kNotOrthonormal, "Cannot place plane. Matrix is NOT orthonormal");
}

// Checks only the direction at the current location and reports through its return value. Unlike
// validate_nothrow, it treats a missing evaluator as a failure.
int SketchAlongPathBuilder::ValidateParam() {
  DOP_ui_services* services = GetUiServices();
  PDATUM_csys_evaluator* evaluator = services ? services->ask_evaluator() : nullptr;
  if (!evaluator) return kCommitFailed;
  Error::CatchPolicy policy;
  policy.passes = [](int code) { return !IsErrorAcknowledgeable(code); };
  return Error::firewall(__FILE__, __LINE__, [&] { ValidateVectorDirection(evaluator, GetPathLocation(evaluator)); },
                         policy);
}

bool SketchAlongPathBuilder::AskDopCsysMatrix(double matrix[9]) {
  // Starts from the identity: i % 4 is 0 for 0, 4 and 8, the diagonal. The caller is left with
  // this matrix when the check below fails.
  for (int i = 0; i < 9; ++i) matrix[i] = i % 4 == 0 ? 1.0 : 0.0;
  if (ValidateParam() != 0) return false;
  // The services need no test here, because ValidateParam returns 0 only when both they and the
  // evaluator exist.
  PDATUM_csys_evaluator* evaluator = GetUiServices()->ask_evaluator();
  CSYS_s csys;
  evaluator->evaluate_csys(GetPathLocation(evaluator), &csys);
  for (int i = 0; i < 9; ++i) matrix[i] = csys.matrix[i];
  return true;
}

// Turns the raising checks into a code for callers such as commit and CycleSolutions. A missing
// evaluator is not an error here; the direction check is then skipped.
int SketchAlongPathBuilder::validate_nothrow() {
  const int code = Error::firewall(__FILE__, __LINE__, [&] {
    ValidateData();
    DOP_ui_services* services = GetUiServices();
    if (PDATUM_csys_evaluator* evaluator = services ? services->ask_evaluator() : nullptr)
      ValidateVectorDirection(evaluator, GetPathLocation(evaluator));
  });
  if (code != 0) return code;
  if (GetPlaneOrientation() != 0 && AskVector() == NULL_TAG) return kNoVector;
  // Orienting faces matter only for method 1, so only then does their check decide the result.
  if (m_sketchOrient == 1) return GetUiServices()->ValidateOrientingFaces(GetOrientingFace());
  return 0;
}

// --- Through points -------------------------------------------------------

bool SketchAlongPathBuilder::UpdateDopThruPointLocation(double* fraction) {
  *fraction = 0.0;
  // Finds where the path meets the through point and makes the first hit the current location. It
  // returns false with fraction 0 when there is no through point or the point has no solution on
  // the path.
  OnPathDimBuilder* location = GetPlaneLocation();
  const tag_t through = location ? location->AskThroughPoint() : NULL_TAG;
  if (!through) return false;
  bool found = false;
  Error::CatchPolicy policy;
  policy.passes = [](int code) { return !IsErrorAcknowledgeable(code); };
  Error::firewall(__FILE__, __LINE__, [&] {
    DOP_ui_services* services = GetUiServices();
    // The search needs an evaluator, so one is made if the preview has not done so yet.
    if (!services->ask_evaluator()) EvaluatePath();
    PDATUM_csys_evaluator* evaluator = services->ask_evaluator();
    double xyz[3];
    ES_ask_coordinates_of_point(through, xyz);
    Math::Point3 point{xyz[0], xyz[1], xyz[2]};
    int n = 0;
    double* parameters = nullptr;
    evaluator->all_parameters_at_point_in_space(&point, false, &n, &parameters);
    PoolArray<double> owned;
    *owned.out() = parameters;
    // Cleared before the count is tested, so that solutions of an earlier point do not remain when
    // the new one has none. CycleSolutions and commit both go by the stored count.
    services->clear_thru_pts();
    if (n < 1) return;
    // All solutions are kept for CycleSolutions, while index 0 agrees with the first parameter
    // answered here.
    services->add_thru_pt_param(parameters, n);
    *fraction = parameters[0];
    services->set_thru_pt_index(0);
    DOP_location* current = services->ask_location();
    // The new location takes over the expressions of the one it replaces, or nulls when there was
    // none.
    services->set_location(DOP_loc_by_pointFactory::loc_by_point(
        through, *fraction, current ? current->ask_arc_length_expression() : nullptr,
        current ? current->ask_arc_percentage_expression() : nullptr, evaluator));
    Math::Point3 on;
    Math::Vector3 z, x, y;
    evaluator->evaluate(*fraction, &on, &z, &x, &y);
    const double at[3] = {on.x, on.y, on.z};
    if (const tag_t preview = services->ask_pt_on_path()) POINT_set_coordinates(preview, at);
    // Set as the last step, so an error caught on the way leaves the answer false.
    found = true;
  }, policy);
  return found;
}

// Moves on to the next through-point solution and returns its place in the units of the location.
// Invalid data or a missing through point raises; an empty solution list returns the current value
// unchanged.
double SketchAlongPathBuilder::CycleSolutions() {
  if (const int code = validate_nothrow())
    ERROR_raise(__FILE__, __LINE__, code, "Invalid data for CycleSolutions");
  OnPathDimBuilder* location = GetPlaneLocation();
  if (!location || !location->AskThroughPoint())
    ERROR_raise(__FILE__, __LINE__, kBadReference, "Through point is unavailable for CycleSolutions");
  DOP_ui_services* services = GetUiServices();
  const int n = services->ask_num_thru_pts();
  if (n == 0) return CurrentValue(location);
  // Wraps round at the end: with three solutions, index 0 goes to 1, and index 2 goes back to 0
  // because 2 + 1 >= 3.
  const int next = services->ask_thru_pt_index() + 1 >= n ? 0 : services->ask_thru_pt_index() + 1;
  services->set_thru_pt_index(next);
  double parameter = 0.0;
  services->ask_thru_pt_param(next, &parameter);
  PDATUM_csys_evaluator* evaluator = services->ask_evaluator();
  DOP_location* current = services->ask_location();
  services->set_location(DOP_loc_by_pointFactory::loc_by_point(
      location->AskThroughPoint(), parameter, current ? current->ask_arc_length_expression() : nullptr,
      current ? current->ask_arc_percentage_expression() : nullptr, evaluator));
  // The stored parameter is a fraction: 0.4 comes back as 40 in percent mode, or as 20 on a path
  // 50 long.
  return location->IsPercent() ? parameter * 100.0 : evaluator->get_path_length() * parameter;
}

// Puts the preview point at the given coordinates. If the location is held by a through point, it
// is first replaced by one held by its expressions, so the point no longer determines it.
void SketchAlongPathBuilder::UpdateDopPointOnPath(const double point[3]) {
  DOP_ui_services* services = GetUiServices();
  OnPathDimBuilder* location = GetPlaneLocation();
  DOP_location* current = services->ask_location();
  if (current && OM::ObjectAs<DOP_loc_by_point>(current)) {
    const bool percent = location->IsPercent();
    const UString text(EXP_format_value(CurrentValue(location)));
    // The number 2 for percent and 1 for arc length are the same codes that commit writes as the
    // parent flag.
    services->set_location(DOP_locationFactory::by_expressions(current->ask_arc_length_expression(),
                                                               current->ask_arc_percentage_expression(),
                                                               percent ? 2 : 1, text, services->ask_evaluator()));
  }
  if (const tag_t preview = services->ask_pt_on_path()) POINT_set_coordinates(preview, point);
}

// The evaluator does not compute the solution itself: it looks for the builder that references it
// and lets UpdateDopThruPointLocation do the work. The point argument is unnamed and unused, since
// the builder reads the through point from its plane location.
bool PathThruPointEvaluator::FindThroughPointSolution(Math::Point3 const&, double* location, double* fraction) {
  *location = *fraction = 0.0;
  if (!GetScsection()) return false;
  int n = 0;
  PoolArray<OM_object_t*> users;
  OM_ask_referencing_top_objects(this, SketchAlongPathBuilderClassId, &n, users.out());
  for (int i = 0; i < n; ++i) {
    auto* builder = OM::ObjectAs<SketchAlongPathBuilder>(users[i]);
    if (!builder) continue;
    // The first builder found decides the result; if it has no solution, no other builder is
    // tried.
    if (!builder->UpdateDopThruPointLocation(fraction)) return false;
    *location = length() * *fraction;
    return true;
  }
  return false;
}

// --- Placement answers --------------------------------------------------------

tag_t SketchAlongPathBuilder::AskNewPlacementPlane() {
  // Answers from the feature and not from the preview plane, so it can be used only once the
  // services hold a feature. In commit that means after creation and services->InitCreate.
  DOP_parms* parms = sketch_builder::dop_parms_of(AskDopFrec());
  if (!parms) ERROR_raise(__FILE__, __LINE__, kBadReference, "NULL DOP feature when asking for the plane");
  return parms->ask_plane();
}

void SketchAlongPathBuilder::AskNewOrigin(double origin[3]) {
  DOP_parms* parms = sketch_builder::dop_parms_of(AskDopFrec());
  if (!parms) ERROR_raise(__FILE__, __LINE__, kBadReference, "NULL DOP feature when asking for the point");
  const tag_t point = parms->ask_point_on_path();
  // A feature without a point is an internal error, since there would be no origin for the sketch.
  if (!point) ERROR_internal(__FILE__, __LINE__, "DOP has no point on path");
  ES_ask_coordinates_of_point(point, origin);
}

// Picks the axis the sketch's horizontal direction follows. The user's reference comes first;
// without one, a method other than 0 prefers feature axis 4, then axis 0 and axis 2 are tried.
// Finding none of them is an internal error.
tag_t SketchAlongPathBuilder::AskNewDirectionAxis() {
  DOP_parms* parms = sketch_builder::dop_parms_of(AskDopFrec());
  if (!parms) ERROR_raise(__FILE__, __LINE__, kBadReference, "NULL DOP feature when asking for the axis");
  tag_t feature[6] = {};
  parms->ask_tangent_normal_axes(feature, feature + 2, feature + 4);
  tag_t axis = GetHorizontalReference() ? GetHorizontalReference()->GetValue() : NULL_TAG;
  if (axis) {
    // A preview axis stands for the feature's axis at the same place.
    tag_t preview[6] = {};
    AskDopAxes(preview);
    // Preview and feature axes share the same slots, so a pick of preview axis 2 becomes feature
    // axis 2. If that feature slot is empty, the preview axis is kept.
    for (int i = 0; i < 6; ++i)
      if (preview[i] && preview[i] == axis && feature[i]) axis = feature[i];
    return axis;
  }
  if (m_sketchOrient != 0) axis = feature[4];
  if (!axis) axis = feature[0];
  if (!axis) axis = feature[2];
  if (!axis) ERROR_internal(__FILE__, __LINE__, "DOP has no valid axes");
  return axis;
}

// Builds the sketch matrix from the plane normal as Z and the projected reference as X. The matrix
// is the identity when one of the early exits returns false.
bool SketchAlongPathBuilder::CalculateSketchMatrix(tag_t plane, tag_t reference, double matrix[9]) {
  for (int i = 0; i < 9; ++i) matrix[i] = i % 4 == 0 ? 1.0 : 0.0;
  if (!plane || !reference) return false;
  double z[3];
  if (DPLANE_ask_direction(plane, z) != 0) return false;
  // Reversed before the projection, since both the projection and the cross product below use this
  // normal.
  if (m_reversePlaneNormal)
    for (double& v : z) v = -v;
  double ref[3];
  // A reference may have no direction within the plane, for instance when it runs along the
  // normal. The X direction of the sketch being edited, the first three matrix entries, then takes
  // its place; a new sketch has none and fails.
  if (!SKET_ask_projected_direction(reference, z, ref)) {
    const tag_t sketch = AskDopSketchTag();
    double m[16];
    if (!sketch || SKET_ask_sketch_matrix(sketch, m) != 0) return false;
    ref[0] = m[0], ref[1] = m[1], ref[2] = m[2];
  }
  if (m_reverseHorizontalReference)
    for (double& v : ref) v = -v;
  double y[3];
  // With Z (0,0,1) and reference (1,0,0), Y becomes (0,1,0). With the reference reversed to
  // (-1,0,0), Y becomes (0,-1,0): the sketch turns half round and its normal stays.
  Math::cross(z, ref, y);
  return MTX3_init_y_z(y, z, matrix) == 1;
}

void SketchAlongPathBuilder::AskNewSketchMatrix(double matrix[9]) {
  // The success flag is not passed on.
  CalculateSketchMatrix(AskNewPlacementPlane(), AskNewDirectionAxis(), matrix);
}

bool SketchAlongPathBuilder::ReverseNewPlacementPlane() { return m_reversePlaneNormal; }

// --- Commit -------------------------------------------------------------------

tag_t SketchAlongPathBuilder::commit() {
  // Validates, settles the location, creates or edits the datum-on-path feature, and then places
  // the sketch on it. The feature must come before the sketch, because the AskNew methods read
  // plane, axis and origin from the feature.
  DOP_ui_services* services = GetUiServices();
  // Made before the validation, which would otherwise skip the direction check for want of an
  // evaluator.
  if (!services->ask_evaluator()) EvaluatePath();
  if (const int code = validate_nothrow())
    ERROR_raise(__FILE__, __LINE__, code, "Cannot commit the SketchAlongPathBuilder");
  OnPathDimBuilder* planeLocation = GetPlaneLocation();
  DOP_orientation* orientation = services->ask_orientation();
  DOP_location* location = services->ask_location();
  bool percent = planeLocation->IsPercent();
  std::string text;
  // A by-point location is always written as a percentage, whatever mode the dialog is in, and is
  // marked with parent flag 0.
  if (auto* byPoint = location ? OM::ObjectAs<DOP_loc_by_point>(location) : nullptr) {
    EXP_expression* e = byPoint->ask_arc_percentage_expression();
    text = Text(e ? EXP_ask_value_of_exp(e) : 0.0);
    byPoint->set_parent_flag(0);
    percent = true;
  } else if (location) {
    // InitFromPersistentData reads this flag back to decide between arc length and percent, so the
    // two must agree on 1 for arc length.
    location->set_parent_flag(percent ? 2 : 1);
  }
  if (text.empty()) text = Text(CurrentValue(planeLocation));

  tag_t sketch = AskDopSketchTag();
  const int code = Error::firewall(__FILE__, __LINE__, [&]() -> int {
    PDATUM_csys_evaluator* evaluator = services->ask_evaluator();
    // A through point may have been set without its solutions having been computed. They are found
    // now, because the feature needs a definite place on the path.
    if (planeLocation->AskThroughPoint() && evaluator && services->ask_num_thru_pts() < 1) {
      double fraction = 0.0;
      if (!UpdateDopThruPointLocation(&fraction))
        ERROR_raise(__FILE__, __LINE__, kNoSolution, "Error while evaluating thro point solution");
      // UpdateDopThruPointLocation installed a new location object, so the pointer taken earlier
      // must not be used further.
      location = services->ask_location();
    }
    const tag_t part = CONTEXT_ask_work_part();
    if (!location) {
      EXP_expression* exp = nullptr;
      const int made = percent ? EXP_create_system_exp(part, text.c_str(), &exp)
                               : EXP_create_sys_exp_with_units(part, text.c_str(),
                                                               UNIT_ask_default_unit_obj_for_measure(0), &exp);
      // Returning a code from this function leaves the firewall with that code, which ends up in
      // the commit error below.
      if (made) return made;
      location = percent ? DOP_locationFactory::arc_percent(exp, evaluator)
                         : DOP_locationFactory::arc_length(exp, evaluator);
      services->set_location(location);
    } else if (!OM::ObjectAs<DOP_loc_by_point>(location)) {
      // A by-point location skips this branch, so its expressions are not overwritten with the
      // dialog's value. Others keep their expression and get the new text, then pass the change to
      // the evaluator.
      EXP_expression* e = percent ? location->ask_arc_percentage_expression() : location->ask_arc_length_expression();
      if (e) EXP_edit_exp(part, e, text.c_str());
      location->update_expressions(evaluator);
    }
    // References of this kind are dropped, after which AskNewDirectionAxis falls back to the
    // feature's own axes.
    if (GetHorizontalReference() &&
        sketch_builder::kind_of(GetHorizontalReference()->GetValue()) == sketch_builder::kSolidWithoutKernel)
      GetHorizontalReference()->SetValue(NULL_TAG);
    FEATURE_RECORD* dop = AskDopFrec();
    const bool edit = AskDopInEdit();
    // An edit can find its datum feature gone. Such a case creates a feature like a new sketch
    // does, and later also reattaches the existing sketch like an edit does.
    const bool missing = edit && !dop;
    const auto method = static_cast<JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type>(m_sketchOrient);
    const bool all = IsShowAllDatumAxisApplicable();
    // The feature takes copies: the dialog's objects stay the services'.
    orientation = static_cast<DOP_orientation*>(OM_deep_copy_object(orientation, nullptr));
    location = static_cast<DOP_location*>(OM_deep_copy_object(location, nullptr));
    if (edit && dop) {
      // Showing fewer axes can affect constraints that use them, so the feature gets a warning;
      // the edit itself goes on.
      if (!all && HasConstrainedDatumAxes(m_sketchOrient))
        FREC_log_diagnostic(dop, DOP_WARN_sketch_constraints, ERROR_decode(DOP_WARN_sketch_constraints), true, 2);
      DOP_edit_feature(GetSection(), orientation, location, method, GetOrientingFace(), all, dop);
      int body = 0;
      // A suppressed feature is brought back once its body can be built, but not in the middle of
      // an update.
      if (services->create_body(2, &body) == 0 && !UPDATE_is_update_in_progress() && SUP_ask_suppress_frec(dop))
        SUP_set_suppress_frec(dop, 0);
    } else {
      // Registered again with the path's part: each registration it no longer holds.
      const tag_t path_part = PART_ask_part_of_object(OM_ask_object_tag(GetSection()));
      for (int which : {1, 0})
        if (!sketch_builder::registered_with_part(this, which) ||
            sketch_builder::registered_part(this) != path_part)
          sketch_builder::register_with_part(this, path_part, which);
      Sketch::FeatureListener* listener = Sketch::FeatureListener::GetListener();
      listener->Suspend();
      FEATURE_RECORD* made = nullptr;
      // Creation has a firewall of its own so that the listener is resumed even when creation
      // raises. Without it the outer firewall would catch the error and Resume would be skipped.
      const int created = Error::firewall(__FILE__, __LINE__, [&] {
        return DOP_create_frec(GetSection(), orientation, location, method, GetOrientingFace(), all, &made);
      }, Error::CatchPolicy{Error::passes_nothing});
      listener->Resume();
      // Success without a feature also counts as a failure, since all later steps need it.
      if (created != 0 || !made) return created != 0 ? created : kCommitFailed;
      // From here AskDopFrec answers the new feature, on which the AskNew methods and AskNewOrigin
      // below depend.
      services->InitCreate(made);
      dop = made;
    }
    if (missing) {  // the recreated datum goes before the sketch it places
      int c = 0;
      CM_LIST* before = nullptr;
      CM_add_node_to_tail(&before, MODL_ask_feature_of_rm_entity(sketch));
      insert_feature(dop, before, 2, &c);
      // The list is released before the result is tested, so the early return does not leak it.
      CM_delete_node_list(before);
      if (c) return c;
    }
    // An existing sketch keeps its tag and is moved to the feature's plane, axis and origin. A new
    // sketch is created only in the other branch.
    if (edit) {
      double origin[3];
      AskNewOrigin(origin);
      auto* sketches = static_cast<JAM::Sketch_Interface*>(JAM::ClassInitializer::GetUnjournalledInterface("Sketch"));
      if (const int c = sketches->Reattach(sketch, AskNewPlacementPlane(), AskNewDirectionAxis(), m_refDir, 0,
                                           m_reverseHorizontalReference, !ReverseNewPlacementPlane(), origin))
        return c;
      if (auto* s = OM::TagAs<SKETCH_new_sketch>(sketch)) s->SetAssociativeOrigin(false);
    } else {
      sketch = OM_ask_object_tag(CreateSketch());
    }
    // Links, the sketch's tie to its datum and the fixed point on the path are needed only for a
    // feature made in this commit; an edited feature skips them.
    if (!edit || missing) {
      if (const int c = sketch_builder::embed_links(this, dop)) return c;
      SKET_set_slave_dop(sketch, dop);
      if (DOP_parms* parms = sketch_builder::dop_parms_of(dop))
        if (const tag_t point = parms->ask_point_on_path())
          if (const int c = SKET_add_and_fully_fix_geom(sketch, point, true)) return c;
    }
    return 0;
  }, Error::CatchPolicy{Error::passes_severe});
  // Failures inside the firewall are reported under one code, with the original code and its text
  // kept in the message.
  if (code != 0)
    ERROR_raise(__FILE__, __LINE__, kCommitFailed, "SketchAlongPath Commit failed with error = %d (%s)", code,
                ERROR_decode(code));
  // An in-place sketch builder open on the owning part loses its second registration.
  if (PART_part* part = AskPart())
    OM_for_all_referencing_objects(part, SketchInPlaceBuilderClassId, [](OM_object_t* builder, void*) {
      sketch_builder::unregister_from_part(builder, 1);
      return 0;
    }, nullptr);
  return sketch;
}

}  // namespace SketchJA
}  // namespace Vorn
