#pragma once
// Box helpers and entity queries shared by the datum sizing units.

#include <cmath>

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_units.h"
#include "foundry/om.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "shapes/dplane.h"

struct CONSTR_MNGMT_data_t;

namespace Vorn {
class FEATURE_RECORD;
class DATUM_PARMS;
class FACE_REFERENCE;
}

namespace Vorn::DatumSizing {

constexpr double kLengthTol = 1e-10;
constexpr double kSquaredTol = 1e-20;

// Box of six doubles grown to hold the point.
inline void box_add(double box[6], const double p[3]) {
  for (int i = 0; i < 3; ++i) {
    box[i] = std::fmin(box[i], p[i]);
    box[i + 3] = std::fmax(box[i + 3], p[i]);
  }
}
// Box grown to hold another box.
inline void box_merge(double box[6], const double other[6]) {
  box_add(box, other);
  box_add(box, other + 3);
}
inline double box_diagonal(const double box[6]) { return Vorn::Math::distance(box + 3, box); }
// The eight corners of a box.
inline void box_corner(const double box[6], int k, double p[3]) {
  p[0] = box[(k & 1) ? 3 : 0];
  p[1] = box[(k & 2) ? 4 : 1];
  p[2] = box[(k & 4) ? 5 : 2];
}

// The four display corners of a datum plane.
inline void read_plane_corners(tag_t plane, double c[12]) { DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9); }

// Kernel box of an entity in the part units given; a failure leaves the box
// as the kernel returned it and sizing goes on.
void kernel_box_in_part_units(int entity, const datum_units::PartUnits& units, double box[6]);

// The model entity a constraint geometry stands for: a reference's bound
// entity (a datum reference's datum), other tags as they are.
tag_t constraint_entity(tag_t tag);

// The feature record a datum entity was made for, or null when its owner is
// a part or anything else.
OM_object_t* feature_of_datum_entity(tag_t entity);

// Class tests by identifier; false for a null object or an unregistered class.
inline bool is_a(const OM_object_t* object, int class_id) {
  return object != nullptr && class_id != 0 && OM_is_subclass(OM_ask_object_class(object), class_id);
}
using datum_class::is_exactly;
inline bool is_a(const OM_object_t* object, const char* class_name) {
  return is_a(object, OM_ask_class_id_of_name(class_name));
}
inline bool tag_is_a(tag_t tag, const char* class_name) { return is_a(TAG_ask_pointer_of_tag(tag), class_name); }

// Substring test on the feature's type string; false without a feature.
bool type_contains(Vorn::FEATURE_RECORD* feature, const char* word);
// Average of the axis points and plane points of the feature's datum parents
// (axes first); false when it has none.
bool average_of_datum_parents(Vorn::FEATURE_RECORD* feature, double average[3]);
// Rectangle of a box in a plane frame, the exported get_plane_size with the
// feature that selects centring over its parents (mode 1) and the square of a
// coordinate system's planes. The frame's rows come back unit.
void plane_size(int body, double* box, int mode, Vorn::Math::Orientation* frame, double* origin, double margin,
                Vorn::FEATURE_RECORD* feature, bool millimetres, double* corners);

// PLANE__ask_default_size_2 on the record's frame (width, height, the centre
// in: the plane's point, out: where the bodies project), asked again only
// when the work part, its bodies, the kernel or the frame's X and Y rows
// changed since a kept answer; else that answer, its centre moved with the
// point. Codes as the query's.
int default_plane_size(const CONSTR_MNGMT_data_t& frame, double* width, double* height, double centre[3]);

// Display corners of the datum parameters' plane: the default size over the
// part's bodies on the record's stored frame (root point, direction, root
// matrix), centred where the bodies project, along the first two matrix
// rows; nothing when either side is not above 1e-10.
void dplane_resize_to_default_size(Vorn::DATUM_PARMS* parms, const CONSTR_MNGMT_data_t& frame);
// The same on the plane entity's own point, direction and matrix; nothing
// when the parameters' record has no plane entity.
void dplane_resize_in_place(Vorn::DATUM_PARMS* parms);

// Ends and unit direction of the linear geometry of a constraint geometry
// (CONSTR_MNGMT__get_linear_geometry as arrays); the error code, the
// outputs untouched on an error.
int linear_geometry(tag_t geometry, double start[3], double end[3], double direction[3]);

// Kernel face of a face reference (on its top target, else its own) or of a
// solid face entity; false when there is none.
bool kernel_face_of(tag_t tag, int* face);
bool kernel_face_of(Vorn::FACE_REFERENCE* fref, int* face);

// Axis of a cylindrical, conical or toroidal kernel face, in the part units given: p1
// and p2 the feet on the axis of the face's extreme points along +axis and
// -axis, direction = unit(p2 - p1), kind the surface class (500 unknown).
// Returns 0, 670077 without a face or surface, 670306 for another surface.
int revolved_face_axis(const datum_units::PartUnits& units, int face, double p1[3], double p2[3], double direction[3],
                       int* kind);

}  // namespace Vorn::DatumSizing
