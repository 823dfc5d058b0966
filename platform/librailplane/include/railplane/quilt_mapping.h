#pragma once
// A loop of a quilt followed from its old plane to a new one: the quilt is
// cut at the new plane (on a path, at intermediate planes stepping from the
// old parameter to the new one) and the loop matched at each cut to the one
// before by the faces and edges it runs over, else by distance; a tie
// between candidates is put to the multiplicity helper.

#include <memory>
#include <vector>

#include "numerics/types.h"
#include "vxplus/loops.h"

namespace Vorn {
namespace VXPlus {
class Quilt;
}
namespace PGS {

class IPlaneEvaluator;
class QuiltPlaneIntersect;

// The path parameters of the planes that carry a loop from a to b: b alone
// when they are equal (within 1e-10); steps of 0.1 towards b, ending at b,
// for a move of 0.1 or more; else a, the middle and b.
std::vector<double> PathSteps(double a, double b);

// A loop with its plane (origin in kernel units) and, on a path, its path
// parameter. The loop is borrowed when not owned. As a question to the
// multiplicity helper it also holds the candidate loops (borrowed).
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
  void SetCandidates(std::vector<VXPlus::Loop*> loops) { m_candidates = std::move(loops); }
  int Count() const { return static_cast<int>(m_candidates.size()); }
  VXPlus::Loop* Get(int i) const;  // null out of range

 private:
  VXPlus::Loop* m_loop;
  PLN3_s m_plane;
  double m_parameter = 0.0;
  bool m_hasParameter = false, m_owned;
  std::vector<VXPlus::Loop*> m_candidates;
};

// Settles a tie: the index among the candidates of the question, -1 to
// leave it open (the mapping then takes the nearest by distance).
class IMultiplicityHelper {
 public:
  virtual ~IMultiplicityHelper() = default;
  virtual int IdentifyALoop(AILoopsData& loops) const = 0;

 protected:
  IMultiplicityHelper() = default;
};

class RobustQuiltMapping {
 public:
  // The data become the mapping's; the quilt and the plane evaluator are
  // borrowed. newPlane: kernel units. The evaluator's parameter is the path
  // parameter of the data, its planes in kernel units.
  RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* initial, AILoopsData* old, const PLN3_s& newPlane, bool owned);
  RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* initial, AILoopsData* old, const IPlaneEvaluator* planes,
                     bool owned);
  RobustQuiltMapping(VXPlus::Quilt* quilt, AILoopsData* old, const IPlaneEvaluator* planes, bool owned);
  ~RobustQuiltMapping();
  RobustQuiltMapping(const RobustQuiltMapping&) = delete;
  RobustQuiltMapping& operator=(const RobustQuiltMapping&) = delete;

  void SetDistTolerance(double tolerance) { m_distTol = tolerance; }  // kernel units
  void SetAngTolerance(double tolerance) { m_angTol = tolerance; }
  void SetJointFlag(bool join) { m_join = join; }
  void SetOptimizationFlag(bool on) { m_optimize = on; }
  void SetHelper(const IMultiplicityHelper& helper) { m_helper = &helper; }
  // The loop at the new plane (a new loop, the caller's; its curves stay the
  // mapping's until its next cut). Answers 0, or 3680011 when the plane
  // meets no loop (loop then null). Kernel failures are raised.
  int GetMasterAILoop(VXPlus::Loop*& loop);
  // The same at the plane of path parameter t, followed from the old data's
  // parameter through planes at most 0.1 apart (three planes, old, middle
  // and new, for a shorter move). 3680011 also without a plane evaluator.
  int GetAILoopAt(double t, VXPlus::Loop*& loop);
  VXPlus::Quilt* GetQuiltExtender() const { return m_quilt; }
  int SectionCount() const { return m_sections; }  // cuts made so far

 private:
  struct Reference;
  // The loop of the cut at the plane that continues the reference (null for none).
  VXPlus::Loop* Follow(Reference& reference, const PLN3_s& plane, bool hasParameter, double parameter);
  void Prepare();
  Reference StartReference() const;
  VXPlus::Loop* CopyOut(const VXPlus::Loop* chosen) const;

  VXPlus::Quilt* m_quilt;
  std::unique_ptr<AILoopsData> m_initial, m_old;
  PLN3_s m_newPlane{};
  const IPlaneEvaluator* m_planes = nullptr;
  double m_distTol = 1e-5, m_angTol = 1e-3;
  bool m_join = false, m_optimize = false;
  const IMultiplicityHelper* m_helper = nullptr;
  QuiltPlaneIntersect* m_intersector = nullptr;
  int m_sections = 0;
};

}  // namespace PGS
}  // namespace Vorn
