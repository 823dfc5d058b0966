#pragma once
// The kernel's blend sheet of a face blend stored before version 90: the
// procedure faces in chain order, every new blend entity with the wall
// entities it derives from, and the topological questions the later steps
// ask about them (neighbours, miter edges and kinds, wall faces, end edges).

#include <vector>

#include "brenfold_export.h"
#include "vxengine/vx_face_blend.h"

namespace Vorn {
namespace ModlSurface {

class FeatureData;
class AFBFeatureData;

// Kind of an edge between two procedure faces.
enum AFB_miter_type : int { AFB_miter_none = 0, AFB_miter_even = 1, AFB_miter_uneven = 2 };

class BRENFOLD_API ProcedureFace {
 public:
  ProcedureFace() = default;
  ProcedureFace(const ProcedureFace&) = delete;
  ProcedureFace& operator=(const ProcedureFace&) = delete;
  // Deletes the kernel body of the first procedure face while the
  // delete-faces flag is set.
  virtual ~ProcedureFace();
  virtual int Create(FeatureData* data) = 0;
  virtual void IsDeleteFaces(bool on) { m_deleteFaces = on; }

  // A new SM_alloc array of the faces (the caller's); null for none.
  void GetProcedureFaces(int* count, int** faces) const;
  int GetNumProcedureFaces() const { return int(m_procedureFaces.size()); }

 protected:
  std::vector<int> m_procedureFaces;
  bool m_deleteFaces = true;
};

class BRENFOLD_API AFBProcedureFace : public ProcedureFace {
 public:
  AFBProcedureFace() = default;
  ~AFBProcedureFace() override;
  // The kernel blend of the feature data's walls inside the mark
  // "AFB make_blend": 0, 670371 (walls), 671031 (kernel), 671128 / 671129
  // (radius law), a fault code 4015319..4015348, or a law or spine status.
  int Create(FeatureData* data) override;

  // The edges the two procedure faces share.
  void GetVXMiterEdge(int face, int other, std::vector<int>& edges) const;
  // The previous and the next neighbouring procedure face (0 for none).
  void GetAdjacentProcedureFace(int face, int out[2]) const;
  // AFB_miter_type of the edge, smoothness tested at the angle (degrees,
  // at least 1).
  int GetMiterFlag(int edge, const std::vector<int>& leftWalls, const std::vector<int>& rightWalls,
                   double angle) const;
  // A zero entry of walls filled from the face's track data.
  void FindMissingWallFacesFromVXTrackData(int face, const std::vector<int>& leftWalls,
                                           const std::vector<int>& rightWalls, int walls[2]) const;
  // The edges that close the blend at its start and at its end.
  void FindEndLaminaEdges(std::vector<int>& startEdges, std::vector<int>& endEdges) const;
  // The first entry that is an edge and an iso line of the face; 0 for none.
  int GetOneEdgeFromTangentHoldingLines(int face, const std::vector<int>& lines) const;
  // The faces nearest each other first on each side with two or more.
  void ReorderWallFaces(int nLeft, int* left, int nRight, int* right) const;
  void ReorderFaceSet(const VX_range_end_s* end, int count, int* faces) const;

  // The holding lines of the face on the left and right walls and the two
  // wall faces they rest on; lists that both hold lines stay as they are.
  void GetTangentHoldingLines(const std::vector<int>& leftWalls, const std::vector<int>& rightWalls, int face,
                              std::vector<int>& leftLines, std::vector<int>& rightLines, int walls[2]) const;
  int GetWallFaceFromTangentHoldingLine(int line, int otherLine, int otherWall, const std::vector<int>& leftWalls,
                                        const std::vector<int>& rightWalls) const;
  // Lines with more than one entry keep their iso lines only.
  void CullTangentHoldingLines(int face, std::vector<int>& leftLines, std::vector<int>& rightLines) const;

  // A blend sewn into its walls: the kernel blend of the feature data with
  // the user's own walls attached, each of its blend faces then put on the
  // nearest of the surfaces (a copy of it); the faces in chain order, the
  // index of the surface each took and the walls' body. 671031 when it is
  // not made, the part then as before.
  int AttachToOriginalWalls(AFBFeatureData* data, const std::vector<int>& surfaces, std::vector<int>& faces,
                            std::vector<int>& surfaceOf, int& body);

  const std::vector<int>& BlendEntities() const { return m_blendEntities; }
  const std::vector<int>& ProcedureFaces() const { return m_procedureFaces; }
  // The wall entities a blend entity derives from; empty when it is none.
  std::vector<int> TrackOf(int entity) const;

  friend struct AFBProcedureFaceProbe;

 private:
  int LoadVXBlendOptions(AFBFeatureData* data, VX_blend_rib_control_s* ribControl,
                         VX_FACE_make_blend_o_s* options);
  int SetVXBlendParameterAndSize(AFBFeatureData* data, VX_FACE_make_blend_o_s* options);
  // The kernel blend once the options are loaded; status as Create's.
  int MakeBlend(AFBFeatureData* data, VX_FACE_make_blend_o_s& options);
  bool IsProcedureFace(int tag) const;
  void FindAdjacentProcedureEdges(int edge, int out[2]) const;
  bool IsUnevenMiter(const std::vector<int>& leftWalls, const std::vector<int>& rightWalls, int edge,
                     int out[2]) const;
  void FindEndLaminaEdgesFromOneFace(const std::vector<int>& laminaEdges, std::vector<int>& startEdges,
                                     std::vector<int>& endEdges) const;
  void GetCandidateTangentHoldingLines(int face, const std::vector<int>& leftWalls,
                                       const std::vector<int>& rightWalls, std::vector<int>& out) const;

  using Lines = std::vector<int>;
  void GetTangentHoldingLinesWorkHorse(const Lines& leftWalls, const Lines& rightWalls, int face, Lines& leftLines,
                                       Lines& rightLines, int walls[2]) const;
  void GetTangentHoldingLinesFromTwoEdgeVxFace(int face, const Lines& leftWalls, const Lines& rightWalls,
                                               const Lines& miterEdges, Lines& leftLines, Lines& rightLines) const;
  void GetTangentHoldingLinesFromTriangleVxFace(int face, Lines& leftLines, Lines& rightLines) const;
  void FindTangentHoldingLinesWithMiterEdges(int face, const Lines& leftWalls, const Lines& rightWalls,
                                             Lines& leftLines, Lines& rightLines) const;
  int FindOneTangentHoldingLine(const Lines& leftWalls, const Lines& rightWalls, int face, int index,
                                const int miterEdges[2], bool forward) const;
  void FindMissingTangentHoldingLines(int face, const int miterEdges[2], int lines[2]) const;
  void FindAdjacentTangentHoldingLine(int face, const Lines& leftWalls, const Lines& rightWalls, int status,
                                      bool leftSide, int line, const Lines& leftLines, const Lines& rightLines,
                                      int out[2]) const;
  bool IsNotchEdge(int face, const Lines& leftWalls, const Lines& rightWalls, bool leftSide, bool forward,
                   int status, int fin, const Lines& leftLines, const Lines& rightLines) const;
  int FindNextNonNotchTangentLine(int face, const Lines& leftWalls, const Lines& rightWalls, bool leftSide,
                                  bool forward, int status, int fin, const Lines& leftLines,
                                  const Lines& rightLines) const;
  int FindWallFace(int face, const Lines& lines, int otherLine, int otherWall, const Lines& leftWalls,
                   const Lines& rightWalls) const;
  void GetWallFaceCandidatesFromTangentHoldingLine(int line, const Lines& leftWalls, const Lines& rightWalls,
                                                   Lines& out) const;
  void SwitchTangentHoldingLines(const Lines& leftWalls, const Lines& rightWalls, int walls[2], Lines& leftLines,
                                 Lines& rightLines) const;
  // The two miter edges of the face with its neighbours (0 for none).
  void FindMiterEdges(int face, int miterEdges[2]) const;

  struct Track {
    int* topols = nullptr;  // SM_alloc'd by the kernel, ours
    int count = 0;
  };
  std::vector<int> m_blendEntities;
  std::vector<Track> m_blendEntityTrackData;
  // Kernel objects made for one Create (the spine of the law).
  int m_kernelSpine = 0;
};

}  // namespace ModlSurface
}  // namespace Vorn
