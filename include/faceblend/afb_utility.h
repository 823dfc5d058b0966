#pragma once
// Static operations of the face blend shared by its pipelines.

#include <map>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "vxengine/vx_types.h"

struct OZ_CURVE_struct_s;

namespace Vorn {
class MODL_law;
namespace ModlSurface {
class AFBFeatureData;
class AFBSegment;
class AFBSegmentManager;

class BRENFOLD_API AFBUtility {
 public:
  // What a kernel list query gives for the entity (faces of a body, edges
  // of a face, ...); empty for 0 or a refused query.
  static std::vector<int> KernelList(int (*ask)(int, int*, int**), int entity);
  // The distinct bodies of the wall faces, in first-seen order, and the
  // faces themselves; both outputs are cleared first.
  static void SetWallBodies(const std::vector<int>& faces, std::vector<int>& bodies, std::vector<int>& facesOut);
  // The wall bodies replaced by copies (face by face as sheets when one of
  // several is a solid, else whole), the copy of each wall face and the
  // (copy, wall face) pairs.
  static void CopyWallBodies(const std::vector<int>& wallFaces, std::vector<int>& wallBodies,
                             std::vector<int>& copyFaces, std::vector<std::pair<int, int>>& copyOriginalPairs);
  // The body's faces in chains of adjacent faces (none for body 0).
  static void GetSortedBodyFace(int body, std::vector<int>& faces);
  // The edges chain end to end (vertex points within the tolerance), leftovers
  // aside that have no length to speak of; true for fewer than two.
  static bool AllEdgesConnected(const std::vector<int>& edges, double tolerance);
  // The distinct bodies of the faces, in first-met order.
  static void GetBodiesOfFaces(int count, const int* faces, std::vector<int>& bodies);
  // Body A (face A) imprinted with B: its new edges appended to newEdges,
  // B's to the second list. 0, also when there was no section to imprint;
  // 4015011 (faces: 4015010) when the imprint failed.
  static int IntersectTwoVXBodies(int bodyA, int bodyB, std::vector<int>& newEdges, std::vector<int>& secondList);
  static int IntersectTwoVXFaces(int faceA, int faceB, std::vector<int>& newEdges, std::vector<int>& secondList);
  // A run-time law of the parameters along the law's own spine, else the
  // given one: 0 with the id; 4015009 for parameters without run-time data,
  // 4015008 without a spine, else the law initialisation's status.
  static int CreateLawIdFromParms(MODL_law* law, OZ_CURVE_struct_s* spine, int* lawId);
  // One new B-curve of the curves over their intervals, end to end at the
  // tolerance (starting at the start point when one is given and some piece
  // ends there); 0 for empty or unequal lists, or pieces that do not chain
  // without a start point. The caller owns the result.
  static int VxCurveCombine(const std::vector<int>& curves, const std::vector<VX_INTERVAL_s>& intervals,
                            const Math::Point3* start, double tolerance);
  // The surface's section with the live faces joined into one curve in
  // *curve (the caller's): 0 when made, 1 otherwise; 1 and *curve untouched
  // for no surface, no faces or no output.
  static int VxSurfaceIntersectFaces(int surface, const std::vector<int>& faces, double tolerance,
                                     const Math::Point3* start, int* curve);
  static int VxSurfaceIntersectFaces(int surface, const std::vector<int>& faces, double tolerance, int* curve);
  // The curve records joined into one part curve (tolerance in part
  // lengths, angle in degrees): its tag, the caller's; 0 with no record, a
  // record that does not convert, or a join that gives other than one
  // curve (every curve made then deleted).
  static tag_t JoinCurves(int count, OZ_CURVE_struct_s** curves, double tolerance, double angleTolerance);
  // Orders the curves end to start within the tolerance, a curve met the
  // wrong way replaced by its reverse (the old one deleted): 0 with the list
  // the sequence; 4015311 when a curve longer than the tolerance attaches
  // nowhere, the list then those curves followed by the sequence.
  static int MakeSequentialCurves(std::vector<int>& curves, double tolerance);
  // The same, the sequence also in the second list.
  static int VXCurveSequence(std::vector<int>& curves, std::vector<int>& sequence, double tolerance);
  // One new B-curve of all the side's trim curves in sequence (*joined; 0
  // when there is none): 0, the combination's code, or 984 to 986 when it
  // raised those kernel errors.
  static int JoinTrimCurves(const std::vector<std::vector<int>>& trimCurves, double tolerance, int* joined);
  // Per imprinted edge the neighbouring face beyond it, away from the
  // reference curve: 0; 1 for an edge without curve; 4015308 when no face
  // lies beyond an edge.
  static int GetRetainedImprintFaces(int edgeCount, int* edges, int referenceCurve, double tolerance,
                                     std::vector<std::pair<int, int>>& retained);
  // The body imprinted along the trim curves and trimmed to the pieces
  // beyond them: the first stays the body, the others become extra sheets;
  // the trim edges are the new boundary. 0 (also when nothing is cut) or
  // the failing step's code, the outputs then empty.
  static int TrimOneBody(int body, const std::vector<int>& trimCurves, int referenceCurve, double tolerance,
                         std::vector<int>& trimEdges, std::vector<int>& extraSheets);
  // Every wall body cut back along its trim curves, each side against the
  // other side's joined curve; a body on both sides is cut for the right
  // side as a sheet copy, reported among that wall's extra sheets. Outputs
  // sized to the walls. 0; 4015307 for a solid wall; 4015309 when a side's
  // curves do not join (the trim curves of both sides then deleted); or a
  // wall's code, what was made then deleted.
  static int TrimAFBWalls(const std::vector<int>& blendBodies, std::vector<int>& leftWalls,
                          std::vector<int>& rightWalls, std::vector<std::vector<int>>& leftTrimCurves,
                          std::vector<std::vector<int>>& rightTrimCurves, double tolerance,
                          std::vector<std::vector<int>>& leftExtraSheets,
                          std::vector<std::vector<int>>& rightExtraSheets,
                          std::vector<std::vector<int>>& leftTrimEdges,
                          std::vector<std::vector<int>>& rightTrimEdges);
  // The spine along the line where the two walls meet: the curve of their
  // longest common edge, over the edge; for walls that share no edge, the
  // first curve where a left and a right wall surface meet, over the stretch
  // beside the walls. A record of its own in part units (the caller frees
  // it, evcrvf); null when neither gives a curve.
  static OZ_CURVE_struct_s* CreateSpineCurve(int leftCount, const int* leftFaces, int rightCount,
                                             const int* rightFaces, double g0Tolerance, double g1Tolerance,
                                             int version);

  // Miters: both edges end where the other ends; P and Q (part lengths)
  // are the kernel curve's two ends, or both lie on the record. Tolerances
  // in kernel lengths.
  static bool IsMiterValid(int edgeA, int edgeB, double tolerance);
  static bool IsMiterValid(int curve, double P[3], double Q[3], double tolerance);
  static bool IsMiterValid(OZ_CURVE_struct_s* curve, double P[3], double Q[3], double tolerance);
  // The body face nearest the face's vertices (the only one of a one-face body).
  static void FindOneTrimmedFace(int body, int face, int* result);
  // Per point (part lengths) whether it lies on the face / surface within
  // the modelling tolerance.
  static void CheckSeedPointsOnFaceStatus(int face, int count, double* points, bool* flags);
  static void CheckSeedPointsOnSurfaceStatus(int surface, int count, double* points, bool* flags);
  // Point (part lengths) and surface normal at the middle of the face's
  // parameter box; reversed when the face runs against its surface.
  static void FindFaceNormal(int face, double P[3], double N[3], bool* reversed);
  // The surface normal at the point's foot (kernel lengths); unchanged
  // when there is none.
  static void FindFaceNormal(int face, const Math::Point3& point, Math::Vector3& normal);
  // A line record with its parameter map folded in, running over [0, 1].
  static void ReparametrizeLine(OZ_CURVE_struct_s* curve);
  // The loop neighbour of the edge at its end nearer the point.
  static int GetAdjacentEdge(int edge, const Math::Point3& point);
  // The edge curve's first derivative at the point's foot; zero without one.
  static void FindEdgeTangent(int edge, const Math::Point3& point, Math::Vector3& tangent);
  // The edge whose tangent at the point runs more along the direction (B on a tie).
  static int FindEdgeAlongBlend(int edgeA, int edgeB, const Math::Point3& point, const Math::Vector3& direction);
  // The curve with a tangent bridge over each corner, a tenth of the
  // shorter neighbouring span either side, as a piecewise cubic; null
  // without inner corners or when a step fails (tolerances: distance in
  // part lengths, angle in degrees).
  static OZ_CURVE_struct_s* RefitSpineCurve(OZ_CURVE_struct_s* curve, double tolerances[2]);
  // *other lengthened by a straight piece to meet the curve: before it when
  // atStart (from the curve's end), else after it (to the curve's start).
  static void MatchCurveEnds(int curve, int* other, bool atStart);
  static void DeleteVXEntity(int tag);
  // The curve starts on face A's surface.
  static bool CheckVXEdgeSenseWithWallSense(int curve, int faceA, int faceB);
  // One end's trim points (a, b at end 0, else c, d) clamped into the face's
  // box and moved onto its two bounds across the loft.
  static void AdjustEndTrimUvPoints(int face, int end, int loftDirection, double a[2], double b[2], double c[2],
                                    double d[2]);
  // Copies of the curves where the plane cuts the face (a new array the
  // caller frees with SM_free, the curves the caller's).
  static void PlaneFaceIntersection(int face, int plane, double tolerance, int* count, int** curves);
  // The miter curve from P to Q along the edges; the answer is always 0.
  static int CreateMiterCurve(const std::vector<int>& edges, double P[3], double Q[3], double* tolerances,
                              OZ_CURVE_struct_s** curve);
  // The straight spine across the faces along the direction entity.
  static OZ_CURVE_struct_s* CreateLinearSpineFromVector(const std::vector<int>& faces, unsigned direction);
  // One curve of the edge chain: chained from the point, or joined (the
  // longest of several); null for no edges.
  static OZ_CURVE_struct_s* CreateCurveFromEdges(const std::vector<int>& edges, bool joinThroughPoint,
                                                 const Math::Point3& point, double distanceTolerance,
                                                 double angleTolerance);
  // The faces do not make one chain (some face alone, or more than two ends).
  static bool CheckGapsInBlendFaces(const std::vector<int>& faces);
  // The chain's free end at the edge (part lengths).
  static void GetEndPointFromTangentHoldingLine(int edge, const std::vector<int>& chain, double tolerance,
                                                double P[3]);
  // Where the plane cuts the curve over the interval (a new array, SM_free).
  static void PlaneCurveIntersection(int plane, int curve, VX_INTERVAL_s* interval, int* count,
                                     VX_VECTOR_s** points);
  // Each edge's curve mapped to the edge (its first edge).
  static void CreateCurveEdgeMap(std::map<int, int>& map, int count, VX_EDGE_array_s* arrays);

  // First-generation segments. The loft coordinates on the procedure face
  // of the start and end points of the segment's miter edge at that end
  // (0 start, else end); (0, 0) without one.
  static void FindMiterEdgeParameters(AFBSegment* segment, int end, double tolerance, double out[2]);
  // The spine parameter where the section's plane meets the curve; without
  // a crossing, the spine end on the side of the curve the section is at;
  // 0 without section, curve or spine.
  static double SectionalPlaneLawCurveIntersection(AFBSegment* segment, int section, int curve,
                                                   OZ_CURVE_struct_s* spine, double tolerance);
  // The blend-end trim points on the first and last procedure faces:
  // start-left, start-right, end-left, end-right, on the faces' bounds
  // across the loft.
  static void GetBlendEndTrimUvPointsFromVxFaces(AFBSegment* first, AFBSegment* last, double tolerance,
                                                 double a[2], double b[2], double c[2], double d[2]);
  // The first and last accelerated faces trimmed at the blend ends, when
  // the blend is one open chain.
  static void EndTrimBlendFace(AFBSegmentManager& manager, double tolerance);
  // The first-generation blend of the feature data: the blend sheets in
  // bodies and their origination in the data. 0; 4015318 when a surface did
  // not converge (the sheets kept); else a code, nothing kept.
  static int CreateAFBBody(AFBFeatureData* data, std::vector<int>& bodies);

 private:
  // One B-curve per curve over its interval (a copy of a B-curve already
  // over it), appended; curves that give none are left out.
  static void MakeBCurvesOverIntervals(int count, const int* curves, const VX_INTERVAL_s* intervals,
                                       std::vector<int>& out, double tolerance);
  // The section curves of the live faces with the surface (copied into a
  // face's partition when it lies in another), appended once each; the
  // last copy made in *surfaceCopy.
  static void IntersectSurfaceWithFaces(int surface, const std::vector<int>& faces, std::vector<int>& curves,
                                        std::vector<VX_INTERVAL_s>& intervals, int* surfaceCopy);
  // Whether the edge is a u (1) or v (2) bound iso line of the face.
  static int GetIsoStatusForVxCurveInternal(int face, int edge, int* status, double* parameter);
};

}  // namespace ModlSurface
}  // namespace Vorn
