#pragma once
// Plane objects (entity type 46): an origin, a unit normal and an orthonormal
// frame of rows X, Y, Z (Z the normal), without display corners; and the
// sizing service of datum planes.

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/entity.h"

// The constraint record of the datum library; its layout is asserted by both
// libraries (4656 bytes).
struct CONSTR_MNGMT_data_t;

namespace Vorn {

extern int PLANEClassId;

// An entity record (type 46, subtype 0) of the work part.
class PLANE : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PLANE"; }
  static OM::AttributeId ownerAttId, updateOptionAttId, pointAttId, directionAttId, matrixAttId, recordAttId,
      reversedAttId;

  tag_t owner;
  int updateOption;
  double point[3];
  double direction[3];
  double matrix[9];
  // The constraints the plane stands for, as the datum library reads them.
  unsigned char record[4656];
  logical reversed;

  // Dialogs watch a plane: any change through the plane services while
  // watching marks it modified.
  void WatchModifications(bool on);
  bool WasModified() const { return modified_; }
  void NoteModified() {
    if (watching_) modified_ = true;
  }

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(PLANE); }

 protected:
  PLANE(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}

 private:
  bool watching_ = false;
  bool modified_ = false;
};

// Definitions of smart plane objects. A smart plane stands on a frame
// (origin, rows X, Y, Z) moved along Z by the value of its offset expression,
// to the other side when the offset is flipped; the update moves it when the
// expression changes. PLANE_CONSTR_parms stands for the constraint record the
// plane holds (its frame the record's stored frame, PLANE__set_data) and
// PLANE_CAE_parms for a plane of an analysis model; both carry a method type
// of their own.
extern int PLANE_parmsClassId, PLANE_CONSTR_parmsClassId, PLANE_CAE_parmsClassId;

class PLANE_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PLANE_parms"; }
  static OM::AttributeId offsetAttId, offsetFlipAttId, originAttId, matrixAttId;
  tag_t offset = 0;  // expression, 0 none
  logical offsetFlip = 0;
  double origin[3] = {0, 0, 0};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  tag_t GetOffset() const { return offset; }
  bool GetOffsetFlip() const { return offsetFlip != 0; }
  // Logged writes; the plane follows at the next update.
  void SetOffset(tag_t expression);
  void SetOffsetFlip(bool flip);

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(PLANE_parms); }

 protected:
  PLANE_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class PLANE_CONSTR_parms : public PLANE_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PLANE_CONSTR_parms"; }
  static OM::AttributeId methodTypeAttId;
  int methodType = 0;
  int GetMethodType() const { return methodType; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(PLANE_CONSTR_parms); }

 protected:
  PLANE_CONSTR_parms(int memoryType, void* context) : PLANE_parms(memoryType, context) {}
};

class PLANE_CAE_parms : public PLANE_parms {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PLANE_CAE_parms"; }
  static OM::AttributeId methodTypeAttId;
  int methodType = 0;
  int GetMethodType() const { return methodType; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(PLANE_CAE_parms); }

 protected:
  PLANE_CAE_parms(int memoryType, void* context) : PLANE_parms(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New smart plane object in the part of owner (0: the work part) with a
// definition of parms_class (PLANE_parms or one of its two subclasses)
// standing on origin and matrix, with the method type (ignored by
// PLANE_parms), the offset expression (0: none) and its flip. 0, making
// nothing, for another class, a frame that is not finite and orthonormal
// (within 1e-7), or an offset that is no expression.
tag_t PLANE_create_smart(tag_t owner, int update_option, int parms_class, const double origin[3],
                         const double matrix[9], int method_type, tag_t offset, logical flip);
// The definition of a smart plane object; null for a plain plane or another tag.
Vorn::PLANE_parms* PLANE_ask_parms(tag_t plane);

// New plane object in the work part through origin with the frame's rows; 0,
// making nothing, without a work part, for null arrays, values that are not finite or a frame that is not
// orthonormal (within 1e-7).
tag_t PLANE_create_doubles(tag_t owner, int update_option, const double origin[3], const double matrix[9]);
logical PLANE_is_plane(tag_t tag);

// Codes: 0; SHAPES_ERR_not_plane, SHAPES_ERR_null_argument (outputs untouched).
int PLANE_ask_point(tag_t plane, double point[3]);
int PLANE_ask_direction(tag_t plane, double direction[3]);
int PLANE_ask_matrix(tag_t plane, double matrix[9]);

// The plane's constraint record (a plane made from values holds none: counts
// 0, its frame as the stored frame, within_modeling true). A smart plane
// answers the frame it stands on as the stored frame when it holds no record,
// and its definition's offset (expression, text, value, flip) in the
// record's offset. Codes: 0; SHAPES_ERR_not_plane, SHAPES_ERR_null_argument.
int PLANE__ask_data(tag_t plane, CONSTR_MNGMT_data_t* data);
// Replaces the record and moves the plane to its stored frame (root point,
// root matrix); a smart plane standing for its record (PLANE_CONSTR_parms)
// takes that frame and the record's method type into its definition and is
// evaluated again, its offset applied. Codes as above, and
// SHAPES_ERR_not_orthonormal for a frame that is not orthonormal (nothing
// changed).
int PLANE__set_data(tag_t plane, const CONSTR_MNGMT_data_t* data);
// Moves the plane (logged). Codes: 0; SHAPES_ERR_not_plane; SHAPES_ERR_not_orthonormal.
int PLANE_set_frame(tag_t plane, const double origin[3], const double matrix[9]);
// Default width and height of a datum plane on the record's stored frame:
// the part's bodies seen along the normal, 1.1 times their extent along the
// frame's X and Y, centred on R (in: the plane's point; out: the centre of
// the bodies' extent projected into the plane). Both 0 without bodies.
// Codes: 0; SHAPES_ERR_null_argument.
int PLANE__ask_default_size_2(const CONSTR_MNGMT_data_t* data, double* width, double* height, double centre[3]);
// Reversal flag of a plane object, kept as set.
logical PLANE_ask_reversed(tag_t plane);
int PLANE_set_reversed(tag_t plane, logical reversed);

// Default display size of a datum plane: the side lengths of its current
// rectangle, width |c1 - c0| along X and height |c3 - c0| along Y; both 0
// while the plane has no display size yet. Codes: 0; SHAPES_ERR_not_dplane,
// SHAPES_ERR_null_argument (outputs untouched).
int PLANE_ask_default_size(tag_t plane, double* width, double* height);
}
