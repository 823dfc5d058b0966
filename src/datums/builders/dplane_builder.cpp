// The datum plane builder: typed set operations that fill the creation data,
// the preview datum plane, the typed commit, and editing of a feature.

#include <cmath>
#include <cstring>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_entity_update.h"
#include "datums/datum_fixed.h"
#include "datums/datum_sizing.h"
#include "datums/builders/builder_internal.h"
#include "datums/builders/builder_snapshots.h"
#include "datums/common/datum_class_test.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "numerics/mtx3.h"
#include "numerics/wcs.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DPLANE_BUILDER.h"

namespace {

using Data = DATUM_CONSTRAINT_ui_data_s;

// Null is an expected answer here. The set operations return without effect on it, and
// commit_feature answers it with DATUM_BUILDER_ERR_committed.
Data* data_of(Vorn::DATUM_BUILDER* b) { return Vorn::datum_builder_data(b); }

using datum_builders::slot_as;
using datum_builders::to_absolute;

}  // namespace

namespace datum_builders {

// Maps a WCS point or direction to absolute coordinates and then applies the context adjustment.
// The flag matters because a direction must not pick up the WCS origin: with an unrotated WCS at
// (10,0,0), the point (0,0,0) maps to (10,0,0), while the direction (0,0,1) stays (0,0,1) before
// the adjustment.
void to_absolute(const double w[3], bool point, double out[3]) {
  if (point) {
    mappwa(w, out);
    // The adjustment works in place, with out as both source and result, so the mapping has to
    // come first.
    CONTEXT_adjust_point(3, out, 4, out);
  } else {
    mapvwa(w, out);
    CONTEXT_adjust_direction(3, out, 4, out);
  }
}

// Resets one slot to a bare constraint on a geometry. Value, attribute and Frenet option are
// cleared, so a caller that needs one of them sets it afterwards. Other members, such as cst_str,
// keep what they held.
void slot_as(CONSTR_MNGMT_cst_data_t& s, tag_t tag, int cls, int kind) {
  s.geom_tag = tag;
  s.geom_type = cls;
  s.cst_type = kind;
  s.cst_attribute = 0;
  s.frenet_parm_type = 0;
  s.cst_value = 0;
}

// Freezes the WCS frame as it is now, in absolute coordinates. commit_feature builds the three
// fixed planes from this record, so moving the WCS between the set call and the commit does not
// move them.
void record_wcs(DATUM_CONSTRAINT_ui_data_s* d) {
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, y[3] = {0, 1, 0}, x[3] = {1, 0, 0};
  to_absolute(o, true, d->wcs_origin);
  to_absolute(z, false, d->wcs_z_axis);
  to_absolute(y, false, d->wcs_y_axis);
  to_absolute(x, false, d->wcs_x_axis);
}

// Fills slot 0 with a coincident point and slot 1 with a direction under the given constraint
// kind. Without classify, num_geom and the geometry type of slot 1 stay as the caller left them.
void point_and_direction_slots(CONSTR_MNGMT_data_t& c, tag_t point, tag_t direction, int kind, bool classify) {
  c.num_csts = 0;
  c.mode = 1;
  c.flip = false;
  c.cst_data[0].geom_tag = point;
  c.cst_data[1].geom_tag = direction;
  if (classify) {
    c.num_geom = 2;
    // The rules run first because the lines below override their constraint types. What survives
    // from them in slot 1 is its geometry type, which is not written here.
    CONSTR_MNGMT_axis_ask_constraint(&c);
  }
  slot_as(c.cst_data[0], point, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  CONSTR_MNGMT_cst_data_t& s = c.cst_data[1];
  s.cst_type = kind;
  s.cst_attribute = 0;
  s.frenet_parm_type = 0;
  s.cst_value = 0;
}

// Packs the given geometries to the front and returns how many there are. For example, a null
// first choice and a face as second become the face in slot 0 with num_geom 1. With two null tags
// it returns 0 and leaves c untouched.
int place_choices(CONSTR_MNGMT_data_t& c, TypedChoice (&choices)[2]) {
  if (choices[0].geometry == NULL_TAG && choices[1].geometry == NULL_TAG) return 0;
  if (choices[0].geometry == NULL_TAG) {
    // The whole choice moves, not just its tag, so type, attribute, value and text stay with their
    // geometry when store_choices reads them.
    choices[0] = choices[1];
    choices[1].geometry = NULL_TAG;
  }
  c.num_geom = choices[1].geometry != NULL_TAG ? 2 : 1;
  c.cst_data[0].geom_tag = choices[0].geometry;
  c.cst_data[1].geom_tag = choices[1].geometry;
  return c.num_geom;
}

// Writes the user's choices over what the constraint rules put into the slots, so it belongs after
// CONSTR_MNGMT_plane_ask_constraint. It relies on num_geom and the choice order left by
// place_choices.
void store_choices(CONSTR_MNGMT_data_t& c, const TypedChoice (&choices)[2]) {
  for (int i = 0; i < c.num_geom && i < 2; ++i) {
    CONSTR_MNGMT_cst_data_t& s = c.cst_data[i];
    s.cst_value = choices[i].value;
    datum_builder_copy_text(s.cst_str, choices[i].text);
    // Choice types count from one and slot types from zero: choice type 1 is stored as 0, choice
    // type 3 as 2.
    s.cst_type = choices[i].type - 1;
    s.cst_attribute = choices[i].attribute;
  }
}

}  // namespace datum_builders

namespace Vorn {

// Gives a new builder its creation data block. The block lives until commit_feature frees it.
void DPLANE_BUILDER::init_object(CM_part* part) {
  DATUM_BUILDER::init_object(part, nullptr);
  CONSTR_MNGMT_init_wb_solver();
  auto* data = static_cast<Data*>(SM_alloc_persistent(sizeof(Data)));
  // The initializer below covers only constraint_data. Zeroing the whole block first gives the
  // other members, such as creation_method and fixed_type, a defined start.
  std::memset(data, 0, sizeof *data);
  CONSTR_MNGMT_init_data(&data->constraint_data);
  data->constraint_data.mode = 1;
  OM__log(this);
  datum_cre_data_structure = data;
}

char* DPLANE_BUILDER::ask_journal_class_name() { return SM_string_copy("DatumPlaneBuilder"); }

// The direction is held perpendicular to the plane and the point coincident with it.
// Classification is asked for, so the geometry type of the direction comes from the axis rules.
void DPLANE_BUILDER::set_point_and_direction(tag_t point, tag_t direction) {
  Data* d = data_of(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  datum_builders::point_and_direction_slots(c, point, direction, CONSTR_MNGMT_CONSTR_PERPENDICULAR, true);
  d->creation_method = 1;
  c.method_type = 22;
}

// Slot 0 always carries the curve with its Frenet constraint. Slot 1 depends on alternateSolution:
// the value 7 uses direction and ignores secondGeometry; another value uses secondGeometry if
// there is one.
void DPLANE_BUILDER::set_point_on_curve(double arcLength, const char* constraint, int alternateSolution, int option,
                                        tag_t curve, tag_t secondGeometry, tag_t direction) {
  Data* d = data_of(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  CONSTR_MNGMT_cst_data_t& s = c.cst_data[0];
  s.geom_tag = curve;
  s.geom_type = CONSTR_MNGMT_GEOM_CURVE;
  s.cst_type = CONSTR_MNGMT_CONSTR_FRENET;
  s.cst_value = arcLength;
  s.frenet_parm_type = option;
  datum_builder_copy_text(s.cst_str, constraint);
  // Stored one higher than passed, so 0 becomes 1 and 7 becomes 8, the same attribute that slot 1
  // receives in the branch for 7.
  s.cst_attribute = alternateSolution + 1;
  c.mode = 1;
  c.flip = false;
  // Both counts drop to one before the branches, so a second slot left from an earlier call is not
  // counted unless this call fills it again.
  c.num_geom = c.num_csts = 1;
  d->creation_method = 3;
  c.method_type = 21;
  if (alternateSolution == 7) {
    c.num_geom = 2;
    slot_as(c.cst_data[1], direction, CONSTR_MNGMT_GEOM_DIRECTION, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
    c.cst_data[1].cst_attribute = 8;
  } else if (secondGeometry != NULL_TAG) {
    c.num_geom = 2;
    c.num_csts = 1;
    c.cst_data[1].geom_tag = secondGeometry;
    CONSTR_MNGMT_plane_ask_constraint(&c);
  }
}

// Makes three coincident point slots. The last argument is an index into kUses, whose entry tells
// point by point whether cst_attribute is set.
void DPLANE_BUILDER::set_three_points(tag_t point1, tag_t point2, tag_t point3, int useArcLength) {
  Data* d = data_of(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  // Which points take the alternate point: bit sets of the dialog's choices.
  static const int kUses[8] = {0, 1, 2, 4, 3, 5, 6, 7};
  // Index 4 gives 3, binary 011, so points 1 and 2 get attribute 1 and point 3 gets 0. Index 3
  // gives 4, which marks point 3 alone. An index outside 0 to 7 marks none.
  const int uses = useArcLength >= 0 && useArcLength < 8 ? kUses[useArcLength] : 0;
  const tag_t points[3] = {point1, point2, point3};
  for (int i = 0; i < 3; ++i) {
    slot_as(c.cst_data[i], points[i], CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    c.cst_data[i].cst_attribute = (uses >> i) & 1;
  }
  c.num_geom = c.num_csts = 3;
  c.flip = false;
}

// Defines the plane by one face and a distance. The axis rules run on the slot first, and the
// distance constraint, value and text are written over their result.
void DPLANE_BUILDER::set_face_and_offset(tag_t face, double offsetValue, const char* expression) {
  Data* d = data_of(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  c.num_geom = 1;
  c.cst_data[0].geom_tag = face;
  c.mode = 1;
  c.method_type = 19;
  c.flip = false;
  CONSTR_MNGMT_axis_ask_constraint(&c);
  // The face carries the offset: it is a distance constraint whatever the
  // axis rules made of it, or the value would be lost.
  c.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_DISTANCE;
  c.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
  c.num_csts = 1;
  c.cst_data[0].cst_value = offsetValue;
  datum_builder_copy_text(c.cst_data[0].cst_str, expression);
  d->creation_method = 0;
}

// Derives the frame straight from the WCS instead of from constraints. Creation method 4 makes
// preview_datum_plane skip the evaluation and use this frame as it stands.
void DPLANE_BUILDER::set_fixed_datum_plane(int type) {
  Data* d = data_of(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  d->fixed_type = type;
  d->creation_method = 4;
  if (type == 0) datum_builders::record_wcs(d);
  // n is the plane normal and y its in-plane Y axis, both in WCS terms. Type 2, for example, has
  // the normal along X and its Y axis along Z.
  double n[3] = {0, 0, 0}, y[3] = {0, 0, 0};
  if (type == 0 || type == 1) {
    n[2] = 1, y[1] = 1;
    c.method_type = 31;
  } else if (type == 2) {
    n[0] = 1, y[2] = 1;
    c.method_type = 29;
  } else if (type == 3) {
    n[1] = 1, y[2] = 1;
    c.method_type = 30;
  }
  const double o[3] = {0, 0, 0};
  double ya[3];
  to_absolute(o, true, c.root_point);
  to_absolute(n, false, c.direction);
  to_absolute(y, false, ya);
  // The matrix is built from the converted axes, not from the WCS ones, so it agrees with
  // c.direction.
  MTX3_init_y_z(ya, c.direction, c.root_matrix);
  std::memcpy(c.old_origin, c.root_point, sizeof c.root_point);
  std::memcpy(c.old_normal, c.direction, sizeof c.direction);
  std::memcpy(c.old_matrix, c.root_matrix, sizeof c.root_matrix);
}

// Sets one or two geometries with explicitly chosen constraints. The rules classify the geometries
// first, then the choices replace the constraint type, attribute, value and text.
void DPLANE_BUILDER::set_two_geoms_and_constraints(tag_t geometry1, int type1, int attribute1, double value1,
                                                   const char* text1, tag_t geometry2, int type2, int attribute2,
                                                   double value2, const char* text2) {
  Data* d = data_of(this);
  if (d == nullptr) return;
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  c.mode = 1;
  datum_builders::TypedChoice choices[2] = {{geometry1, type1, attribute1, value1, text1},
                                            {geometry2, type2, attribute2, value2, text2}};
  // With no geometry at all, the slots and the creation method keep their earlier contents.
  if (datum_builders::place_choices(c, choices) == 0) return;
  CONSTR_MNGMT_plane_ask_constraint(&c);
  datum_builders::store_choices(c, choices);
  d->creation_method = 0;
}

// Solves the constraints, then creates or moves one datum plane and resizes it. The plane is kept
// in datum_tag, and commit_feature turns that same entity into the feature's datum.
void DPLANE_BUILDER::preview_datum_plane(tag_t* datum) {
  Data* d = data_of(this);
  if (d == nullptr) {
    *datum = NULL_TAG;
    return;
  }
  CONSTR_MNGMT_data_t& c = d->constraint_data;
  if (d->creation_method != 4) {
    Vorn::Math::Point3 o;
    Vorn::Math::Vector3 n;
    MTX3_s m;
    int err = 0;
    tag_t kept[CONSTR_MNGMT_MAX_SLOTS];
    builder_snapshots::take_pending(c, kept);
    const int status = CONSTR_MNGMT_plane_evaluate(&c, &o, &n, &m, &err);
    builder_snapshots::restore(c, kept);
    // The frame is taken over only when both the status and the error code report success.
    // Otherwise the plane is shown at the last frame held in c.
    if (status == 1 && err == 0) {
      c.root_point[0] = o.x, c.root_point[1] = o.y, c.root_point[2] = o.z;
      c.direction[0] = n.x, c.direction[1] = n.y, c.direction[2] = n.z;
      std::memcpy(c.root_matrix, m.m, sizeof m.m);
    }
  }
  // Only the first preview creates a plane; later ones reuse it, so repeated previews do not pile
  // up entities.
  if (d->datum_tag == NULL_TAG) {
    d->datum_tag = DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, c.root_point, c.root_matrix);
    es0131(d->datum_tag);
  }
  tag_t plane = d->datum_tag;
  update_wb_datum_plane_data(&plane, c.root_point, c.direction, c.root_matrix);
  double corners[12];
  // The size is asked after the plane has its new frame. The twelve doubles are four corners of
  // three coordinates each, passed on as offsets 0, 3, 6 and 9.
  DATUM_CONSTR_get_constr_dplane_size(plane, &c, corners);
  DPLANE_set_end_points(plane, corners, corners + 3, corners + 6, corners + 9);
  ES_edit_att_display_location(plane, corners);
  ds1197a(plane);
  *datum = plane;
}

// Loads an existing feature into the builder: the constraints from its parameters, then the frame
// from its datum plane. With datum_tag set to that plane, a preview changes it rather than
// creating another.
int DPLANE_BUILDER::edit_feature(FEATURE_RECORD* record) {
  DATUM_BUILDER::init_object(nullptr, record);
  Data* d = data_of(this);
  if (d == nullptr) return 0;
  d->constraint_data.mode = 2;
  d->creation_method = 1;
  d->frec = record;
  auto* parms = datum_class::as_kind<DATUM_PARMS>(FREC_ask_parms(record));
  if (parms != nullptr) DATUM_CONSTR_get_constraint_data_ui(parms, &d->constraint_data);
  const tag_t entity = FREC_ask_body_eid_p(record);
  if (!DPLANE_is_dplane(entity)) return 0;
  d->datum_tag = entity;
  // The entity's frame is read after the stored constraints, so it replaces whatever frame they
  // brought along.
  DPLANE_ask_point(entity, d->constraint_data.root_point);
  DPLANE_ask_direction(entity, d->constraint_data.direction);
  DPLANE_ask_matrix(entity, d->constraint_data.root_matrix);
  return 0;
}

// Creates the feature from the constraints and the preview plane, then releases the creation data.
// A fixed plane of type 0 becomes three planes along the recorded WCS.
int DPLANE_BUILDER::commit_feature(FEATURE_RECORD** record) {
  *record = nullptr;
  Data* d = data_of(this);
  if (d == nullptr) return DATUM_BUILDER_ERR_committed;
  // The feature needs a datum entity, so a commit without an earlier preview makes one now.
  if (d->datum_tag == NULL_TAG) {
    tag_t datum = NULL_TAG;
    preview_datum_plane(&datum);
  }
  // The snapshots of the builder's record (a new feature: the dialog's own).
  builder_snapshots::drop_solid_edge_snapshots(d->constraint_data, get_frec());
  int error = 0;
  DATUM_CONSTR_plane_create_feature(&d->constraint_data, d->datum_tag, record, &error);
  if (error == 0 && d->creation_method == 4 && d->fixed_type == 0) {
    Vorn::Math::Orientation wcs;
    Vorn::Math::copy(d->wcs_x_axis, wcs.x());
    Vorn::Math::copy(d->wcs_y_axis, wcs.y());
    Vorn::Math::copy(d->wcs_z_axis, wcs.z());
    double m[9];
    wcs.store(m);
    tag_t datum = d->datum_tag;
    update_wb_datum_plane_data(&datum, d->wcs_origin, d->wcs_z_axis, m);
    display_datum_plane(&datum, true);
    // The YZ and ZX planes beside the XY plane, both fixed.
    const double yz[9] = {m[3], m[4], m[5], m[6], m[7], m[8], m[0], m[1], m[2]};
    // Rotating the three axes turns the frame. If m is the identity, yz has its normal along X,
    // and zx is 0,0,1, 1,0,0, 0,1,0: its X axis along Z, its Y axis along X and its normal along
    // Y.
    const double zx[9] = {m[6], m[7], m[8], m[0], m[1], m[2], m[3], m[4], m[5]};
    for (const double* frame : {yz, zx}) {
      FEATURE_RECORD* fixed = nullptr;
      error = ABS_DPLANE_create_frec(d->wcs_origin, frame, &fixed);
      if (error != 0) break;
      *record = fixed;
      datum = FREC_ask_body_eid_p(fixed);
      display_datum_plane(&datum, true);
    }
  }
  OM__log(this);
  SM_free(datum_cre_data_structure);
  // Cleared right after the free, so the member does not keep pointing at released memory.
  datum_cre_data_structure = nullptr;
  return error;
}

}  // namespace Vorn
