#pragma once
// Loops of kernel curves and their tracking: a loop holds its curves in
// order along it and whether it closes; each curve can be tracked by the
// faces it lies on and the quilt edges at its start and end. A loop owns
// its tracking information and its joined companion; the curves stay their
// maker's.

#include <memory>
#include <vector>

namespace Vorn {
namespace VXPlus {

class CurveTrackingInfo {
 public:
  CurveTrackingInfo(std::vector<int> faces, std::vector<int> startEdges, std::vector<int> endEdges, int curve)
      : faces_(std::move(faces)), start_(std::move(startEdges)), end_(std::move(endEdges)), curve_(curve) {}
  virtual ~CurveTrackingInfo() = default;
  // The three lists in this order: faces, edges at the start, edges at the end.
  const std::vector<int>& Faces() const { return faces_; }
  const std::vector<int>& StartEdges() const { return start_; }
  const std::vector<int>& EndEdges() const { return end_; }
  int Curve() const { return curve_; }

 private:
  std::vector<int> faces_, start_, end_;
  int curve_;
};

class CurveTrackingInfoFactory {
 public:
  static CurveTrackingInfo* Create(int nFaces, const int* faces, int nEdges1, const int* edges1, int nEdges2,
                                   const int* edges2, int curve);
};

// One record per curve, in curve order; owns them.
class LoopTrackingInfo {
 public:
  explicit LoopTrackingInfo(std::vector<std::unique_ptr<CurveTrackingInfo>> records) : records_(std::move(records)) {}
  virtual ~LoopTrackingInfo() = default;
  int Count() const { return static_cast<int>(records_.size()); }
  const CurveTrackingInfo* Get(int i) const { return i >= 0 && i < Count() ? records_[i].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<CurveTrackingInfo>> records_;
};

class LoopTrackingInfoFactory {
 public:
  // Takes the records over (null entries are dropped).
  static LoopTrackingInfo* Create(int n, CurveTrackingInfo* const* records);
};

class Loop {
 public:
  Loop(std::vector<int> curves, bool closed) : curves_(std::move(curves)), closed_(closed) {}
  virtual ~Loop() = default;
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  void GetEntities(std::vector<int>& curves) const { curves = curves_; }
  int Count() const { return static_cast<int>(curves_.size()); }
  bool IsClosed() const { return closed_; }
  LoopTrackingInfo* GetLoopTrackingInfo() const { return tracking_.get(); }
  void SetLoopTrackingInfo(LoopTrackingInfo* info) { tracking_.reset(info); }  // owned from here
  Loop* GetJoinedLoop() const { return joined_.get(); }
  void SetJoinedLoop(Loop* loop) { joined_.reset(loop); }  // owned from here

 private:
  std::vector<int> curves_;
  bool closed_;
  std::unique_ptr<LoopTrackingInfo> tracking_;
  std::unique_ptr<Loop> joined_;
};

class LoopFactory {
 public:
  // A loop of the curves in the given order; null without curves.
  static Loop* CreateFromCurves(int n, const int* curves, bool closed);
};

}  // namespace VXPlus
}  // namespace Vorn
