#pragma once
// Helpers of the developable-sheet tests: raised failures, reported texts,
// records of each type and the vertices of kernel sheets.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/lsfit_developable.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "document/rm.h"
#include "document/update.h"
#include "sheets/developable/fit_dev.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace devtest {

constexpr double kPi = 3.14159265358979323846;

// The text a call raised ("" when it raised nothing); the failure ends here.
template <class Call>
std::string raised_text(Call&& call) {
  try {
    call();
  } catch (Vorn::Error::Exception& e) {  // the failure under test
    std::string text = e.askText();
    e.endHandling();
    return text;
  }
  return "";
}

// Whether a line of the error log written since `from` holds the text.
inline bool logged_since(int from, const std::string& text) {
  for (int i = from; i < ERROR_ask_log_count(); ++i) {
    const char* line = ERROR_ask_log_line(i);
    if (line && std::string(line).find(text) != std::string::npos) return true;
  }
  return false;
}

inline LSFIT_simple_developable_geom_s record(int type, double radius, double semi_angle, const double box[4]) {
  LSFIT_simple_developable_geom_s g;
  LSFIT_init_simple_developable_geom(&g);
  g.type = type;
  g.location[0] = 0.01, g.location[1] = 0.02, g.location[2] = 0.03;
  g.axis[2] = 1.0;
  g.ref_direction[0] = 1.0;
  if (type != 2) g.radius = radius;
  g.semi_angle = semi_angle;
  for (int i = 0; i < 4; ++i) g.uv_box[i] = box[i];
  g.handle[0] = 0.04, g.handle[1] = 0.05, g.handle[2] = 0.06;
  return g;
}

// Positions of a body's vertices.
inline std::vector<VX_VECTOR_s> vertices_of(int body) {
  std::vector<VX_VECTOR_s> out;
  int n = 0;
  int* vs = nullptr;
  if (VX_BODY_ask_vertices(body, &n, &vs) != 0) return out;
  for (int i = 0; i < n; ++i) {
    int point = 0;
    VX_VECTOR_s p{};
    if (VX_VERTEX_ask_point(vs[i], &point) == 0 && VX_POINT_ask(point, &p) == 0) out.push_back(p);
  }
  VX_MEMORY_free(vs);
  return out;
}

// Whether some vertex lies within tol of p.
inline bool has_vertex_at(const std::vector<VX_VECTOR_s>& vertices, const double p[3], double tol) {
  for (const VX_VECTOR_s& v : vertices)
    if (std::hypot(v.x - p[0], v.y - p[1], v.z - p[2]) <= tol) return true;
  return false;
}

// The face of a new sheet of the record (its owner kept in owners).
inline int face_of_new_sheet(const LSFIT_simple_developable_geom_s& g, std::vector<Vorn::ScratchEntity>& owners) {
  tag_t sheet = 0;
  EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
  owners.emplace_back(static_cast<int>(sheet));
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(static_cast<int>(sheet), &n, &faces), 0);
  const int face = n == 1 ? faces[0] : 0;
  VX_MEMORY_free(faces);
  return face;
}

// Facet bodies of the part (those logged for deletion too unless skipped).
inline int facet_bodies(tag_t part, bool skip_logged = false) {
  int n = 0;
  for (tag_t e = RM_cycle_entities_by_type(part, RM_type_facet); e != 0; e = RM_next_entity_of_type(part, RM_type_facet, e))
    if (!skip_logged || !UPDATE_is_entity_logged_to_delete(e)) ++n;
  return n;
}

// Three planar faces along x (30 mm each, 60 mm deep, z = 0) sewn into one
// body; face[i] is the one starting at x = 30 i mm.
inline int sewn_chain_of_three(tag_t face[3]) {
  int sheets[3];
  for (int i = 0; i < 3; ++i) {
    const double box[4] = {0, 0, 0.03, 0.06};
    LSFIT_simple_developable_geom_s g = record(2, 0, 0, box);
    g.location[0] = 0.03 * i, g.location[1] = g.location[2] = 0;
    tag_t s = 0;
    EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &s), 0);
    sheets[i] = static_cast<int>(s);
  }
  int body = 0, failed = 1;
  OPTCRV_sew_array_of_sheets(3, sheets, 0.01, 2, &body, &failed);
  EXPECT_EQ(failed, 0);
  int n = 0;
  int* faces = nullptr;
  VX_BODY_ask_faces(body, &n, &faces);
  EXPECT_EQ(n, 3);
  for (int i = 0; i < n; ++i) {
    VX_BOX_s b;
    VX_TOPOL_find_box(faces[i], &b);
    face[static_cast<int>((b.coord[0] + 0.015) / 0.03)] = static_cast<tag_t>(faces[i]);
  }
  VX_MEMORY_free(faces);
  return body;
}

}  // namespace devtest
