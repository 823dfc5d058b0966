#pragma once
// The state of the constraint systems: geometry in frame coordinates, the
// vertices and constraints, and the solve over them.

#include <cmath>
#include <vector>

#include "drafter/cs2.h"
#include "reckon/curve.h"

namespace Vorn {
namespace Drafter {

enum class Kind { point, line, arc, curve };

// The type of a geometry as the system read it: its kind, and for curves
// held through their record the kind of entity (CS2_geom_type_e).
int TypeOf(Kind kind, tag_t entity);

// The shape of a geometry in frame coordinates: what a solve reads and moves.
struct Shape {
  Kind kind = Kind::point;
  double p[2] = {};             // point
  double a[2] = {}, b[2] = {};  // line from a to b
  double c[2] = {};             // arc centre
  double r = 0.0;
  double ts = 0.0, te = 0.0;  // arc start and end angles in the frame
  OZ_CURVE_struct_s* record = nullptr;  // other curves (fixed), model coordinates
  // The record's allocation number: a caller's memory mark may free it, and
  // a record whose number changed is the system's no longer.
  unsigned long long recordSequence = 0;
  double range[2] = {};
};

struct Geom : Shape {
  tag_t entity = 0;
  int type = 0;  // CS2_geom_type_e as last read
  bool fixed = false;
  // Line: start, end; arc: centre, start, end; point: the point. A removed
  // vertex leaves 0 in its place.
  tag_t vertices[3] = {};
  int vertexCount = 0;
  int sense = 1;  // 1 counter-clockwise about the frame normal, -1 clockwise
  int status = 0;
};

struct Con {
  tag_t tag = 0;
  int type = 0;
  tag_t a = 0, b = 0;  // as given: vertices or geometry
  int helpType = 0;
  double help[6] = {};
  double value = 0.0;
  int status = 0;
  int apType = 0;
  bool helped = false;  // carries help data (coincident, tangent)
  // Where a helped constraint's contact ended after the last evaluation, as
  // CS2_ask_help_data gives it.
  int hasHelpPoint = 0;
  double helpPoint[6] = {};
  int hasHelpParameter = 0;
  double helpParameter[2] = {};
  // Solve state: the contact parameter on a fixed curve, and for tangents
  // the vertex the tangency binds (-1 none).
  double s = 0.0;
  bool hasS = false;
  int bound = -1;
  bool sInitialised = false;
};

// A live vertex: the geometry it was made on (which may have left the
// system since) and its place in that geometry's vertex list.
struct Vertex {
  tag_t tag = 0;
  tag_t geom = 0;
  int index = 0;
};

struct System {
  tag_t tag = 0;
  CS2_csys_t frame{};
  CS2_prefs_t prefs{};
  std::vector<Geom> geoms;
  std::vector<Con> cons;
  std::vector<Vertex> vertices;
  // Geometry replaced for a new type whose fixing the system still owes
  // (CS2_xg_apply_cs2_created_cons).
  std::vector<tag_t> refix;
  tag_t dragging = 0;
  double dragTarget[2] = {};
  bool dragActive = false;
};

System* SystemOf(tag_t cs);
Geom* GeomOf(System* s, tag_t entity);
// The live vertex of a tag in any system, and that system.
const Vertex* VertexOf(tag_t vertex, System** system = nullptr);
// 2D position of a vertex (inline: every residual of a solve asks it).
inline void VertexPoint(const Shape& g, int index, double out[2]) {
  switch (g.kind) {
    case Kind::point: out[0] = g.p[0], out[1] = g.p[1]; return;
    case Kind::line:
      out[0] = index == 0 ? g.a[0] : g.b[0];
      out[1] = index == 0 ? g.a[1] : g.b[1];
      return;
    case Kind::arc: {
      if (index == 0) {
        out[0] = g.c[0], out[1] = g.c[1];
        return;
      }
      const double t = index == 1 ? g.ts : g.te;
      out[0] = g.c[0] + g.r * std::cos(t);
      out[1] = g.c[1] + g.r * std::sin(t);
      return;
    }
    default: out[0] = out[1] = 0.0;
  }
}

// Reads again the curve records that a caller's memory mark freed.
void RefreshRecords(System& s);

// A new constraint without help data between a and b; its tag.
tag_t AddConstraint(System& s, int type, tag_t a, tag_t b);

// Frame coordinates of a model point and back.
void ToFrame(const CS2_csys_t& f, const double p[3], double out[2]);
void ToModel(const CS2_csys_t& f, const double p[2], double out[3]);

// Solves the system's free geometry; the drag target, when active, pulls
// its point. Writes each constraint's status and each geometry's status.
// Returns true when every constraint holds within the linear tolerance.
bool Solve(System& s);

}  // namespace Drafter
}  // namespace Vorn
