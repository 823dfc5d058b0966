#pragma once
// Virtual curves of blend faces: smart lines that follow a blend face (a
// face entity or face reference whose kernel face is a blend, see
// vxengine/vx_blend.h): its centre line, half way round the blend between
// its spring edges, and the edge it replaced, where its two walls meet
// (GeomAPI_IntSS of the walls' surfaces, cut to the stretch the blend
// spans). Both run along the blend's axis; walls that meet in anything
// other than a straight line give no curve. The evaluation fails with
// SHAPES_ERR_no_surface when the face has no live kernel face and with
// RM_ERR_bad_type when it is no blend or its walls give no line; the update
// then keeps the line's ends and its code.

#include "foundry/om.h"

namespace Vorn {
namespace WireFrame {

extern int VirtualBlendCenterlineParmsClassId, VirtualBlendEdgeParmsClassId;

class VirtualBlendCenterlineParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::WireFrame::VirtualBlendCenterlineParms"; }
  static OM::AttributeId faceAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(VirtualBlendCenterlineParms); }

  // A new smart centre line of the blend face in the part of owner (0: the
  // work part); *curve 0 (and code RM_ERR_bad_type or SHAPES_ERR_no_surface)
  // when the face gives none. Codes: 0 or that code.
  static int CreateVirtualCenterlineCurve(tag_t owner, int update_option, tag_t face, double tolerance,
                                          tag_t* curve);
  // A blend whose cross-section is no circular arc; the blends recognised
  // here are all circular, so no face is one.
  static bool IsCharacterBlend(tag_t face);
  // The face the line follows from now on (logged).
  void SetFace(tag_t entity);

  tag_t face = 0;

 protected:
  VirtualBlendCenterlineParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

class VirtualBlendEdgeParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::WireFrame::VirtualBlendEdgeParms"; }
  static OM::AttributeId faceAttId;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(VirtualBlendEdgeParms); }

  // As VirtualBlendCenterlineParms::IsCharacterBlend.
  static bool IsCharacterBlend(tag_t face);
  // A blend that runs between other blends rather than between walls: one
  // of the faces across its spring edges is itself a blend.
  static bool IsCornerBlend(tag_t face);
  void SetFace(tag_t entity);

  tag_t face = 0;

 protected:
  VirtualBlendEdgeParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// A new smart line where the blend face's walls meet (the virtual sharp);
// as CreateVirtualCenterlineCurve otherwise.
int CreateVirtualBlendCurve(tag_t owner, int update_option, tag_t face, double tolerance, tag_t* curve);

}  // namespace WireFrame
}  // namespace Vorn
