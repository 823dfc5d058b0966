#pragma once
// Axis lines of faces: a smart line along the axis of a cylindrical,
// conical, toroidal or revolved face over the stretch of the axis the face
// spans. It follows the face when the face changes. Its evaluation fails
// with SHAPES_ERR_no_surface when the face has no live kernel face (its body
// is gone) and with RM_ERR_bad_type when the face has no axis; the update then
// keeps the line's ends and its code.

#include "foundry/om.h"

namespace Vorn {

extern int LineFaceAxisParmsClassId;

class LineFaceAxisParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::LineFaceAxisParms"; }
  static OM::AttributeId faceAttId;
  tag_t face;  // a face reference or a solid face entity

  // The face the axis follows from now on (logged); the next update of the
  // line reads it.
  void SetFace(tag_t entity);

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(LineFaceAxisParms); }

 protected:
  LineFaceAxisParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// The axis line of the face in the part of owner (0: the work part); 0 when
// the face is none or has no axis (a plane, a sphere, a free-form face).
tag_t LINE_create_face_axis(tag_t owner, int update_option, tag_t face);
// The same line: the axis over the stretch the face spans, not extended
// beyond it.
tag_t LINE_create_face_axis_no_extension(tag_t owner, int update_option, tag_t face);
// A line whose definition is a face axis.
logical LINE_is_axis_line(tag_t line);
// The face of an axis line, 0 for any other tag.
tag_t LINE_ask_face_axis(tag_t line);
// The face of an axis line and the 4x4 transform (row-major, translation in
// the fourth column) from the face's prototype; without occurrences the face
// is its own prototype and the transform the identity. face 0 for a line
// that is no axis line.
void LINE_ask_prototype_face_axis(tag_t line, tag_t* face, double transform[16]);

}  // extern "C"
