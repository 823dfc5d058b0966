// What the path evaluator base answers of its path: length, the parameter of
// a point by the plane normal to the path, and the point at a percentage.

#include <memory>

#include "curvefab/tolerances.h"
#include "docshape/partmodl.h"
#include "document/part.h"
#include "railplane/evaluators.h"
#include "railplane/factory.h"
#include "shapeutil/path_evaluator.h"

namespace Vorn {

namespace {

// Each query builds a fresh Walk from m_path through Open, so nothing is cached between calls.
// Geometry is worked in kernel units: incoming points are scaled by to_kernel, outgoing lengths
// and points by to_part. FindThroughPointSolution combines two of the other queries and so opens
// the path twice.
constexpr int kNoPath = 674778, kNoSolution = 674781;

struct Walk {
  // Declared before curve so that it is destroyed after it; the curve is built from a loop this
  // section holds.
  std::unique_ptr<PartModl::Section> section;
  std::unique_ptr<csf::SmartCompositeCurve> curve;
  // Both stay 1.0, meaning no scaling, when the path's object has no part.
  double to_part = 1.0, to_kernel = 1.0;
};

// The path's first loop as an arc-length composite; false without one.
bool Open(SC_section* path, Walk* w) {
  if (!path) return false;
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(path));
  if (part) PART_ask_kv_scale_factors(part, &w->to_part, &w->to_kernel);
  CSF_init_tolerances();
  w->section = std::make_unique<PartModl::Section>(path);
  // The loop count is tested first, so GetLoop(0) is not reached on an empty section.
  if (w->section->LoopCount() == 0 || w->section->GetLoop(0).Count() == 0) return false;
  const PartModl::Loop& loop = w->section->GetLoop(0);
  w->curve.reset(PGS::ICseFactory::Instance().CreateSmartCompositeCurve(loop, PGS::CompositeConstraintFromLoop(loop),
                                                                        true, nullptr));
  return true;
}

}  // namespace

double COMP_path_evaluator::length() const {
  Walk w;
  // A path that cannot be opened gives 0.0, with no separate error.
  return Open(m_path, &w) ? w.curve->TotalLength() * w.to_part : 0.0;
}

// On either error code *parameter is left unwritten.
int COMP_path_evaluator::AskParameterOfPoint(const Math::Point3& point, double* parameter) const {
  Walk w;
  if (!Open(m_path, &w)) return kNoPath;
  std::unique_ptr<PGS::IPlaneEvaluator> planes(PGS::ICseFactory::Instance().CreateNormalToPath(*w.curve));
  std::vector<double> roots;
  const csf::Vector3d p = csf::Vector3d(point.x, point.y, point.z) * w.to_kernel;
  if (!PGS::PlaneInterceptor(*planes).interceptAllPointsInSpace(p, false, csf::Tolerances::getMsTol(), &roots))
    return kNoSolution;
  *parameter = roots.front();
  return 0;
}

int COMP_path_evaluator::EvaluateAtPercent(double percent, Math::Point3* point) const {
  Walk w;
  if (!Open(m_path, &w)) return kNoPath;
  // Percent becomes a fraction, 25 giving 0.25; it is not clamped here.
  const csf::Vector3d p = w.curve->Point(percent * 0.01) * w.to_part;
  *point = {p.x, p.y, p.z};
  return 0;
}

bool COMP_path_evaluator::FindThroughPointSolution(Math::Point3 const& point, double* arc_length, double* parameter) {
  *arc_length = *parameter = 0.0;
  double t = 0.0;
  // Both outputs are already zero if this fails. On success a length of 200 and t of 0.25 give an
  // arc length of 50.
  if (AskParameterOfPoint(point, &t) != 0) return false;
  *parameter = t;
  *arc_length = length() * t;
  return true;
}

}  // namespace Vorn
