// Datum axis entities.

#include "shapes/daxis.h"

#include "geom.h"
#include "motion.h"
#include "shapes/xform.h"

namespace Vorn {

int DAXISClassId = 0;
int& DAXIS::ThisClassId = DAXISClassId;
OM::AttributeId DAXIS::ownerAttId, DAXIS::updateOptionAttId, DAXIS::endPointsAttId, DAXIS::displayPointsAttId,
    DAXIS::resizedStartAttId, DAXIS::resizedEndAttId, DAXIS::fixedAttId, DAXIS::axisIndexAttId,
    DAXIS::sopAiAxisAttId;

// Constructs in storage supplied by the caller and allocates nothing itself; null storage gives
// null instead of a constructor call.
OM::Object* DAXIS::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DAXIS(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::DAXIS;
using namespace Vorn::Shapes;

namespace {

// Shared test of create, set, transform and copy. Each refuses ends for which it holds, because
// WriteEnds and DAXIS_ask_direction need two ends that define a direction.
bool Coincide(const double* a, const double* b) { return distance2(a, b) <= kCoincident; }

// Display points: the segment lengthened by the resized distances, each
// measured outward from its end along the axis.
void WriteEnds(DAXIS* axis, const double* start, const double* end) {
  // Both ends share one attribute of six numbers, start in 0 to 2 and end in 3 to 5; the last
  // argument is the index at which the three numbers go in.
  SetReals(axis, DAXIS::endPointsAttId, start, 3, 0);
  SetReals(axis, DAXIS::endPointsAttId, end, 3, 3);
  double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]}, t[3];
  unit(d, kZeroLength, t);
  double shown[6];
  // With start (0,0,0), end (10,0,0), resizedStart 2 and resizedEnd 3, the shown segment runs from
  // (-2,0,0) to (13,0,0). A negative distance shortens the segment at that end. The end points
  // themselves are not affected.
  for (int i = 0; i < 3; ++i) {
    shown[i] = start[i] - axis->resizedStart * t[i];
    shown[3 + i] = end[i] + axis->resizedEnd * t[i];
  }
  SetReals(axis, DAXIS::displayPointsAttId, shown, 6);
}

// Resolves the tag once for the calls below and runs the body only on a real datum axis. A wrong
// tag therefore gives SHAPES_ERR_not_daxis even when an argument is null as well.
template <class F>
int WithAxis(tag_t tag, F f) {
  DAXIS* a = Find<DAXIS>(tag);
  return a ? f(a) : SHAPES_ERR_not_daxis;
}

}  // namespace

extern "C" {

// All input is checked before the entity is made, so refused ends leave nothing behind in the
// part. Every failure comes back as NULL_TAG, without a reason.
tag_t DAXIS_create_doubles(tag_t owner, int update_option, const double start[3], const double end[3]) {
  if (!start || !end || !Finite(start, 3) || !Finite(end, 3) || Coincide(start, end)) return NULL_TAG;
  tag_t tag = NULL_TAG;
  if (RM_create_entity_of_class(Vorn::DAXISClassId, SHAPES_type_datum_axis, 0, &tag) != 0) return NULL_TAG;
  DAXIS* axis = Find<DAXIS>(tag);
  OM_set_tag(axis, DAXIS::ownerAttId, owner);
  OM_set_int(axis, DAXIS::updateOptionAttId, update_option);
  WriteEnds(axis, start, end);
  return tag;
}

logical DAXIS_is_daxis(tag_t entity) { return Find<DAXIS>(entity) != nullptr; }

// Both pointers are tested before either is written, so an error leaves the caller's arrays as
// they were.
int DAXIS_ask_end_points(tag_t axis, double start[3], double end[3]) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!start || !end) return SHAPES_ERR_null_argument;
    Copy(a->endPoints, start);
    Copy(a->endPoints + 3, end);
    return 0;
  });
}

// The point of an axis is its start, the first three of the stored numbers.
int DAXIS_ask_point(tag_t axis, double point[3]) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!point) return SHAPES_ERR_null_argument;
    Copy(a->endPoints, point);
    return 0;
  });
}

// Computed from the true end points, not the display points, so resizing the shown segment cannot
// change it. The result has unit length: ends (1,2,3) and (1,2,8) give (0,0,1).
int DAXIS_ask_direction(tag_t axis, double direction[3]) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!direction) return SHAPES_ERR_null_argument;
    const double* p = a->endPoints;
    const double d[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
    unit(d, kZeroLength, direction);  // the ends never coincide
    return 0;
  });
}

int DAXIS_ask_display_points(tag_t axis, double start[3], double end[3]) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!start || !end) return SHAPES_ERR_null_argument;
    Copy(a->displayPoints, start);
    Copy(a->displayPoints + 3, end);
    return 0;
  });
}

// Every check comes before the write, so a refused call leaves end points and display points as
// they were.
int DAXIS_set_end_points(tag_t axis, const double start[3], const double end[3]) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!start || !end) return SHAPES_ERR_null_argument;
    if (!Finite(start, 3) || !Finite(end, 3)) return SHAPES_ERR_not_finite;
    if (Coincide(start, end)) return SHAPES_ERR_degenerate;
    WriteEnds(a, start, end);
    return 0;
  });
}

int DAXIS_transform(tag_t axis, const double matrix[16]) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!matrix) return SHAPES_ERR_null_argument;
    if (!Finite(matrix, 16)) return SHAPES_ERR_not_finite;
    // The images go into locals first and are checked again: finite input can still overflow in
    // the product, and a matrix that flattens space can bring the two ends together. Only then are
    // they written. The resized distances keep their values under any matrix.
    double s[3], e[3];
    Vorn::Math::Placement::of(matrix).apply_point(a->endPoints, s);
    Vorn::Math::Placement::of(matrix).apply_point(a->endPoints + 3, e);
    if (!Finite(s, 3) || !Finite(e, 3)) return SHAPES_ERR_not_finite;
    if (Coincide(s, e)) return SHAPES_ERR_degenerate;
    WriteEnds(a, s, e);
    return 0;
  });
}

// Stores the distance only. The display points keep their old extent until
// DAXIS_update_display_points, or another call that writes the ends, computes them again.
int DAXIS_set_resized_distance_at_start(tag_t axis, double distance) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!Finite(&distance, 1)) return SHAPES_ERR_not_finite;
    OM_set_real(a, DAXIS::resizedStartAttId, distance);
    return 0;
  });
}

int DAXIS_set_resized_distance_at_end(tag_t axis, double distance) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!Finite(&distance, 1)) return SHAPES_ERR_not_finite;
    OM_set_real(a, DAXIS::resizedEndAttId, distance);
    return 0;
  });
}

int DAXIS_ask_resized_distance_at_start(tag_t axis, double* distance) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!distance) return SHAPES_ERR_null_argument;
    *distance = a->resizedStart;
    return 0;
  });
}

int DAXIS_ask_resized_distance_at_end(tag_t axis, double* distance) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!distance) return SHAPES_ERR_null_argument;
    *distance = a->resizedEnd;
    return 0;
  });
}

int DAXIS_update_display_points(tag_t axis) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    // WriteEnds writes endPoints, so it is given copies instead of pointers into the array it is
    // changing. The ends keep their values; only the display points come out different.
    const double s[3] = {a->endPoints[0], a->endPoints[1], a->endPoints[2]};
    const double e[3] = {a->endPoints[3], a->endPoints[4], a->endPoints[5]};
    WriteEnds(a, s, e);
    return 0;
  });
}

int DAXIS_set_fixed_flag(tag_t axis, logical fixed) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    OM_set_logical(a, DAXIS::fixedAttId, fixed);
    return 0;
  });
}

int DAXIS_ask_fixed_flag(tag_t axis, logical* fixed) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!fixed) return SHAPES_ERR_null_argument;
    *fixed = a->fixed;
    return 0;
  });
}

int DAXIS_set_axis_index(tag_t axis, int index) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    // Accepts 0 to 6 inclusive; any other index is refused and the stored one stays.
    if (index < 0 || index > 6) return SHAPES_ERR_bad_value;
    OM_set_int(a, DAXIS::axisIndexAttId, index);
    return 0;
  });
}

int DAXIS_ask_axis_index(tag_t axis, int* index) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!index) return SHAPES_ERR_null_argument;
    *index = a->axisIndex;
    return 0;
  });
}

int DAXIS_set_sop_ai_axis(tag_t axis, logical flag) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    OM_set_logical(a, DAXIS::sopAiAxisAttId, flag);
    return 0;
  });
}

int DAXIS_ask_sop_ai_axis(tag_t axis, logical* flag) {
  return WithAxis(axis, [&](DAXIS* a) -> int {
    if (!flag) return SHAPES_ERR_null_argument;
    *flag = a->sopAiAxis;
    return 0;
  });
}
}

// Copies of other axes.

namespace Vorn {
// Definition of an axis that copies another: the tag of the source axis and the tag of a
// transform.
int DAXIS_extract_parmsClassId = 0;
int& DAXIS_extract_parms::ThisClassId = DAXIS_extract_parmsClassId;
OM::AttributeId DAXIS_extract_parms::daxisAttId, DAXIS_extract_parms::xformAttId;
OM::Object* DAXIS_extract_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DAXIS_extract_parms(type, context) : nullptr;
}
}  // namespace Vorn

using Vorn::DAXIS_extract_parms;

namespace {

int CopyAxis(DAXIS* axis, const DAXIS* source, tag_t xform) {
  double m[16], r[9];
  // A transform that yields no motion ends the copy here, before the axis has been changed.
  if (int code = XformMotion(xform, m, r)) return code;
  double s[3], e[3];
  Vorn::Math::Placement::of(m).apply_point(source->endPoints, s);
  Vorn::Math::Placement::of(m).apply_point(source->endPoints + 3, e);
  if (Coincide(s, e)) return SHAPES_ERR_degenerate;  // the motion's scale is never zero
  // The resized distances must be set before WriteEnds, which reads them back from the axis to
  // place the display points. In the other order the copy would be shown with its previous
  // lengthening.
  OM_set_real(axis, DAXIS::resizedStartAttId, source->resizedStart);
  OM_set_real(axis, DAXIS::resizedEndAttId, source->resizedEnd);
  WriteEnds(axis, s, e);
  return 0;
}

}  // namespace

extern "C" {

// Gives the axis a definition that follows source, then evaluates it once. The checks all run
// before the definition object is made, so a refused call leaves the old definition attached and
// has nothing to clean up.
int DAXIS_extract_set_definition(tag_t axis, int update_option, tag_t source, tag_t xform, int) {
  DAXIS* a = Find<DAXIS>(axis);
  const DAXIS* s = Find<DAXIS>(source);
  if (!a || !s) return SHAPES_ERR_not_daxis;
  // An axis cannot follow itself; DAXIS_evaluate has a matching test that does nothing in that
  // case.
  if (a == s) return SHAPES_ERR_bad_value;
  if (xform != NULL_TAG && !XFORM_is_xform(xform)) return SHAPES_ERR_not_xform;
  auto* parms = static_cast<DAXIS_extract_parms*>(OM_create_object(Vorn::DAXIS_extract_parmsClassId));
  OM_set_tag(parms, DAXIS_extract_parms::daxisAttId, source);
  OM_set_tag(parms, DAXIS_extract_parms::xformAttId, xform);
  // The old definition is remembered, replaced and only then deleted, so the axis never points at
  // a deleted object.
  OM_object_t* old = a->soParms;
  OM_set_pointer(a, DAXIS::parmsAttId, parms);
  if (old) OM_delete_object(old);
  OM_set_int(a, DAXIS::updateOptionAttId, update_option);
  OM_set_int(a, DAXIS::soOptionAttId, update_option);
  // The code of the copy is passed on, but by now the new definition is already in place, whatever
  // the result.
  return CopyAxis(a, s, xform);
}

int DAXIS_evaluate(tag_t axis) {
  DAXIS* a = Find<DAXIS>(axis);
  if (!a) return SHAPES_ERR_not_daxis;
  // A definition of another class is evaluated by its own library.
  if (!a->soParms || !OM_is_subclass(a->soParms->GetClassId(), Vorn::DAXIS_extract_parmsClassId)) return 0;
  // The cast relies on the class test above; soParms may hold definitions of unrelated classes.
  const auto* parms = static_cast<const DAXIS_extract_parms*>(a->soParms);
  // The source is looked up by tag on every evaluation, so one that no longer resolves to a datum
  // axis gives an error and the axis keeps its last geometry.
  const DAXIS* s = Find<DAXIS>(parms->daxis);
  if (!s) return SHAPES_ERR_not_daxis;
  if (s == a) return 0;
  return CopyAxis(a, s, parms->xform);
}

OM_object_t* DAXIS_ask_parms(tag_t axis) {
  DAXIS* a = Find<DAXIS>(axis);
  return a ? a->soParms : nullptr;
}
}
