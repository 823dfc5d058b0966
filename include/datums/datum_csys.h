#pragma once
// Datum coordinate system features: a coordinate system entity and its
// seven components (origin point, XY, YZ and ZX datum planes, X, Y and Z
// datum axes), made, edited, queried and listed as a unit.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_part;
class EDGE_REFERENCE;
class FACE_REFERENCE;
class CMCP_closure;
class EXP_expression;
namespace OM {
class Set;
}
}  // namespace Vorn
class CMCP_parent_select_c;

enum DATUM_CSYS_error_e {
  DATUM_CSYS_ERR_no_csys = 670955,          // "Cannot create feature because there is no csys"
  DATUM_CSYS_ERR_bad_scale = 671408,        // "Cannot create feature for csys %d as scale is invalid"
  DATUM_CSYS_ERR_bad_proto = 670001,        // a prototype or xform definition of the wrong kind (severe)
  DATUM_CSYS_ERR_negative_index = 875010,   // "Index (%d) cannot be negative"
  DATUM_CSYS_ERR_index_too_large = 875011,  // "Index (%d) too large"
  DATUM_CSYS_WARN_no_xform = 670024,        // no xform, or a failed definition of an internal feature
  DATUM_CSYS_WARN_sketch_failed = 1720110,  // failed definition of a feature internal to a sketch
  DATUM_CSYS_WARN_failed = 674946,          // failed definition
  DATUM_CSYS_WARN_out_of_date = 671387,     // out-of-date system, asleep or out-of-date reference
  DATUM_CSYS_WARN_dumb_link = 674102,       // dumb link not yet acknowledged
  DATUM_CSYS_ERR_component_copy = 674471,   // a component cannot be copied (paste failure)
  DATUM_CSYS_ERR_csys_copy = 674387,        // the coordinate system cannot be copied (paste failure)
  DATUM_CSYS_ERR_copy_failed = 671254,      // the copy failed
};

extern "C" {

// --- queries -----------------------------------------------------------------

// The seven components in order: origin point, XY, YZ, ZX planes, X, Y, Z
// axes. The array is left alone for a null record or array, or a record of
// another kind (noted with checking on).
BRENFOLD_API void DATUM_CSYS__ask_feature_components(Vorn::FEATURE_RECORD* record, tag_t components[7]);
// The record's parameters are datum coordinate system parameters.
BRENFOLD_API bool DATUM_CSYS_is_csys_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_CSYS_is_linked(Vorn::FEATURE_RECORD* record);
// The datum coordinate system feature of the component's part that owns it
// (the first in history order); null when none.
BRENFOLD_API Vorn::FEATURE_RECORD* DATUM_CSYS_ask_feature_of_component(tag_t component);
BRENFOLD_API Vorn::EDGE_REFERENCE* DATUM_CSYS_ask_eref_of_daxis(tag_t axis);
BRENFOLD_API Vorn::FACE_REFERENCE* DATUM_CSYS_ask_fref_of_dplane(tag_t plane);
// Not linked, and every selectable parent keeps its value.
BRENFOLD_API bool DATUM_CSYS_is_fixed_csys_frec(Vorn::FEATURE_RECORD* record);
// 1 when the coordinate system may be moved; 0 for a linked one, none, or a
// record of another kind.
BRENFOLD_API int DATUM_CSYS_is_moveable(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_CSYS_is_pilo(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_CSYS_is_datum_csys_defined(Vorn::CM_part* part);
BRENFOLD_API bool DATUM_CSYS_is_datum_csys_defined_components(Vorn::CM_part* part);
// The displayed segment of an axis of a datum coordinate system: from its
// start along it for 0.9 times its display scale (times 25.4 in a
// millimetre work part).
BRENFOLD_API void DATUM_CSYS_ask_end_points_of_axis(tag_t axis, double start[3], double end[3]);

}  // extern "C"

extern "C" {

// --- creation, editing and information -------------------------------------

// Makes the coordinate system a feature (type "DATUM_CSYS") with or without
// its seven components; includes and applies it. Codes: 0 with *record set;
// the feature core's code of the include or apply. Raises 670955 and 671408
// from the component construction.
BRENFOLD_API int DATUM_CSYS_create_feature(tag_t csys, bool with_components, bool scaling_on, double scale,
                                           Vorn::FEATURE_RECORD** record);
// Builds (with components) and stores the components of the coordinate
// system on the record's parameters; raises 670955 for no system and 671408
// for a scale below -1e-10.
BRENFOLD_API void DATUM_CSYS__create_feature_components(tag_t csys, bool set_csys, bool with_components,
                                                        bool scaling_on, double scale, bool apply_display,
                                                        Vorn::FEATURE_RECORD* record);
// Creates (create true, writing the new tag) or moves component `index` of
// the xform: plane 0 XY, 1 YZ, 2 ZX; axis 0 X, 1 Y, 2 Z.
BRENFOLD_API void DATUM_CSYS__process_datum_plane(tag_t xform, tag_t* plane, int index, bool create);
BRENFOLD_API void DATUM_CSYS__process_datum_axis(tag_t xform, tag_t* axis, int index, bool create);
// Moves the origin point, or component `index`, to the xform; nothing for a
// zero tag.
BRENFOLD_API void DATUM_CSYS__edit_origin(tag_t xform, tag_t origin);
BRENFOLD_API void DATUM_CSYS__edit_datum_plane(tag_t xform, tag_t plane, int index);
BRENFOLD_API void DATUM_CSYS__edit_datum_axis(tag_t xform, tag_t axis, int index);
// A feature in the part of object whose coordinate system is the reference
// system moved by three distances along its axes and turned by three angles
// (degrees) about the moved X, Y and Z; each value becomes a system
// expression the feature lists (a refused one leaves that value 0). Null,
// with what was made deleted, when no coordinate system or feature results.
BRENFOLD_API Vorn::FEATURE_RECORD* DATUM_CSYS_create_linear_angular_feature(tag_t object, tag_t reference,
                                                                        const double distances[3],
                                                                        const double angles[3], bool with_components);
// A feature from a 3x3 matrix (rows X, Y, Z) and an origin (values 9 to
// 11), with its components. Codes: 0; the code of the failing creation
// (what was made is deleted).
BRENFOLD_API int DatumCsysCreateFrecFromMatrix(tag_t object, const double values[12], double xform_scale,
                                               double display_scale, Vorn::FEATURE_RECORD** record);
// Gives the feature another coordinate system definition and places the
// components again. Codes: 0.
BRENFOLD_API int DATUM_CSYS_edit_feature(tag_t csys, int flag, bool scaling_on, double scale,
                                         Vorn::FEATURE_RECORD* record);
// Defines the feature's coordinate system as the prototype moved by the
// offset xform; raises the severe 670001 for a prototype that is no
// coordinate system or a definition of another kind.
BRENFOLD_API void DATUM_CSYS_set_definition(Vorn::FEATURE_RECORD* record, tag_t prototype, tag_t offset_xform,
                                            bool delay_aware);
BRENFOLD_API double DATUM_CSYS_ask_display_scale_factor(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void DATUM_CSYS_set_display_scale_factor(Vorn::FEATURE_RECORD* record, double scale);
BRENFOLD_API void DATUM_CSYS_set_creation_display_defaults(void);
// The information listing of the feature that owns the component; 1.
BRENFOLD_API int DATUM_CSYS_output_info(tag_t component);

}  // extern "C"

extern "C" {

// --- feature methods ---------------------------------------------------------

// Registers the feature methods and attributes of datum coordinate systems.
BRENFOLD_API void DATUM_CSYS_init_method(void);

// The update: hides a suppressed feature's coordinate system; otherwise
// checks its references, re-places the components from the xform and sizes
// them. Problems are update warnings. Returns 0 with *body 0.
BRENFOLD_API int DATUM_CSYS__create_body(Vorn::FEATURE_RECORD* record, int mode, int* body);
// Update warnings of the coordinate system's feature: 670024 no xform,
// 671387 out of date (the system, or an asleep or out-of-date reference),
// 674946 failed definition (1720110 / 670024 on an owning sketch / feature).
BRENFOLD_API void DATUM_CSYS__check_references(tag_t csys);
// The warning on the feature, or on the feature that owns it.
BRENFOLD_API void DATUM_CSYS__log_update_warning(Vorn::FEATURE_RECORD* record, int code);
BRENFOLD_API void DATUM_CSYS__set_display_location(Vorn::FEATURE_RECORD* record, tag_t csys);
BRENFOLD_API void DATUM_CSYS__copy_linked_attributes(Vorn::FEATURE_RECORD* record);

// Copy: the components, the coordinate system and its xform are copied
// through the closure, then the parameters; components and references of the
// copy follow. Codes: 0; 671254 when a component or the coordinate system
// cannot be copied (a paste failure 674471 / 674387 is registered and what
// was made is deleted); the parameter copy's code.
BRENFOLD_API int DATUM_CSYS__copy(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure,
                                  Vorn::FEATURE_RECORD* copy);
// Codes: 0; the failing component copy's code, or 674471.
BRENFOLD_API int DATUM_CSYS__copy_components(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure,
                                             Vorn::FEATURE_RECORD* copy);
BRENFOLD_API bool DATUM_CSYS__can_copy_csys(Vorn::FEATURE_RECORD* record, tag_t csys);
BRENFOLD_API int DATUM_CSYS__derive(Vorn::FEATURE_RECORD* source, Vorn::FEATURE_RECORD* derived,
                                    Vorn::CMCP_closure* closure);
// A linked copy takes its source's placement moved by the motion (row
// vectors). Returns 0.
BRENFOLD_API int ExtractDatumCsysApplyMotion(Vorn::FEATURE_RECORD* source, Vorn::FEATURE_RECORD* target,
                                             const MTX4_s* motion);

// Motion by a placement (translation in the fourth column). Returns 0.
BRENFOLD_API int DATUM_CSYS__transform_geometry(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]);
// The placement as a packed transform (linear part row by row, translation,
// scale).
BRENFOLD_API void DATUM_CSYS__mtx4_to_transform(const double matrix[16], double transform[16]);
BRENFOLD_API int DATUM_CSYS__ask_parents(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents);
BRENFOLD_API int DATUM_CSYS__ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
BRENFOLD_API int DATUM_CSYS__ask_rm_children(Vorn::FEATURE_RECORD* record, Vorn::OM::Set** children);
BRENFOLD_API int DATUM_CSYS__process_delete_links(Vorn::FEATURE_RECORD* record, bool deleting,
                                                  Vorn::OM::Set* deleted);
BRENFOLD_API int DATUM_CSYS__delete(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int DATUM_CSYS__highlight(Vorn::FEATURE_RECORD* record, bool on);
// Rebuilds a lost coordinate system from the origin and the X and Y axes.
BRENFOLD_API int DATUM_CSYS__fix_corruption(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int DATUM_CSYS__ask_exps(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names,
                                      int* count);
// The xform's origin, or (0, 0, 0).
BRENFOLD_API int DATUM_CSYS__ask_point(Vorn::FEATURE_RECORD* record, double point[3]);
// The xform's X and Y directions (six values) with count 2; otherwise
// (1, 0, 0), (0, 1, 0) with count 0.
BRENFOLD_API int DATUM_CSYS__ask_direction(Vorn::FEATURE_RECORD* record, double directions[6], int* count);
// Caller-owned "LINKED_DATUM_CSYS" or "DATUM_CSYS".
BRENFOLD_API int DATUM_CSYS__ask_name(Vorn::FEATURE_RECORD* record, char** name);
// Brings a feature saved by an older version up to date. Returns 0.
BRENFOLD_API int DATUM_CSYS__part_convert(Vorn::FEATURE_RECORD* record, int version);
// The feature's listing: definition, scale and components. Returns 0.
BRENFOLD_API int DATUM_CSYS__inquire(Vorn::FEATURE_RECORD* record);

}  // extern "C"
