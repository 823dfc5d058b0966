#pragma once
// The curve optimiser of curve features that make many curves (projected and
// intersection curves): the curves a feature's steps make are collected, and
// neighbours that meet end to end with their tangents in line are merged
// into one curve. A merge gives the first curve of the pair the joined
// geometry (it keeps its tag) and retires the second; a curve shorter than
// the distance tolerance is retired when tiny curves are skipped. The caller
// takes the retired curves out of its outputs and logs them for deletion.
//
// One optimiser per process at a time (the holder): created for one update
// and deleted on every exit.

#include <set>
#include <vector>

#include "foundry/types.h"

namespace Vorn {
namespace ModlUtils {

class OptimizeCurveData {
 public:
  // Tolerances in part units and degrees, each scaled by its factor.
  OptimizeCurveData(double distanceTolerance, double distanceFactor, double angleTolerance, double angleFactor);

  // A curve entity made by a step; edge is its source edge (0: none).
  void InsertCurve(tag_t curve, int edge);
  // n curves with their source edges and step statuses (either may be null);
  // a curve whose status is not 0 is kept as it is.
  void InsertCurvesAndGenerateTopologicalConnectionInfo(int n, const tag_t* curves, const int* edges,
                                                        const int* statuses);
  // Tiny curves (shorter than the distance tolerance) retired: on by default.
  void SetSkipTinyCurves(bool skip) { m_skipTiny = skip; }
  // Merges only where exactly two curve ends meet: on by default.
  void SetThresholdConnectivity(bool on) { m_threshold = on; }
  // The curves as one oriented chain in the given order (closed: the last
  // meets the first): only consecutive curves of it are merged.
  void SetTopolConnectionForOrientedcurves(int n, const tag_t* curves, bool closed);

  // Merges and retires; answers the number of curves retired.
  int OptimizeCurve();

  // The curves retired (consumed, removed) by OptimizeCurve.
  const std::set<tag_t>& RetiredCurves() const { return m_retired; }
  // The collected curves still in use, in the order they came.
  std::vector<tag_t> Curves() const;

 private:
  struct Entry {
    tag_t curve;
    int edge;
    bool fixed;  // kept out of merges
  };
  bool Neighbours(size_t a, size_t b) const;
  bool TryMerge(size_t a, size_t b);

  double m_distance, m_angle;
  bool m_skipTiny = true, m_threshold = true, m_oriented = false, m_closed = false;
  std::vector<Entry> m_entries;
  std::set<tag_t> m_retired;
};

}  // namespace ModlUtils
}  // namespace Vorn

// The process-wide optimiser.
class OptimizeCurveDataHolder {
 public:
  // A new optimiser (an earlier one is deleted); null when a factor is not
  // above 0.
  static OptimizeCurveDataHolder* CreateInstance(double distanceTolerance, double distanceFactor,
                                                 double angleTolerance, double angleFactor);
  static OptimizeCurveDataHolder* GetInstance();
  // Deletes the optimiser; nothing when there is none.
  static void DeleteInstance();

  Vorn::ModlUtils::OptimizeCurveData* GetOptimizeCurveData() { return &m_data; }

 private:
  OptimizeCurveDataHolder(double d, double df, double a, double af) : m_data(d, df, a, af) {}
  Vorn::ModlUtils::OptimizeCurveData m_data;
};
