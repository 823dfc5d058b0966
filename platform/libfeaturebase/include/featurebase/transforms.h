#pragma once
// Transforms of relative datums and positionings, and rigid motions.
//
// Motions are 4x4 matrices stored by rows and applied to row vectors: a
// point p moves to [p, 1] M, so the translation is the fourth row.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int CM_matrixClassId;

// Owned matrix: X, Y, Z axes then the origin (12 doubles).
class CM_matrix : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::CM_matrix"; }
  static OM::AttributeId valuesAttId;
  double values[12];
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(CM_matrix); }

 protected:
  CM_matrix(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// New transform of the registered class "Vorn::TRANSFORM" (attributes
// "type", "parms", "matrix") with the kind code, its own copy of the
// parameter object and, when given, the matrix (12 doubles). The caller keeps
// the parameter object. *error: 0, FEATBASE_ERR_no_transform_class,
// FEATBASE_ERR_bad_argument (null output); then nothing is left behind.
void create_transform(int kind, OM_object_t* parms, const double* matrix, tag_t* transform, int* error);
// Deletes the transform with its parameters. *error: 0; FEATBASE_ERR_not_transform.
void delete_transform(tag_t transform, int* error);

// Create and edit functions of transforms (the transform as an object
// pointer): they set the transform's matrix from its parameter object.
// Null: the identity, unless a matrix is there already. Translation along an
// axis (parameters "axis" x3, "distance"): the unit axis times the distance.
// Rotation about an axis ("point" x3, "axis" x3, "angle" in degrees). Linked
// face: the parameters' face coordinate system ("face1_csys"), else the
// identity. *error: 0; FEATBASE_ERR_not_transform; FEATBASE_ERR_bad_argument
// for missing parameters or a zero axis (the matrix is then left alone).
void create_null_transform(void* transform, int* error);
void create_axis_tran_transform(void* transform, int* error);
void create_axis_rota_transform(void* transform, int* error);
void create_link_face_transform(void* transform, int* error);
void edit_null_transform(void* transform, int* error);
void edit_axis_tran_transform(void* transform, int* error);
void edit_axis_rota_transform(void* transform, int* error);
// Deletes the transform held in the slot with its parameters and clears the
// slot; an empty slot is left alone. *error: 0; FEATBASE_ERR_not_transform.
void delete_null_transform(void** transform, int* error);

// Rotation by angle (degrees, right-handed about axis) about the line
// through point. *error 0 or FEATBASE_ERR_bad_argument for a zero axis.
void get_axis_rota_motion(const double point[3], const double axis[3], double angle, double motion[16],
                          int* error);
// The same, answering the code.
int get_axis_rota_motion_2(const double point[3], const double axis[3], double angle, double motion[16]);
// Motion that takes the reference axis (point, direction) onto the
// destination axis by the smallest rotation. Codes: 0; FEATBASE_ERR_bad_argument.
int get_raxs_daxs_motion(const double ref_point[3], const double ref_dir[3], const double dest_point[3],
                         const double dest_dir[3], double motion[16]);
// Motion taking the frame (rows X, Y, Z) at origin to the other frame at its
// origin. Codes: 0; FEATBASE_ERR_not_orthonormal.
int get_rsys_dsys_motion(const double from_frame[9], const double from_origin[3], const double to_frame[9],
                         const double to_origin[3], double motion[16]);

}  // extern "C"
