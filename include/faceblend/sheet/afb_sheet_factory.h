#pragma once
// The first step of the blend: the kernel's rolling-ball blend between the
// left and right wall faces as a sheet of its own, wrapped with its tracking
// data and self-intersecting faces. The factory is an option node over six
// child nodes; whatever a setter gives stays the caller's.

#include <vector>

#include "brenfold_export.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "vxengine/vx_face_blend.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API AfbFaceBlendSheetFactory : public UpdateGraphNode {
 public:
  AfbFaceBlendSheetFactory();
  ~AfbFaceBlendSheetFactory() override;
  AfbFaceBlendSheetFactory(const AfbFaceBlendSheetFactory&) = delete;
  AfbFaceBlendSheetFactory& operator=(const AfbFaceBlendSheetFactory&) = delete;

  void SetWalls(AfbWalls* walls);
  void SetSectionOrientation(AfbSectionOrientation* orientation);
  void SetTangentLine(AfbTangentLine* tangentLine);
  void SetTrimAndSewOptions(AfbTrimAndSewOptions* trimAndSew);
  void SetCrossSection(AfbCrossSection* crossSection);
  void SetTolerance(AfbTolerance* tolerance);
  AfbWalls* GetWalls() const { return m_walls.node; }
  AfbSectionOrientation* GetSectionOrientation() const { return m_orientation.node; }
  AfbTangentLine* GetTangentLine() const { return m_tangentLine.node; }
  AfbTrimAndSewOptions* GetTrimAndSewOptions() const { return m_trimAndSew.node; }
  AfbCrossSection* GetCrossSection() const { return m_crossSection.node; }
  AfbTolerance* GetTolerance() const { return m_tolerance.node; }

  // A new sheet (the caller's), or null with a non-zero code in *error. The
  // kernel is as it was unless a sheet comes back. An out-of-range trim or
  // orientation option raises an internal failure before the kernel is
  // called.
  IAfbBlendSheet* Create(int* error);

  // The folder the kernel debug log of the debug flag goes to: made once,
  // private to this user.
  static const char* DebugLogFolder();

 protected:
  bool IsAnyChildChanged() const override;

 private:
  template <class Node>
  struct Child {
    bool owned = true;
    Node* node = nullptr;
    void Set(Node* given) {
      if (owned) delete node;
      node = given;
      owned = false;
    }
    ~Child() {
      if (owned) delete node;
    }
  };

  int LoadVXBlendOptions(VX_blend_rib_control_s* ribControl, VX_FACE_make_blend_o_s* options) const;
  int SetVXBlendParameterAndSize(VX_FACE_make_blend_o_s* options) const;
  void ProcessVXFaultData(VX_fxf_error_s* fault, int* code, double* value, std::vector<int>& faces) const;
  void ReorderWallFaces(int nLeft, int* left, int nRight, int* right) const;
  void ReorderFaceSet(VX_range_end_s* end, int count, int* faces) const;

  Child<AfbWalls> m_walls;
  Child<AfbSectionOrientation> m_orientation;
  Child<AfbTangentLine> m_tangentLine;
  Child<AfbTrimAndSewOptions> m_trimAndSew;
  Child<AfbCrossSection> m_crossSection;
  Child<AfbTolerance> m_tolerance;

  friend struct AfbFaceBlendSheetFactoryProbe;
};

}  // namespace ModlMath
}  // namespace Vorn
