#pragma once
// A quilt cut by a plane: the section curves of its faces chained into loops,
// each curve tracked by the face it lies on and the quilt edges at its ends.
// The intersector owns its loops and their kernel curves until the next cut.

#include <memory>
#include <vector>

#include "curvefab/composite.h"
#include "foundry/om.h"
#include "numerics/types.h"
#include "vxplus/loops.h"

namespace Vorn {
namespace VXPlus {
class Quilt;
}
namespace PGS {

extern int QuiltPlaneIntersectClassId;

class QuiltPlaneIntersect : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PGS::QuiltPlaneIntersect"; }

  void SetJoinFlag(bool join) { m_join = join; }
  bool GetJoinFlag() const { return m_join; }
  void SetDistTolerance(double tolerance) { m_distTol = tolerance; }  // kernel units
  double GetDistTolerance() const { return m_distTol; }
  void SetAngTolerance(double tolerance) { m_angTol = tolerance; }
  double GetAngTolerance() const { return m_angTol; }
  void SetOptimizationFlag(bool on) { m_optimize = on; }
  bool GetOptimizationFlag() const { return m_optimize; }

  // The loops of the quilt's faces with the plane (origin in part units).
  // Kernel failures are raised with the kernel's code; the loops are then
  // none.
  void IntersectPlane(const PLN3_s& plane);
  // Of the last cut: 0, 3680011 when it met no loop, 3680008 when it
  // failed (or none was made yet: the loops are not of any plane).
  int GetLastStatus() const { return m_status; }
  // One composite curve running along the loop (a member per curve, each
  // turned to run head to tail); the members go into pieces. The caller
  // deletes the pieces and the composite; raises 3680007 for an empty loop.
  csf::SmartCompositeCurve* CreateCompositeCurveForLoop(const VXPlus::Loop& loop,
                                                       std::vector<const csf::IParametricCurve*>& pieces) const;
  // The loops (caller frees the array with SM_free; the loops stay here).
  void GetLoops(int* count, VXPlus::Loop*** loops) const;
  int LoopCount() const { return static_cast<int>(m_loops.size()); }
  VXPlus::Loop* GetLoop(int i) const;
  VXPlus::LoopTrackingInfo* GetLoopTrackingInfo(int i) const;
  // Each loop of more than one curve gets (again) a joined companion: one
  // kernel curve list in which every curve runs head to tail.
  void JoinLoops();
  void QuiltChanged(VXPlus::Quilt* quilt) { m_quilt = quilt; }
  VXPlus::Quilt* GetQuilt() const { return m_quilt; }
  // The previous loop as reference: its faces are kept, the loop stays the
  // caller's.
  void SetOldLoop(const VXPlus::Loop* loop);
  const std::vector<int>& OldLoopFaces() const { return m_oldFaces; }

  ~QuiltPlaneIntersect() override;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(QuiltPlaneIntersect); }

 private:
  friend class QuiltPlaneIntersectFactory;
  QuiltPlaneIntersect(int memoryType, void* context) : TaggedObject(memoryType, context) {}
  void Clear();

  VXPlus::Quilt* m_quilt = nullptr;
  bool m_join = false, m_optimize = false;
  double m_distTol = 1e-5, m_angTol = 1e-3;
  std::vector<std::unique_ptr<VXPlus::Loop>> m_loops;
  std::vector<int> m_curves;  // kernel entities made by the last cut
  std::vector<int> m_oldFaces;
  int m_status = 3680008;
};

class QuiltPlaneIntersectFactory {
 public:
  static QuiltPlaneIntersect* CreateFromQuilt(VXPlus::Quilt* quilt);
};

}  // namespace PGS
}  // namespace Vorn
