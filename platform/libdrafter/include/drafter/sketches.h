#pragma once
// Sketches: entities of type 134 in a part, each with its placement (a
// 3x3 orientation whose rows are the sketch's X, Y and normal, and an
// origin), its members, its constraint system and the feature record that
// made it. A sketch remembers how it is attached: the placement plane or
// face, the orientation reference, whether that gives the horizontal or
// vertical axis, and the two reversals. One sketch at a time is active.

#include "document/rm.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

namespace Vorn {

class FEATURE_RECORD;
class CM_reference;
class PART_part;

extern int SKETCH_new_sketchClassId;

class SKETCH_new_sketch : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SKETCH_new_sketch"; }
  static OM::AttributeId nameAttId, matrixAttId, originAttId, refDirAttId, membersAttId, placementAttId,
      referenceAttId, slaveDopAttId, csAttId, horizontalAttId, flipAttId, associativeOriginAttId,
      datumsInternalAttId, onPathAttId, positionedAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SKETCH_new_sketch); }
  ~SKETCH_new_sketch() override;  // ends the sketch's system

  void SetAssociativeOrigin(bool value);
  bool IsAssociativeOrigin() const { return associativeOrigin; }

  double matrix[9];
  double origin[3];
  double refDir[3];    // the reference direction at the last attachment
  OM::ValueVla* name;  // the sketch's name
  OM::TagVla* members;
  tag_t placement;  // plane, datum plane or face the sketch lies on
  tag_t reference;  // orientation reference (axis, edge, face, datum)
  tag_t slaveDop;   // datum-on-path feature record of a sketch on a path
  tag_t cs;         // constraint system (never saved: made again on demand)
  logical horizontal;
  logical flip;
  logical associativeOrigin;
  logical datumsInternal;
  logical onPath;
  logical positioned;

 protected:
  SKETCH_new_sketch(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

class SKETCH_new_sketchFactory {
 public:
  // A new sketch in the part (0: the work part) with the name and
  // orientation; null when the matrix is not orthonormal or the part is none.
  static SKETCH_new_sketch* Sketch(tag_t part, const UString& name, const double matrix[9]);
};

namespace Sketch {

// The sketcher's listener of feature changes: active while a sketch is
// active, unless a builder suspended it.
class FeatureListener {
 public:
  static FeatureListener* GetListener();
  bool IsActive() const;
  void Suspend();
  void Resume();

 private:
  int suspended_ = 0;
};

// Direction of an orientation reference as the sketcher reads it: an edge
// or datum axis along its line, a datum plane or planar face its normal.
// False when the reference gives none.
bool CalculateOrientationReferenceDirection(tag_t reference, double direction[3]);

}  // namespace Sketch
}  // namespace Vorn

extern "C" {

enum SKETCH_entity_e { SKETCH_entity_type = 134 };

enum SKETCH_error_e {
  SKET_ERR_no_sketch = 1720006,        // the tag is no live sketch
  SKET_ERR_parallel_ref = 1720022,     // the reference runs along the placement normal
  SKET_ERR_bad_name = 1720030,         // the name is empty, too long or has other than letters, digits, _
  SKET_ERR_name_in_use = 1720031,      // another sketch of the part has the name
  SKET_ERR_not_planar = 1720032,       // the placement object is not flat
  SKET_ERR_bad_matrix = 1720033,       // the placement's rows are not orthonormal
  SKET_ERR_no_feature = 1720034,       // the sketch has no feature yet (or already one)
  SKET_ERR_no_direction = 1720035,     // the reference object has no direction
};

// Makes the sketch's feature at the placement; the attachment (placement
// object, horizontal or vertical reference, reversed normal) is what the
// feature core holds for the sketch being made. Codes
// in *code: 0; SKET_ERR_no_sketch; SKET_ERR_bad_matrix; SKET_ERR_no_feature
// when it already has one.
void ui_create_sketch(tag_t sketch, const double matrix[9], const double origin[3], int* code);

logical SKET_is_sketch(tag_t tag);
// The active sketch (0: none); activating 0 ends the active one.
tag_t SKET_ask_active_sketch(void);
int SKET_activate_sketch(tag_t sketch);

// Membership and the sketch's constraint system.
tag_t SKET_ask_cs_of_sketch(tag_t sketch);
tag_t SKET_ask_sketch_of_cs(tag_t cs);
tag_t SKET_ask_sketch_of_member(tag_t entity);
int SKET_ask_members(tag_t sketch, int* count, tag_t** members);  // caller frees
// Adds the point or curve to the sketch and its system, fixed in place
// when fix is true. Codes: 0; SKET_ERR_no_sketch; the system's code.
int SKET_add_and_fully_fix_geom(tag_t sketch, tag_t geom, logical fix);
// Removes a member from the sketch and its system (the entity stays).
int SKET_remove_member(tag_t sketch, tag_t geom);

// Name rules: letters, digits and _, upper case, at most 30 characters, not
// starting with a digit, unique among the part's sketches. *valid gets the
// name as it would be stored (upper case, trimmed).
int SKET__validate_name(const char* name, Vorn::UString* valid);
const char* SKET_ask_name(tag_t sketch);  // null for no sketch

// The work coordinate system: origin and unit axes.
void SKET_ask_wcs_values(double origin[3], double x[3], double y[3], double z[3]);
// The direction of a placement or reference object (datum plane or planar
// face: normal; datum axis or straight edge: along it; plane: normal).
// reversed flips it. False when the object has none.
logical SKET_ask_object_direction(tag_t object, double direction[3], logical reversed);
// The prototype of an occurrence; a part has no occurrences here, so the object itself.
tag_t SKET_ask_prototype(tag_t object);

// Defaults of a new sketch: the first datum plane of the part through the
// point with the normal; the first datum axis through the point along the
// direction that lies in the plane (same_feature: only those of the
// plane's feature). 0 when none.
tag_t SKET_ask_default_dplane(tag_t part, const double point[3], const double normal[3]);
tag_t SKET_ask_default_daxis(tag_t part, tag_t plane, const double point[3], const double direction[3],
                             logical same_feature);

// Sketches on a path and their datum on path.
logical SKET_is_sop(tag_t sketch);
void SKET_ask_slave_dop(tag_t sketch, Vorn::FEATURE_RECORD** dop, void* reserved);
int SKET_set_slave_dop(tag_t sketch, Vorn::FEATURE_RECORD* dop);
// A sketch on the placement of an older sketch-on-path builder (by its tag).
// The sketcher reads no such builder yet: *sketch 0 and SKET_ERR_no_sketch.
int JAUTL_SKETCH_create_sketch_on_path(tag_t builder, tag_t* sketch);

// Positioning dimensions: none are made here, the flag says whether a
// sketch was positioned.
int sket_is_rpoed(tag_t sketch);
logical SKET_ask_are_datums_internal(tag_t sketch);
int SKET_make_datums_internal(tag_t sketch);
// The features of the placement and of the horizontal reference (null when none).
void SKET_get_placement_face_and_href(tag_t sketch, Vorn::FEATURE_RECORD** placement,
                                      Vorn::FEATURE_RECORD** href);

// Re-attaches the sketch: new placement, reference, orientation, flips and
// origin; the matrix is worked out as at creation. Codes: 0;
// SKET_ERR_no_sketch; SKET_ERR_not_planar; SKET_ERR_no_direction;
// SKET_ERR_parallel_ref.
int SKET_reattach(tag_t sketch, tag_t placement, tag_t reference, int orientation, logical flip_reference,
                  logical keep_normal, const double origin[3]);

// The system of the sketch as the sketch's coordinate system, and making it
// the current one (mode 1).
tag_t ES_read_sketch_csys(tag_t sketch);
void estc24(tag_t cs, int mode);
// The system's tolerances from the part's units.
void SKUTIL_init_sketch_preferences(tag_t sketch);

}

namespace Vorn {
// "SKETCH_000", "SKETCH_001", ...: the first name no sketch of the work part has.
UString JAUTL_SKETCH_ask_default_sketch_name(int reserved);
}

extern "C" {
// The first origin of a sketch on the face of the reference (mode 2): the
// mean of the face's vertices in part units; origin is left as it is for a
// face without vertices.
void get_init_origin(int mode, Vorn::CM_reference* fref, double origin[3]);
}

namespace Vorn {
namespace OM {
class Set;
}
namespace Sketch {
// Features that use a datum coordinate system feature or its components:
// the sketches placed on or oriented by them. Returns their count.
int GetChildFeatureTagOfDatum(FEATURE_RECORD* csys, int reserved1, int reserved2, OM::Set* children);
// The automatic dimensions of the sketch on the datums of the CSYS
// features; this sketcher makes none, so there is nothing to remove: 0.
int DeleteAutoDimsOnDatums(FEATURE_RECORD* sketch_feature, FEATURE_RECORD* first, FEATURE_RECORD* second);
}  // namespace Sketch
}  // namespace Vorn

extern "C" {
// The direction of the reference projected into the plane of normal z
// (unit). False when the reference has no direction or lies along z.
logical SKET_ask_projected_direction(tag_t reference, const double z[3], double direction[3]);
}

extern "C" {
// The tag of the face reference of the sketch's placement (the face or
// datum plane it lies on); 0 for a record that made no sketch.
tag_t RPO_ask_link_face_of_frec(Vorn::FEATURE_RECORD* sketch_feature, int reserved);
// The sketch changed: the part navigator shows the member, the sketch is
// evaluated again (its system solved and its members rewritten) and the
// sketch state knows of the change. Codes: 0; SKET_ERR_no_sketch.
void SKUTIL_refresh_partnav_for_sketch(tag_t sketch, int count, tag_t member);
int SKUTIL_update_sketch(tag_t sketch, int mode);
void SKSTATE_set_sketch_changed(void);
logical SKSTATE_ask_sketch_changed(void);  // read and cleared
}

extern "C" {
// The tag of the face or edge reference of the sketch's orientation
// reference; 0 for a record that made no sketch or a reference without one.
tag_t RPO_ask_orientation_ref_of_frec(Vorn::FEATURE_RECORD* sketch_feature);
}
