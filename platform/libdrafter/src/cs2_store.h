#pragma once
// The state of the constraint systems: geometry in frame coordinates, the
// vertices and constraints, and the solve over them.

#include <map>
#include <vector>

#include "drafter/cs2.h"
#include "reckon/curve.h"

namespace Vorn {
namespace Drafter {

enum class Kind { point, line, arc, curve };

// The shape of a geometry in frame coordinates: what a solve reads and moves.
struct Shape {
  Kind kind = Kind::point;
  double p[2] = {};             // point
  double a[2] = {}, b[2] = {};  // line from a to b
  double c[2] = {};             // arc centre
  double r = 0.0;
  double ts = 0.0, te = 0.0;  // arc start and end angles in the frame
  OZ_CURVE_struct_s* record = nullptr;  // other curves (fixed), model coordinates
  double range[2] = {};
};

struct Geom : Shape {
  tag_t entity = 0;
  bool fixed = false;
  std::vector<tag_t> vertices;  // line: start, end; arc: centre, start, end; point: the point
  int sense = 1;                // 1 counter-clockwise about the frame normal, -1 clockwise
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
  bool helped = false;
  // Solve state: the contact parameter on a fixed curve, and for tangents
  // the vertex the tangency binds (-1 none).
  double s = 0.0;
  bool hasS = false;
  int bound = -1;
  bool sInitialised = false;
};

struct VertexRef {
  tag_t cs = 0;
  tag_t geom = 0;
  int index = 0;
};

struct System {
  tag_t tag = 0;
  CS2_csys_t frame{};
  CS2_prefs_t prefs{};
  std::vector<Geom> geoms;
  std::vector<Con> cons;
  tag_t dragging = 0;
  double dragTarget[2] = {};
  bool dragActive = false;
};

System* SystemOf(tag_t cs);
Geom* GeomOf(System* s, tag_t entity);
const VertexRef* VertexOf(tag_t vertex);
// 2D position of a vertex.
void VertexPoint(const Shape& g, int index, double out[2]);
// Frame coordinates of a model point and back.
void ToFrame(const CS2_csys_t& f, const double p[3], double out[2]);
void ToModel(const CS2_csys_t& f, const double p[2], double out[3]);

// Solves the system's free geometry; the drag target, when active, pulls
// its point. Writes each constraint's status. Returns true when every
// constraint holds within the linear tolerance.
bool Solve(System& s);
// Degrees of freedom left on the free geometry of the last solve (rank deficit).
int FreedomOf(System& s, const Geom& g);

}  // namespace Drafter
}  // namespace Vorn
