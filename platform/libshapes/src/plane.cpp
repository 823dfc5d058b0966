// Plane objects and the sizing service of datum planes.

#include "shapes/plane.h"

#include <cmath>

#include "geom.h"
#include "shapes/dplane.h"
#include <cstdio>
#include <cstring>

#include "document/es.h"
#include "document/exp.h"
#include "document/so.h"
#include "document/part.h"
#include "plane_record.h"
#include "vxengine/vx.h"

namespace Vorn {

// Creates plane entities from an origin and a matrix, answers queries about them and converts them
// to and from a ConstraintRecord. The frame is held as point, direction and matrix attributes,
// with the direction taken from the matrix's Z axis, and is then passed to MirrorPlaneData, so a
// change to one has to go along with the others. A plane may also have a definition with an
// offset: PLANE__ask_data lays that over the record, and PLANE__set_data writes the frame back
// into a constraint definition and evaluates it, which returns here through PLANE_set_frame.
int PLANEClassId = 0;
int& PLANE::ThisClassId = PLANEClassId;
OM::AttributeId PLANE::ownerAttId, PLANE::updateOptionAttId, PLANE::pointAttId, PLANE::directionAttId,
    PLANE::matrixAttId, PLANE::recordAttId, PLANE::reversedAttId;

OM::Object* PLANE::Create(void* memory, int type, void* context) {
  return memory ? new (memory) PLANE(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::PLANE;
using namespace Vorn::Shapes;

extern "C" {

tag_t PLANE_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]) {
  // The checks come before the entity is made, so bad input returns NULL_TAG and leaves no
  // half-built plane behind.
  if (!origin || !matrix || !Finite(origin, 3) || !Finite(matrix, 9) ||
      !Orientation::of(matrix).is_orthonormal(kUnitTolerance))
    return NULL_TAG;
  tag_t tag = NULL_TAG;
  if (RM_create_entity_of_class(Vorn::PLANEClassId, SHAPES_type_plane, 0, &tag) != 0) return NULL_TAG;
  PLANE* plane = Find<PLANE>(tag);
  OM_set_tag(plane, PLANE::ownerAttId, owner);
  OM_set_int(plane, PLANE::updateOptionAttId, update_option);
  SetReals(plane, PLANE::pointAttId, origin, 3);
  SetReals(plane, PLANE::directionAttId, Orientation::of(matrix).z(), 3);
  SetReals(plane, PLANE::matrixAttId, matrix, 9);
  // Reads the plane's own fields, so it has to follow the SetReals calls that fill them.
  MirrorPlaneData(plane, plane->point, plane->matrix);
  return tag;
}

logical PLANE_is_plane(tag_t tag) { return Find<PLANE>(tag) != nullptr; }

int PLANE_ask_point(tag_t plane, double point[3]) {
  const PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!point) return SHAPES_ERR_null_argument;
  Copy(p->point, point);
  return 0;
}

int PLANE_ask_direction(tag_t plane, double direction[3]) {
  const PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!direction) return SHAPES_ERR_null_argument;
  Copy(p->direction, direction);
  return 0;
}

int PLANE_ask_matrix(tag_t plane, double matrix[9]) {
  const PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!matrix) return SHAPES_ERR_null_argument;
  Copy(p->matrix, matrix, 9);
  return 0;
}

int PLANE_ask_default_size(tag_t plane, double* width, double* height) {
  const Vorn::DPLANE* p = Find<Vorn::DPLANE>(plane);
  if (!p) return SHAPES_ERR_not_dplane;
  if (!width || !height) return SHAPES_ERR_null_argument;
  // The corners are stored as consecutive xyz triples. Width is the edge from corner 0 to corner 1
  // and height the edge from corner 0 to corner 3: (0,0,0), (4,0,0), (4,3,0), (0,3,0) give 4 and
  // 3.
  const double* c = p->corners;
  *width = std::sqrt(distance2(c, c + 3));
  *height = std::sqrt(distance2(c, c + 9));
  return 0;
}
}

// --- constraint records, frames, watching ---------------------------------------

namespace Vorn {

void PLANE::WatchModifications(bool on) {
  watching_ = on;
  // Starting a watch forgets earlier changes; stopping one leaves modified_ as it was, so the
  // result can still be read.
  if (on) modified_ = false;
}

}  // namespace Vorn

namespace {

using Vorn::Shapes::ConstraintRecord;

// A record for a plane made from values: no constraints, its frame stored.
void plain_record(const PLANE& p, ConstraintRecord* r) {
  std::memset(r, 0, sizeof *r);
  for (auto& s : r->cst_data) {
    s.cst_type = -1;
    std::strcpy(s.cst_str, "0.0");
  }
  r->within_modeling = true;
  r->status = -1;
  // Root and old frame get the same values, so the record shows no movement between them.
  Copy(p.point, r->root_point);
  Copy(p.point, r->old_origin);
  Copy(p.direction, r->direction);
  Copy(p.direction, r->old_normal);
  Copy(p.matrix, r->root_matrix, 9);
  Copy(p.matrix, r->old_matrix, 9);
}

// What a smart plane's definition says in its record: the frame it stands
// on (when the plane holds no record of its own) and its offset.
void smart_record(const Vorn::PLANE_parms& d, bool frame, ConstraintRecord* r) {
  // The frame written is the one before the offset is applied, not the plane's evaluated point.
  // With a definition at z = 0 and an offset of 5 the plane lies at z = 5 but the root stays at 0;
  // otherwise PLANE__set_data would store 5 in a constraint definition and its evaluation would
  // add the offset again.
  if (frame) {
    Copy(d.origin, r->root_point);
    Copy(d.origin, r->old_origin);
    const Orientation axes = Orientation::of(d.matrix);
    Copy(axes.z(), r->direction);
    Copy(axes.z(), r->old_normal);
    Copy(d.matrix, r->root_matrix, 9);
    Copy(d.matrix, r->old_matrix, 9);
  }
  ConstraintOffset& o = r->offset_data;
  o.offset_exp = d.offset;
  o.offset_reversed = d.offsetFlip != 0;
  // Value and text are cleared first, so those of a stored record do not survive when the
  // definition has no usable expression. The value is kept without the flip, which offset_reversed
  // carries.
  o.offset_value = 0.0;
  o.offset_str[0] = '\0';
  OM_object_t* e = d.offset ? TAG_ask_pointer_of_tag(d.offset) : nullptr;
  if (e && OM_is_subclass(OM_ask_object_class(e), Vorn::EXP_expressionClassId)) {
    auto* exp = static_cast<EXP_expression_t*>(e);
    const char* text = EXP_ask_exp_str_of_exp(exp);
    std::snprintf(o.offset_str, sizeof o.offset_str, "%s", text ? text : "");
    o.offset_value = EXP_ask_value_of_exp(exp);
  }
}

bool has_record(const PLANE& p) {
  // An all-zero record counts as none stored. Records from plain_record pass this test, since they
  // set within_modeling and a status of -1.
  for (unsigned char b : p.record)
    if (b != 0) return true;
  return false;
}

// Does no checking; both callers test the frame for finite, orthonormal values first.
void write_frame(PLANE* plane, const double origin[3], const double matrix[9]) {
  SetReals(plane, PLANE::pointAttId, origin, 3);
  SetReals(plane, PLANE::directionAttId, Orientation::of(matrix).z(), 3);
  SetReals(plane, PLANE::matrixAttId, matrix, 9);
  MirrorPlaneData(plane, plane->point, plane->matrix);
  plane->NoteModified();
}

}  // namespace

extern "C" {

int PLANE__ask_data(tag_t plane, CONSTR_MNGMT_data_t* data) {
  const PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!data) return SHAPES_ERR_null_argument;
  auto* out = reinterpret_cast<ConstraintRecord*>(data);
  const bool recorded = has_record(*p);
  if (recorded)
    std::memcpy(out, p->record, sizeof(ConstraintRecord));
  else
    plain_record(*p, out);
  // A stored record keeps its own frame and takes just the offset from the definition; a record
  // built here from the plane's values takes both.
  if (const Vorn::PLANE_parms* d = PLANE_ask_parms(plane)) smart_record(*d, !recorded, out);
  return 0;
}

int PLANE__set_data(tag_t plane, const CONSTR_MNGMT_data_t* data) {
  PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!data) return SHAPES_ERR_null_argument;
  const auto* in = reinterpret_cast<const ConstraintRecord*>(data);
  if (!Finite(in->root_point, 3) || !Finite(in->root_matrix, 9) ||
      !Orientation::of(in->root_matrix).is_orthonormal(kUnitTolerance))
    return SHAPES_ERR_not_orthonormal;
  // The object is logged before the memcpy, because that raw write does not pass through an OM_set
  // call.
  OM__log(p);
  std::memcpy(p->record, in, sizeof(ConstraintRecord));
  write_frame(p, in->root_point, in->root_matrix);
  // A plane standing for its record stands on the record's frame.
  Vorn::PLANE_parms* d = PLANE_ask_parms(plane);
  // Other definitions keep the frame they stand on and are not evaluated here. A constraint
  // definition takes the root frame as its base, and the evaluation then adds the definition's own
  // offset to it.
  if (d == nullptr || !OM_is_subclass(OM_ask_object_class(d), Vorn::PLANE_CONSTR_parmsClassId)) return 0;
  SetReals(d, Vorn::PLANE_parms::originAttId, in->root_point, 3);
  SetReals(d, Vorn::PLANE_parms::matrixAttId, in->root_matrix, 9);
  if (static_cast<Vorn::PLANE_CONSTR_parms*>(d)->methodType != in->method_type)
    OM_set_int(d, Vorn::PLANE_CONSTR_parms::methodTypeAttId, in->method_type);
  return SO_evaluate(plane);
}

int PLANE_set_frame(tag_t plane, const double origin[3], const double matrix[9]) {
  PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  if (!origin || !matrix) return SHAPES_ERR_null_argument;
  if (!Finite(origin, 3) || !Finite(matrix, 9) || !Orientation::of(matrix).is_orthonormal(kUnitTolerance))
    return SHAPES_ERR_not_orthonormal;
  write_frame(p, origin, matrix);
  return 0;
}

logical PLANE_ask_reversed(tag_t plane) {
  const PLANE* p = Find<PLANE>(plane);
  // A tag that is no plane also reads as not reversed, so callers that must tell the two apart
  // check PLANE_is_plane first.
  return p != nullptr && p->reversed;
}

int PLANE_set_reversed(tag_t plane, logical reversed) {
  PLANE* p = Find<PLANE>(plane);
  if (!p) return SHAPES_ERR_not_plane;
  OM_set_logical(p, PLANE::reversedAttId, reversed);
  p->NoteModified();
  return 0;
}

int PLANE__ask_default_size_2(const CONSTR_MNGMT_data_t* data, double* width, double* height, double centre[3]) {
  // centre is input and output: box corners are measured from it along the root X and Y axes, and
  // it is then moved to the middle of their extent. If u runs from -2 to 8, the width is 1.1 * 10
  // = 11 and the centre moves 3 along X. Without a usable body the sizes are 0 and centre stays.
  if (!data || !width || !height || !centre) return SHAPES_ERR_null_argument;
  const auto* r = reinterpret_cast<const ConstraintRecord*>(data);
  *width = *height = 0;
  const Orientation root = Orientation::of(r->root_matrix);
  const double* x = root.x();
  const double* y = root.y();
  const tag_t part = CONTEXT_ask_work_part();
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  bool any = false;
  double scale = 1.0, back = 1.0;
  PART_ask_kv_scale_factors(part, &scale, &back);
  for (tag_t e = RM_cycle_entities_by_type(part, RM_type_solid); e != 0;
       e = RM_next_entity_of_type(part, RM_type_solid, e)) {
    if (!ES_solid_is_a_body(e)) continue;
    VX_BOX_s box;
    // A body entity whose kernel body is gone is skipped like any body without a box.
    if (!Vorn::Shapes::KernelReads(
            [&] { return VX_TOPOL_find_box(static_cast<int>(ES_solid_ask_kernvex_tag(e)), &box) == 0; }))
      continue;
    // The three bits of k choose between the low and high x, y and z of the box; k = 5 takes
    // coord[3], coord[1] and coord[5].
    for (int k = 0; k < 8; ++k) {
      const double c[3] = {box.coord[(k & 1) ? 3 : 0] * scale, box.coord[(k & 2) ? 4 : 1] * scale,
                           box.coord[(k & 4) ? 5 : 2] * scale};
      const double d[3] = {c[0] - centre[0], c[1] - centre[1], c[2] - centre[2]};
      const double u = dot(d, x), v = dot(d, y);
      // The first corner seeds the bounds. Starting from 0 would stretch the range to the old
      // centre: u from 5 to 9 would become 0 to 9.
      if (!any) lo[0] = hi[0] = u, lo[1] = hi[1] = v;
      lo[0] = std::fmin(lo[0], u), hi[0] = std::fmax(hi[0], u);
      lo[1] = std::fmin(lo[1], v), hi[1] = std::fmax(hi[1], v);
      any = true;
    }
  }
  if (!any) return 0;
  *width = 1.1 * (hi[0] - lo[0]);
  *height = 1.1 * (hi[1] - lo[1]);
  const double mu = (lo[0] + hi[0]) / 2, mv = (lo[1] + hi[1]) / 2;
  // The shift lies in the root plane, so the centre keeps its distance along the normal.
  for (int i = 0; i < 3; ++i) centre[i] += mu * x[i] + mv * y[i];
  return 0;
}

}  // extern "C"
