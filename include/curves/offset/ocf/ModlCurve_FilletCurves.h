#pragma once
// Corner fillets of chains of curves lying in the faces of a sheet: the
// evaluator of one corner (two equations in the two touching parameters)
// and the filleting of a whole chain. Kernel lengths; angles in radians.

#include <map>
#include <memory>
#include <vector>

#include "brenfold_export.h"
#include "curvefab/composite.h"
#include "curvefab/solver.h"

namespace csf {
class DiagnosticData;
namespace vx {
class VxParametricCurve;
class VxSurface;
}  // namespace vx
}  // namespace csf

namespace Vorn {
namespace ModlCurve {

// Order of kernel tags in the maps below (a type of this library, so the
// maps' code stays the library's own).
struct CurveLess {
  bool operator()(int a, int b) const { return a < b; }
};
using CurveFaces = std::map<int, std::vector<int>, CurveLess>;
using CurveSources = std::map<int, std::vector<int>, CurveLess>;

// The entry of the key, made empty when missing.
template <class Map>
typename Map::mapped_type& Slot(Map& map, int key) {
  auto it = map.find(key);
  if (it == map.end()) it = map.emplace(key, typename Map::mapped_type()).first;
  return it->second;
}

class BRENFOLD_API FilletCurveEvaluator : public csf::IVectorFunction {
 public:
  FilletCurveEvaluator(double radius, const std::vector<int>& side0, const std::vector<int>& side1,
                       const CurveFaces& faces, int body, double tol_d, double tol_a);
  FilletCurveEvaluator(double radius, const std::vector<int>& side0, const std::vector<int>& side1,
                       const csf::Vector3d& axis, const CurveFaces& faces, int body, double tol_d, double tol_a);
  ~FilletCurveEvaluator() override;

  int NumberOfVariables() const override { return 2; }
  int NumberOfValues() const override { return 2; }
  bool GetDomain(int i, double* lower, double* upper) const override;
  bool IsLinear() const override { return false; }
  bool HasAnalyticJacobian() const override { return true; }
  void EvaluateWithJacobian(const double* x, double* f, double* j) const override;
  void Evaluate(const double* x, double* f) const override;

  bool GuessParameters(double x[2]);
  bool IsSharpCorner();
  void AskCornerPoint(csf::Vector3d* point);
  // face: 0 when no face of the curve's list lies on the surface found.
  void AskSupport(int side, double t, int* curve, double* own, int* face, double* u, double* v);
  void MakeFilletArc(const double x[2], csf::Vector3d* axis, csf::Vector3d ends[2], int* arc);
  void ShowFillet(const double x[2]);

  int state = 1;

 private:
  struct Frame {
    csf::Vector3d e[3];
    csf::Vector3d d1[3];  // by t1
    csf::Vector3d d2[3];  // by t2
  };
  struct SideEval {
    csf::Vector3d p, d[3];
    csf::Vector3d normal, normal_d;
  };
  void Init(bool has_axis, const csf::Vector3d& axis);
  void FixedFrame(const csf::Vector3d& v, csf::Vector3d w) const;
  void MovingFrame(const csf::Vector3d& v, const csf::Vector3d& v1, const csf::Vector3d& v2, csf::Vector3d w,
                   csf::Vector3d w1, csf::Vector3d w2) const;
  SideEval Side(int side, double t, int n, bool want_normal, bool want_normal_d) const;
  // The face carrying the point of the side at t: its surface adapter and (u, v).
  const csf::vx::VxSurface* Support(int side, double t, int* curve, double* own, int* face, double* u, double* v,
                                    bool* same) const;
  void Residual(const double* x, double* f, double* jac) const;

  double m_radius;
  std::vector<int> m_sides[2];
  bool m_hasAxis = false;
  mutable CurveFaces m_faces;
  int m_body;
  std::vector<int> m_bodyFaces;
  double m_tolD, m_tolA;
  mutable Frame m_frame;
  csf::CompositeConstraint m_constraint;
  std::vector<std::unique_ptr<csf::vx::VxParametricCurve>> m_members[2];
  std::unique_ptr<csf::SmartCompositeCurve> m_composite[2];
  mutable std::vector<std::unique_ptr<csf::vx::VxSurface>> m_surfaces[2];
  mutable std::map<int, bool, CurveLess> m_senses[2];
};

class BRENFOLD_API FilletCurves {
 public:
  FilletCurves(double radius, const std::vector<int>& chain, const CurveFaces& faces, int body, double tol_d,
               double tol_a);
  FilletCurves(double radius, const double axis[3], const std::vector<int>& chain, const CurveFaces& faces,
               int body, double tol_d, double tol_a);
  virtual ~FilletCurves();
  FilletCurves(const FilletCurves&) = delete;
  FilletCurves& operator=(const FilletCurves&) = delete;

  bool Compute();
  void GetResults(std::vector<int>& curves, CurveSources& sources,
                  CurveFaces& faces, std::vector<double>& parameters);
  void AddDiagnostics(csf::DiagnosticData* data) const;

  int state = 1;
  // Failure kind -> points (or the rejected axis), in order of occurrence.
  std::map<int, std::vector<csf::Vector3d>, CurveLess> failures;

  struct FilletCorner {
    int arc = 0;
    csf::Vector3d axis;
    int corner_curves[2] = {0, 0};
    int corner_faces[2] = {0, 0};
    csf::Vector3d corner_point;
    csf::Vector3d ends[2];
    int touch_curves[2] = {0, 0};
    double touch_params[2] = {0, 0};
    int touch_faces[2] = {0, 0};
    double touch_uv[2][2] = {{0, 0}, {0, 0}};
    std::vector<int> fillet_curves;
    int state = 1;
  };
  const std::vector<std::unique_ptr<FilletCorner>>& Corners() const { return m_corners; }

 private:
  void Init();
  void FilletCorner_(size_t group, size_t next);
  bool Solve(FilletCurveEvaluator& e, std::vector<double>* x, int* reported);
  void Project(FilletCorner& c);
  std::vector<int> Imprint(int arc, const csf::Vector3d& direction, const csf::Vector3d& reference);
  int Position(int curve) const;
  void EmitPieces(int a, bool a_touch, double x, int c, bool c_touch, double e, std::vector<int>& curves,
                  CurveSources& sources, CurveFaces& faces,
                  std::vector<double>& parameters);

  bool m_hasAxis;
  double m_radius;
  double m_axis[3] = {0, 0, 0};
  std::vector<int> m_chain;
  CurveFaces m_faces;
  int m_body;
  double m_tolD, m_tolA;
  bool m_computed = false;
  std::vector<std::vector<int>> m_groups;
  std::vector<bool> m_joined;
  std::vector<std::unique_ptr<FilletCorner>> m_corners;
};

}  // namespace ModlCurve
}  // namespace Vorn
