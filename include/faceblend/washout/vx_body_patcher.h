#pragma once
// Patches a tool sheet into a target solid or sheet: the target is trimmed
// where the tool covers it and the tool is knitted into the trimmed target,
// with every resulting face traced to its source.

#include <map>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API VxBodyPatcher {
 public:
  using Origination = std::vector<std::pair<int, std::vector<int>>>;

  VxBodyPatcher(int targetBody, int toolBody, double tolerance);
  ~VxBodyPatcher();
  VxBodyPatcher(const VxBodyPatcher&) = delete;
  VxBodyPatcher& operator=(const VxBodyPatcher&) = delete;

  // The face whose normal picks the target faces to delete (0: the tool's
  // first face), and whether that direction is reversed.
  void SetRemoveDirection(int directionFace, bool reverse);
  void SetFindCoincidentEdgePair(bool find);
  // Names target edges that a free edge of the tool lies on; false, and
  // nothing recorded, unless the edges belong to the bodies, the tool edge
  // is laminar and each side lies within the tolerance of the other.
  bool AddCoincidentEdgePair(const std::vector<int>& targetEdges, int toolEdge);

  // 0, 671149 (nothing to trim), 671150 (bad parameters, knit failed),
  // 821086 (bodies in two partitions) or a kernel code; the kernel is back
  // where it was after any failure.
  int PatchBody();

  // Copies of the origination lists of the last patch.
  void AskTargetFaceOrigination(Origination& out) const;
  void AskPatchFaceOrigination(Origination& out) const;
  // Per source target face, ascending: the faces of the result that came
  // from it; with onlyChanged, faces that survived alone and whole are left out.
  void AskTargetFaceProduct(bool onlyChanged, Origination& out) const;

 private:
  // The whole patch; codes as PatchBody before the final mapping.
  int PatchWithinMark();
  int ValidateParameters() const;
  void GetBodyFaces(int body, std::vector<int>& faces) const;
  int GetTrackingAttdef() const;
  int AttachTrackingAttrib(const std::vector<int>& entities) const;
  int DeleteTrackingAttrib(const std::vector<int>& entities) const;
  int GetTrackingAttrib(const std::vector<int>& entities, std::vector<int>& tags) const;
  int CreateTrackingData(std::vector<int> sourceFaces, const std::vector<int>& faces);

  // Trimming of the target.
  int TrimTargetBody();
  int CreateDividingEdgesOnTargetBody(std::vector<int>& dividingEdges);
  void FindLaminarEdges(int body, std::vector<int>& edges) const;
  void FindCoincidentEdgePair(const std::vector<int>& toolEdges, const std::vector<int>& targetEdges, double tol,
                              std::map<int, std::vector<int>>& pairs) const;
  void FindCoincidentEdge(int toolEdge, const std::vector<int>& targetEdges, double tol, int& coincident) const;
  bool IsEdgeCoincident(int a, int b, double tol) const;
  bool IsEdgeNearReferenceEdges(int edge, const std::vector<int>& referenceEdges, double tol) const;
  int FindClosestEdge(const VX_VECTOR_s& point, const std::vector<int>& edges, int& closest, double& distance) const;
  int ImprintEdges(int body, const std::vector<int>& toolEdges, double tol, std::vector<int>& newEdges) const;
  int PickOneTargetFaceToBeDeleted(int& face, double& distance) const;
  void PickMoreTargetFacesToBeDeleted(std::vector<int>& faces, std::vector<double>& distances) const;
  int PickNearestFace(int body, const VX_AXIS1_sf_s& axis, bool frontOnly, int& face, double& distance) const;
  bool GetFaceNormal(int face, double a, double b, VX_VECTOR_s& point, VX_VECTOR_s& normal) const;
  bool RemoveAxisAt(double a, double b, VX_AXIS1_sf_s& axis) const;
  int DeleteFacesFromSolidBody(const std::vector<int>& faces) const;
  int DeleteFacesFromSheetBody(const std::vector<int>& faces) const;
  void DeleteFaceAttributes(const std::vector<int>& faces) const;

  // Tolerant knitting.
  int PatchTrimmedTargeBodytWithToolBody();
  int FindEdgesToBeToleranced(const std::vector<int>& bodies, double tol, std::vector<int>& edges) const;
  int FindInitialPairedEdges(const std::vector<int>& bodies, std::vector<int>& edges) const;
  int FindTolerancedPairedEdges(const std::vector<int>& bodies, const std::vector<int>& edgesToTolerance, double tol,
                                std::vector<int>& edges) const;
  void ToleranceEdges(const std::vector<int>& edges, double tol) const;
  void GetEdgeSpecificTol(int edge, double tol, double& edgeTol) const;
  void GetBoundaryEdges(const std::vector<int>& bodies, std::vector<int>& edges) const;

  int targetBody;
  int toolBody;
  double tolerance;
  bool findCoincidentEdgePair = false;
  std::map<int, std::vector<int>> coincidentEdgePairs;
  int removeDirectionFace = 0;
  bool reverseRemoveDirection = false;
  Origination targetFaceOrigination;
  Origination patchFaceOrigination;

  friend struct VxBodyPatcherProbe;
};

}  // namespace ModlMath
}  // namespace Vorn
