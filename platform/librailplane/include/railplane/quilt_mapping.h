#pragma once
// A loop of a quilt followed from its old plane to a new one: the quilt is
// cut at the new plane and the loop matched to the old by the faces and
// edges it runs over, else by distance; a tie between candidates is settled
// by the multiplicity helper.

#include <memory>
#include <vector>

#include "numerics/types.h"
#include "vxplus/loops.h"

namespace Vorn {
namespace VXPlus {
class Quilt;
}
namespace PGS {

class QuiltPlaneIntersect;

// A loop with its plane (origin in kernel units) and, on a path, its path
// parameter. The loop is borrowed when not owned.
class AILoopsData {
 public:
  AILoopsData(VXPlus::Loop* loop, const PLN3_s& plane, bool owned);
  AILoopsData(VXPlus::Loop* loop, double parameter, const PLN3_s& plane, bool owned);
  ~AILoopsData();
  AILoopsData(const AILoopsData&) = delete;
  AILoopsData& operator=(const AILoopsData&) = delete;
  VXPlus::Loop* GetLoop() const { return m_loop; }
  const PLN3_s& GetPlane() const { return m_plane; }
  bool HasParameter() const { return m_hasParameter; }
  double GetParameter() const { return m_parameter; }

 private:
  VXPlus::Loop* m_loop;
  PLN3_s m_plane;
  double m_parameter = 0.0;
  bool m_hasParameter = false, m_owned;
};

// Settles a tie: the index among the candidates, -1 to leave it open.
class IMultiplicityHelper {
 public:
  virtual ~IMultiplicityHelper() = default;
  virtual int ChooseAmong(const std::vector<VXPlus::Loop*>& candidates) const = 0;
};

class RobustQuiltMapping {
 public:
  // The old data becomes the mapping's; the quilt is borrowed. newPlane: kernel units.
  RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* initial, AILoopsData* old, const PLN3_s& newPlane, bool owned);
  ~RobustQuiltMapping();
  RobustQuiltMapping(const RobustQuiltMapping&) = delete;
  RobustQuiltMapping& operator=(const RobustQuiltMapping&) = delete;

  void SetDistTolerance(double tolerance) { m_distTol = tolerance; }  // kernel units
  void SetAngTolerance(double tolerance) { m_angTol = tolerance; }
  void SetJointFlag(bool join) { m_join = join; }
  void SetOptimizationFlag(bool on) { m_optimize = on; }
  void SetHelper(const IMultiplicityHelper& helper) { m_helper = &helper; }
  // The loop at the new plane (a new loop, the caller's; its curves stay the
  // mapping's). Answers 0, or 3680011 when the plane meets no matching loop
  // (loop then null). Kernel failures are raised.
  int GetMasterAILoop(VXPlus::Loop*& loop);
  VXPlus::Quilt* GetQuiltExtender() const { return m_quilt; }

 private:
  VXPlus::Quilt* m_quilt;
  std::unique_ptr<AILoopsData> m_initial, m_old;
  PLN3_s m_newPlane;
  double m_distTol = 1e-5, m_angTol = 1e-3;
  bool m_join = false, m_optimize = false;
  const IMultiplicityHelper* m_helper = nullptr;
  QuiltPlaneIntersect* m_intersector = nullptr;
};

}  // namespace PGS
}  // namespace Vorn
