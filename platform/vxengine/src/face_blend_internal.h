#pragma once
// What the face blend's modules share: the walls of a side, the faults of a
// blend being worked out, and the blend surface's box with its contact ends.

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepTools_History.hxx>
#include <GeomAPI_IntSS.hxx>
#include <Geom_BSplineCurve.hxx>
#include <gp_Pln.hxx>

#include "kernel.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {

struct Side {
  std::vector<int> faces;
  std::vector<TopoDS_Shape> sections;  // section edges with the blend face
  double grow = 0.0;  // B-surface walls grown past their domain by this length
};

// A fault found while the blend is worked out: nothing is changed.
struct Fault {
  Fault(int t, std::vector<int> e = {}, std::vector<double> v = {})
      : token(t), entities(std::move(e)), values(std::move(v)) {}
  int token;
  std::vector<int> entities;
  std::vector<double> values;  // the size that failed, the radius it met
};

// The box of the blend surface; for each side, the ends (dir, end) that are
// its contact lines.
struct CutBox {
  double box[4];
  std::vector<std::pair<int, int>> contacts[2];
  bool check_whole = false;  // the sewn result is checked as a whole
  bool self_int = false;     // the blend's sections run into one another
};

// Splits the arguments with the tools into `split`, leaving the inputs as
// they are, within the tolerance; a split that fails is the unknown fault.
void SplitOrFault(BRepAlgoAPI_Splitter& split, const TopTools_ListOfShape& args, const TopTools_ListOfShape& tools,
                  double tolerance);

// The shapes as one compound.
TopoDS_Compound CompoundOf(const std::vector<TopoDS_Shape>& shapes);

// A point inside the face, on its surface; the orientation of an edge as
// the face uses it (TopAbs_EXTERNAL when it does not).
gp_Pnt InnerPoint(const TopoDS_Face& face);
TopAbs_Orientation UseIn(const TopoDS_Shape& face, const TopoDS_Shape& edge);

// A worked-out blend: the walls' new shape, the blend surface, and the
// history of the wall bodies' faces.
struct Outcome {
  TopoDS_Shape result;
  Handle(Geom_Surface) blend_surface;
  std::vector<Handle(Geom_Surface)> stretch_surfaces;  // of a mitered blend
  BRepTools_History history;
  bool on_blend(const Handle(Geom_Surface)& s) const {
    return s == blend_surface || std::find(stretch_surfaces.begin(), stretch_surfaces.end(), s) != stretch_surfaces.end();
  }
};

// Sections, splits, keeps the sides the blend continues and sews (a fault is
// thrown as Fault). Known: the box and contact ends when the caller has them,
// else they are found on the walls.
Outcome Blend(Side sides[2], const std::vector<int>& bodies, bool reversed[2], const Handle(Geom_Surface)& surface,
              const VX_UVBOX_s& box, double tolerance, const CutBox* known = nullptr);

// The planar ball's blend in one pass, when the walls are one planar face
// each of one solid and planar faces close the blend off; none otherwise.
std::optional<Outcome> PlanarBlend(Side sides[2], const std::vector<int>& bodies, const Handle(Geom_Surface)& surface,
                                   const CutBox& cut, double tolerance);

// The ball of one constant radius: between planes the cylinder about the
// line where the walls offset by the radius meet, else the curved ball.
Handle(Geom_Surface) RollingBall(Side sides[2], const bool reversed[2], double radius, double tolerance,
                                 CutBox* cut);

// The ball rolled between walls of which one at least is curved (planes,
// cylinders and B-surfaces): the circular pipe about the line where the walls
// offset by the radius meet, through its feet on both walls.
Handle(Geom_Surface) CurvedRollingBall(Side sides[2], const bool reversed[2], double radius, double tolerance,
                                       CutBox* cut);

// A wall side's surface and the sign that turns its normal (du x dv) to the
// side the ball rolls on.
struct Wall {
  Handle(Geom_Surface) surface;
  double sign = 1.0;
  GeomAbs_SurfaceType type = GeomAbs_OtherSurface;
};

// One surface for the whole side, a plane, a cylinder or a B-surface; the
// fault unknown for anything else.
Wall WallOf(const Side& side, bool reversed);
// The same for one face of a side, a B-surface grown past its domain by
// `grow` at each bounded end (its end spans continued, its parameters kept;
// a rational one keeps its domain); whether all the side's faces lie on one
// surface the same way round.
Wall WallOfFace(int face, bool reversed, double grow = 0.0);
bool OneSurface(const Side& side);
// Whether the rolling ball takes the sides: each on one surface, or each
// side's faces planar in one plane (faces cut apart keep their plane).
bool BallRolls(const Side sides[2]);

// The wall offset by the radius to the ball's side; analytic ones as their
// own kind of surface.
Handle(Geom_Surface) Offset(const Wall& w, double radius);

// The range of a curve: its own when bounded, else over the walls'
// vertices and a margin of a tenth of that and `extra`.
void BranchRange(const Handle(Geom_Curve)& c, const std::vector<gp_Pnt>& points, double extra, double* lo,
                 double* hi);
std::vector<gp_Pnt> WallPoints(Side sides[2]);

// The branch of an intersection nearest both sides' faces, over its own
// range or, unbounded, over the walls and a margin; null when there is none.
Handle(Geom_Curve) NearestBranch(GeomAPI_IntSS& meet, Side sides[2], double margin, double* lo, double* hi);

// A size along the blend: a constant, or a law over the spine's run (0 to 1).
struct SizeLaw {
  double constant = 0.0;
  Handle(Geom_BSplineCurve) law;  // its x is the value
  bool set() const { return !law.IsNull() || constant != 0.0; }
  double At(double s) const;
  double Largest() const;
};

enum class SizeKind { Radius, Chord };
enum class SectionKind { Circle, Rho, CentreRadius, Magnitudes };

// What the options ask of the ball: radii (or a chord) on each side and the
// section's shape.
struct Sizes {
  SizeKind kind = SizeKind::Radius;
  SizeLaw left, right;  // a chord in left alone
  SectionKind section = SectionKind::Circle;
  SizeLaw conic;        // rho or the middle radius
  double magnitudes[2] = {0.0, 0.0};
  bool plain() const;   // one constant radius, circular sections
};

// The sizes the options select; VX_ERROR_bad_value for a selection that
// lacks its size or a malformed law.
Sizes SizesOf(const VX_FACE_make_blend_o_s& options);

// The weight of the middle vertex of the conic section from f0 to f1 with
// apex a, for the sweep between the wall normals; the fault rho for a rho
// outside (0, 1), range for a middle radius not above 0.
double SectionWeight(const Sizes& sizes, double s, const gp_Pnt& f0, const gp_Pnt& a, const gp_Pnt& f1,
                     double sweep);

// The ball's stations along the spine.
struct Station {
  double t = 0.0;  // on the guide
  double s = 0.0;  // on the spine's run, 0 to 1
  gp_Pnt centre, feet[2], apex;
  gp_Vec normals[2];
  double uv[2][2] = {{0, 0}, {0, 0}};
  double radii[2] = {0, 0};
  double weight = 1.0;
  bool inside[2] = {false, false};
  int on[2] = {0, 0};  // the side's face (of several surfaces) each foot stands on
};

// Ribs the caller asked for: where and whether to make their curves.
struct RibAsk {
  int kind = 21020;
  int count = 0;
  bool ends = true, curves = false;
  double spacing = 0.0;
};

struct RibsMade {
  std::vector<double> parameters;
  std::vector<gp_Pnt> centres;
  std::vector<Handle(Geom_Curve)> curves;
};

// The blend built station by station: sizes that vary, differ between the
// sides, a chord, conic sections or a spine. `spine` is a curve tag or 0.
Handle(Geom_Surface) StationBlend(Side sides[2], const bool reversed[2], const Sizes& sizes, int xsection,
                                  int spine, const RibAsk& ribs, double tolerance, CutBox* cut, RibsMade* made);

// A stretch's blend surface, the box it was made over and its parameter
// along the blend (the other runs across, from foot to foot).
struct StretchRun {
  Handle(Geom_Surface) surface;
  double box[4] = {0, 0, 0, 0};
  int along = 1;
};

// The blend faces made and, per face, the wall faces it was made from.
struct Made {
  std::vector<TopoDS_Face> faces;
  std::vector<std::vector<int>> walls;
  int sheet = 0;  // the body that holds them
  // Miters: the wall edge each crosses and the plane the miter edge lies in.
  std::vector<std::pair<int, gp_Pln>> miters;
  std::vector<StretchRun> runs;  // mitered: each stretch's surface in chain order
};

// A side whose faces meet at sharp edges: its stretches of smoothly joined
// faces in chain order and the sharp edge after each (a ring's last edge
// meets the first stretch again).
struct Stretches {
  int side = -1;
  std::vector<std::vector<int>> faces;
  std::vector<TopoDS_Edge> edges;
  bool closed = false;
};

// The stretches of the side with sharp edges (faces whose normals turn by
// more than `smooth` radians across their shared edge); none when no side
// has them, both do or its stretches do not make one chain (or ring).
std::optional<Stretches> SharpStretches(const Side sides[2], const bool reversed[2], double smooth);

// The stretches' blends (one `Made` each, in chain order) cut at the miters
// and sewn into one set of faces, with the miters recorded; the cuts reach
// this far round each joint.
void PutMiters(std::vector<Made> pieces, const Stretches& stretches, const Side sides[2], const bool reversed[2],
               double reach, double tolerance, Made* made);

// Ribs along a mitered blend: spread over the length of its centre line
// from stretch to stretch, each stretch's from where the middle of its
// section is kept on to the planes of the miters within `reach`.
void MiterRibs(const Made& made, const RibAsk& ask, double reach, RibsMade* out);
// The ball's centre at the middle of each stretch's run.
std::vector<gp_Pnt> StretchCentres(const Made& made, double reach);

// A mitered blend sewn into the walls of one solid: the slivers between the
// blend and the walls cut off, or where the balls roll outside, the
// spandrels added (the fault unknown when none is closed off). Walls that
// leave the blend open (a wall ending inside the solid) are closed off by
// the limits' half-spaces `within`, when given.
Outcome MitersAttached(const Made& made, const TopoDS_Shape& solid, const std::vector<TopoDS_Shape>& within,
                       double reach, double tolerance);
// The same sewn into sheet walls: their faces split along the blend's edges,
// the slivers between the blend and the corner dropped (the fault unknown
// when there are none).
Outcome MitersAttachedSheets(const Made& made, const Side sides[2], const std::vector<TopoDS_Shape>& walls,
                             double tolerance);

// The faces split by the tool, every piece kept.
void SplitBy(const TopoDS_Shape& tool, std::vector<TopoDS_Face>* faces, std::vector<std::vector<int>>* walls,
             double tolerance);

// One cut of the sheet: the tool, which pieces stay, the fault when none.
struct Limit {
  TopoDS_Shape tool;
  std::function<bool(const gp_Pnt&)> keeps;
  int fault;
};

// The limit planes (faces over the faces' box, about the foot of their
// middle) and caps of the options as cuts.
std::vector<Limit> PlaneAndCapLimits(const VX_FACE_make_blend_o_s& options, const std::vector<TopoDS_Face>& faces);

// Limit planes, caps and limit topologies: checked before anything is
// done, then cutting the sheet (the fault limit or cap when one misses it).
void CheckLimits(const VX_FACE_make_blend_o_s& options, int partition);
void CutByLimits(const VX_FACE_make_blend_o_s& options, std::vector<TopoDS_Face>* faces,
                 std::vector<std::vector<int>>* walls, double tolerance);

// The sheet's faces cut across where the run [lo, hi] along the surface's
// parameter `along` ends (the fault insufficient when nothing stays).
void CutToRun(const Handle(Geom_Surface)& surface, int along, double lo, double hi,
              std::vector<TopoDS_Face>* faces, std::vector<std::vector<int>>* walls, double tolerance);

// Limits with the walls attached: the outcome (the sewn body and its
// history from the walls) keeps the blend's change on the limits' kept
// sides only (of a limit topology's pieces, the one at the blend's middle;
// an edge cuts as swept along the blend's normal by `reach`). Walls of one
// solid, or sheets; VX_ERROR_bad_value for solids of several bodies and
// solids with sheets (LimitAttachedSolids takes those).
void LimitAttached(const VX_FACE_make_blend_o_s& options, const std::vector<TopoDS_Shape>& walls, Outcome* outcome,
                   double reach, double tolerance);
void LimitAttachedSheets(const VX_FACE_make_blend_o_s& options, const std::vector<TopoDS_Shape>& walls,
                         Outcome* outcome, double reach, double tolerance);
// The kept sides of the limit planes and caps, as half-spaces.
std::vector<TopoDS_Shape> LimitHalfSpaces(const VX_FACE_make_blend_o_s& options);
// The shape's part on every side given (the fault unknown when a common fails).
TopoDS_Shape OnKeptSides(TopoDS_Shape shape, const std::vector<TopoDS_Shape>& sides, double tolerance);
// The solid before with what the blend took off cut away and what it added
// fused on (wall faces the cuts split joined again): the outcome's result
// and its history from before's faces.
void ApplyChange(const TopoDS_Shape& before, const TopoDS_Shape& taken, const TopoDS_Shape& added, Outcome* outcome,
                 double tolerance);
// Limits on the walls of several solids, or of solids and sheets: the space
// round the blend within the limits, split by the blend face and the sheets,
// gives what lies between the blend and the walls (the fault range when
// nothing closes it off), applied to the solids united; sheets are cut back
// to it and joined to the solid (`size` the ball's largest, 0 for the
// caller's surface).
Outcome LimitAttachedSolids(const VX_FACE_make_blend_o_s& options, const Side sides[2], const std::vector<int>& bodies,
                            const Handle(Geom_Surface)& surface, const VX_UVBOX_s& box, const CutBox* known,
                            double size, double tolerance);
// A blend as the change to several solids (or solids and sheets) sees it:
// its faces, their surfaces (the first the outcome's blend surface) and
// stations along it, each a section's middle and its two ends (the contacts
// when `known`, else ends across the caller's surface).
struct SolidsBlend {
  struct Station {
    gp_Pnt mid, ends[2];
  };
  std::vector<TopoDS_Face> faces;
  std::vector<Handle(Geom_Surface)> surfaces;
  std::vector<Station> stations;
  bool known = true;
};
// The change LimitAttachedSolids makes, for any such blend: within the
// limits when there are any, else wherever the walls close it off (the
// fault range when nothing does).
Outcome SolidsChange(const VX_FACE_make_blend_o_s& options, const Side sides[2], const std::vector<int>& bodies,
                     const SolidsBlend& blend, double size, double tolerance);
// A mitered blend sewn into the walls of several solids, or of solids and
// sheets: the stations of each stretch where its faces are kept.
Outcome MitersAttachedSolids(const VX_FACE_make_blend_o_s& options, const Made& made, const Side sides[2],
                             const std::vector<int>& bodies, double size, double tolerance);
// The blend faces of a worked-out result.
std::vector<TopoDS_Face> BlendFacesOf(const Outcome& outcome);
// A limit topology as a cutting tool: a face or body as it is, an edge
// swept along the blend's normal by `reach` each way (the blend's size when
// not positive).
TopoDS_Shape LimitTopologyTool(int topol, const std::vector<TopoDS_Face>& blend, double reach);
// The same with the cuts given: the fault when none of the blend is kept.
void KeepWithinOnSheets(const std::vector<Limit>& limits, int fault, const std::vector<TopoDS_Shape>& walls,
                        Outcome* outcome, double tolerance);

// The blend entities: the faces in chain order, then their new edges, each
// with its sources (a face: its wall faces; a contact edge: its wall face;
// an end edge: the walls of both sides).
void PutEntities(const Made& made, int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls);

// The rib control asked (the fault bad ribs for a malformed one) and the
// ribs given back.
RibAsk RibsOf(const VX_blend_rib_control_s& control);
void PutRibs(const RibsMade& ribs, const RibAsk& ask, VX_blend_rib_r_s* out);

}  // namespace vx::fblend
