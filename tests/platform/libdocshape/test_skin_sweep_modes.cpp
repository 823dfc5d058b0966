// One section swept along one guide with the orientations, scalings and the
// spine the sweep engine takes: where the last section lands tells each
// apart from the plain sweep (which carries a 10 mm line across a 100 mm
// guide unturned and unscaled to (0..10, 100, 0)). Then the refusals and
// every kernel call failing in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "docshape/skin_engines.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "featurebase/references.h"
#include "fixtures/kernel_faults.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_skin.h"

namespace {

using V = std::vector<double>;

// Laws by their id: 1 turns from 0 to 90 degrees, 2 grows from 1 to 4, 3
// from 1 to 3 (each linear in s).
int LawValue(int id, double s, double* value) {
  switch (id) {
    case 1: *value = 90.0 * s; return 0;
    case 2: *value = 1.0 + 3.0 * s; return 0;
    case 3: *value = 1.0 + 2.0 * s; return 0;
    default: return 1;
  }
}

class SweepModes : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    EVC_law_services_s services{};
    services.law_value = LawValue;
    EVC_set_law_services(&services);
  }
  void TearDown() override {
    EVC_set_law_services(nullptr);
    MillimetrePart::TearDown();
  }
  tag_t Line(V a, V b) {
    const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  // A circle of the radius about the origin in the xz plane.
  tag_t Ring(double radius) {
    const double columns[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // X = x, Y = z, Z = -y
    tag_t matrix = 0, arc = 0;
    EXPECT_EQ(ES_create_matrix_in_part(part, columns, &matrix), 0);
    const double values[6] = {0, 2 * M_PI, 0, 0, 0, radius};
    EXPECT_EQ(ES_create_arc_in_part(part, values, matrix, &arc), 0);
    return arc;
  }
  // The quarter circle about (100, 0, 0) from the origin to (100, 100, 0).
  tag_t Bend() {
    const double columns[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t matrix = 0, arc = 0;
    EXPECT_EQ(ES_create_matrix_in_part(part, columns, &matrix), 0);
    const double values[6] = {M_PI / 2, M_PI, 100, 0, 0, 100};
    EXPECT_EQ(ES_create_arc_in_part(part, values, matrix, &arc), 0);
    return arc;
  }
  PROFILE_CURVES* String(tag_t curve, int direction = 1) {
    tags.push_back(curve);
    PROFILE_CURVES& s = strings.emplace_back();
    s.num_curves = 1;
    s.curves = &tags.back();
    s.direction = direction;
    return &s;
  }
  // The plain input: the 10 mm line across the origin swept up the y axis.
  SKIN_IN Plain() {
    SKIN_IN in{};
    in.num_sections = in.num_guides = 1;
    in.sections = String(Line({0, 0, 0}, {10, 0, 0}));
    in.guides = String(Line({0, 0, 0}, {0, 100, 0}));
    in.tolerances[0] = in.tolerances[2] = 0.01;
    in.tolerances[1] = 0.5;
    return in;
  }
  int Sweep(SKIN_IN& in, int* body) {
    SKIN_OUT out{};
    int status = -1;
    k43skin(&in, &out, &status);
    *body = out.body;
    SKIN_OUT_free(&out);
    return status;
  }
  // Whether the body has a vertex at the point (mm).
  static bool HasVertex(int body, V at) {
    int n = 0;
    Vorn::KernelArray<int> vertices;
    if (VX_BODY_ask_vertices(body, &n, vertices.out()) != 0) return false;
    for (int i = 0; i < n; ++i) {
      int point = 0;
      VX_VECTOR_s p{};
      if (VX_VERTEX_ask_point(vertices[static_cast<size_t>(i)], &point) != 0 || VX_POINT_ask(point, &p) != 0) continue;
      if (std::hypot(p.x * 1e3 - at[0], p.y * 1e3 - at[1], p.z * 1e3 - at[2]) < 0.05) return true;
    }
    return false;
  }
  // A ruled sheet from the y axis (0..100 mm) to the line from (10, 0, 0)
  // to (0, 100, 10): its rulings turn from along x to along z.
  int TwistedSheet() {
    auto line = [](double* ends) {
      static int mult[2] = {2, 2};
      static double knot[2] = {0, 1};
      VX_BCURVE_sf_s f{};
      f.degree = 1;
      f.n_vertices = 2;
      f.vertex_dim = 3;
      f.vertex = ends;
      f.n_knots = 2;
      f.knot_mult = mult;
      f.knot = knot;
      return f;
    };
    static double a[6] = {0, 0, 0, 0, 0.1, 0}, b[6] = {0.01, 0, 0, 0, 0.1, 0.01};
    const VX_BCURVE_sf_s fa = line(a), fb = line(b);
    VX_SKIN_section_s sections[2] = {{1, &fa, false, false, {}}, {1, &fb, false, false, {}}};
    VX_BODY_make_lofted_o_s o = VX_BODY_make_lofted_o_m;
    o.ruled = true;
    VX_SKIN_result_s made{};
    EXPECT_EQ(VX_BODY_make_lofted(2, sections, &o, &made), 0);
    const int sheet = made.body;
    VX_SKIN_result_r_f(&made);
    return sheet;
  }
  // A rebuild record asking quintic surfaces of three segments each way
  // within 0.01 mm (the 208-byte record written at its offsets).
  REBUILD_data_s* Quintic() {
    std::memset(record, 0, sizeof record);
    auto set = [&](int offset, int v) { std::memcpy(record + offset, &v, sizeof v); };
    for (int offset : {24, 28}) set(offset, 2);
    for (int offset : {32, 40}) set(offset, 5);
    for (int offset : {36, 44}) set(offset, 3);
    const double tolerance = 0.01;
    std::memcpy(record + 64, &tolerance, sizeof tolerance);
    return reinterpret_cast<REBUILD_data_s*>(record);
  }
  std::deque<tag_t> tags;
  std::deque<PROFILE_CURVES> strings;
  std::vector<int> sheets;  // orientation sheets of a case, deleted after it
  alignas(8) unsigned char record[208] = {};
};

TEST_F(SweepModes, TheLastSectionLandsWhereTheModeSends) {
  struct Case {
    const char* what;
    std::function<void(SKIN_IN&)> set;
    V far_end;  // where the section's end at (10, 0, 0) arrives
  };
  const Case cases[] = {
      {"plain", [](SKIN_IN&) {}, {10, 100, 0}},
      {"fixed", [](SKIN_IN& in) { in.orientation = 4; }, {10, 100, 0}},
      // The line from the section's end to the curve's end turns from x to z.
      {"toward a curve",
       [this](SKIN_IN& in) {
         in.orientation = 3;
         in.orient_string = String(Line({10, 0, 0}, {0, 100, 10}));
       },
       {0, 100, 10}},
      // The sheet's rulings along the guide turn from x to z.
      {"by the face of a sheet",
       [this](SKIN_IN& in) {
         in.orientation = 1;
         in.orient_sheet = TwistedSheet();
       },
       {0, 100, 10}},
      // The same through the face reference of the sheet's face.
      {"by a face reference",
       [this](SKIN_IN& in) {
         in.orientation = 1;
         const int sheet = TwistedSheet();
         sheets.push_back(sheet);
         int n = 0;
         Vorn::KernelArray<int> faces;
         EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
         Vorn::FACE_REFERENCE* fref = n == 1 ? FREF_ask_fref_of_face(faces[0]) : nullptr;
         EXPECT_NE(fref, nullptr);
         in.orient_face = fref ? static_cast<int>(fref->GetTag()) : 0;
       },
       {0, 100, 10}},
      // A quarter turn about the guide by the orientation law.
      {"by an angular law",
       [](SKIN_IN& in) {
         in.orientation = 6;
         in.laws[0] = 1;
       },
       {0, 100, -10}},
      // Twice the distance to the scaling curve at the end.
      {"scaled by a curve",
       [this](SKIN_IN& in) {
         in.scaling = 3;
         in.scale_string = String(Line({10, 0, 0}, {20, 100, 0}));
       },
       {20, 100, 0}},
      // Twice the distance to the point (0, -100, 0) at the end.
      {"scaled toward a point",
       [](SKIN_IN& in) {
         in.scaling = 4;
         in.scale_values[1] = -100;
       },
       {20, 100, 0}},
      {"scaled by a cubic blend",
       [](SKIN_IN& in) {
         in.scaling = 2;
         in.scale_option = 2;
         in.scale_values[0] = 1;
         in.scale_values[1] = 3;
       },
       {30, 100, 0}},
      {"scaled linearly",
       [](SKIN_IN& in) {
         in.scaling = 2;
         in.scale_option = 1;
         in.scale_values[0] = 1;
         in.scale_values[1] = 0.5;
       },
       {5, 100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SKIN_IN in = Plain();
    c.set(in);
    int body = 0;
    ASSERT_EQ(Sweep(in, &body), 0);
    EXPECT_TRUE(HasVertex(body, {0, 100, 0}));
    EXPECT_TRUE(HasVertex(body, c.far_end));
    if (c.far_end != V{10, 100, 0}) {
      EXPECT_FALSE(HasVertex(body, {10, 100, 0}));
    }
    VX_ENTITY_delete(1, &body);
    if (in.orient_sheet) VX_ENTITY_delete(1, &in.orient_sheet);
    for (int sheet : sheets) VX_ENTITY_delete(1, &sheet);
    sheets.clear();
  }
}

// Along a bend a spine along y keeps every section in a plane across y:
// the last one still runs along x. Without it the section turns with the
// bend.
TEST_F(SweepModes, ASpineKeepsTheSectionPlanesAcrossIt) {
  for (const bool with_spine : {true, false}) {
    SCOPED_TRACE(with_spine);
    SKIN_IN in = Plain();
    in.sections = String(Line({0, 0, 0}, {-10, 0, 0}));
    in.guides = String(Bend(), -1);
    if (with_spine) in.spine = String(Line({0, 0, 0}, {0, 100, 0}));
    int body = 0;
    ASSERT_EQ(Sweep(in, &body), 0);
    EXPECT_TRUE(HasVertex(body, {100, 100, 0}));
    EXPECT_EQ(HasVertex(body, {90, 100, 0}), with_spine);
    EXPECT_EQ(HasVertex(body, {100, 110, 0}) || HasVertex(body, {100, 90, 0}), !with_spine);
    VX_ENTITY_delete(1, &body);
  }
}

// The area and perimeter laws size a ring of radius 10: four times the
// area, three times the length at the end (radius 20 and 30).
TEST_F(SweepModes, AreaAndPerimeterLawsSizeTheSection) {
  struct Case {
    int scaling, law;
    double area, radius;
  };
  const double area = M_PI * 100, length = 2 * M_PI * 10;
  for (const Case c : {Case{5, 2, area, 20}, Case{6, 3, length, 30}}) {
    SCOPED_TRACE(c.scaling);
    // Laws in part units: the law's value times the section's own size.
    SKIN_IN in = Plain();
    in.sections = String(Ring(10));
    in.scaling = c.scaling;
    in.laws[1] = c.law;
    // The fake laws give factors; the engine reads sizes.
    EVC_law_services_s services{};
    static double unit = 0.0;
    static int law = 0;
    unit = c.area, law = c.law;
    services.law_value = [](int id, double s, double* value) {
      const int rc = LawValue(law == id ? id : 0, s, value);
      *value *= unit;
      return rc;
    };
    EVC_set_law_services(&services);
    int body = 0;
    ASSERT_EQ(Sweep(in, &body), 0);
    VX_BOX_s box{};
    ASSERT_EQ(VX_TOPOL_find_box(body, &box), 0);
    EXPECT_NEAR(box.coord[3] * 1e3, c.radius, 0.05);
    EXPECT_NEAR(box.coord[0] * 1e3, -c.radius, 0.05);
    VX_ENTITY_delete(1, &body);
  }
}

// The degrees and pole counts of the faces' B-surfaces, each as "du x dv,
// nu x nv" with u and v sorted so that the engine's choice of directions
// does not matter.
std::vector<std::string> SurfaceShapes(int body) {
  std::vector<std::string> shapes;
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  for (int i = 0; i < n; ++i) {
    int surf = 0;
    VX_BSURF_sf_s f{};
    EXPECT_EQ(VX_FACE_ask_surf(faces[static_cast<size_t>(i)], &surf), 0);
    if (VX_BSURF_ask(surf, &f) != 0) {
      shapes.push_back("not a B-surface");
      continue;
    }
    const int a[2] = {std::min(f.u_degree, f.v_degree), std::max(f.u_degree, f.v_degree)};
    const int b[2] = {std::min(f.n_u_vertices, f.n_v_vertices), std::max(f.n_u_vertices, f.n_v_vertices)};
    shapes.push_back(std::to_string(a[0]) + "x" + std::to_string(a[1]) + ", " + std::to_string(b[0]) + "x" +
                     std::to_string(b[1]));
    for (void* p : {static_cast<void*>(f.vertex), static_cast<void*>(f.u_knot_mult), static_cast<void*>(f.v_knot_mult),
                    static_cast<void*>(f.u_knot), static_cast<void*>(f.v_knot)})
      VX_MEMORY_free(p);
  }
  return shapes;
}

// The refit options of the rebuild record rebuild the swept and the lofted
// surfaces at the degrees and segment counts they give: quintic by three
// segments each way (8 poles), on the one face of a one-line section and
// on both faces of a two-line section.
TEST_F(SweepModes, RefitOptionsRebuildTheSurface) {
  REBUILD_data_s* rebuild = Quintic();
  for (const bool two_lines : {false, true}) {
    SCOPED_TRACE(two_lines);
    for (const bool refit : {false, true}) {
      SKIN_IN in = Plain();
      in.orientation = 3;  // the framed sweep
      in.orient_string = String(Line({10, 0, 0}, {0, 100, 10}));
      if (two_lines) {
        tags.push_back(Line({0, 0, 0}, {10, 0, 0}));
        tags.push_back(Line({10, 0, 0}, {10, 0, 5}));
        PROFILE_CURVES& chain = strings.emplace_back();
        chain.num_curves = 2;
        chain.curves = &tags[tags.size() - 2];
        chain.direction = 1;
        in.sections = &chain;
      }
      if (refit) in.rebuild = rebuild;
      int body = 0;
      const int st = Sweep(in, &body);
      ASSERT_EQ(st, 0);
      const std::vector<std::string> shapes = SurfaceShapes(body);
      ASSERT_EQ(shapes.size(), two_lines ? 2u : 1u);
      for (const std::string& shape : shapes)
        if (refit)
          EXPECT_EQ(shape, "5x5, 8x8");
        else
          EXPECT_NE(shape, "5x5, 8x8");
      // The refitted sheet still ends at the turned section.
      EXPECT_TRUE(HasVertex(body, {0, 100, 10}));
      VX_ENTITY_delete(1, &body);
    }
  }
  // A loft through two lines with the same record.
  PROFILE_CURVES sections[3] = {*String(Line({0, 0, 0}, {10, 0, 0})), *String(Line({0, 100, 0}, {10, 100, 20})), {}};
  LOFT loft{};
  loft.num_sections = 2;
  loft.sections = sections;
  loft.fit = 2;
  loft.tolerances[0] = loft.tolerances[2] = 0.01;
  loft.tolerances[1] = 0.5;
  loft.rebuild = rebuild;
  SKIN_OUT out{};
  int status = -1;
  k43loft(&loft, &out, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(SurfaceShapes(out.body), std::vector<std::string>{"5x5, 8x8"});
  VX_ENTITY_delete(1, &out.body);
  SKIN_OUT_free(&out);
}

TEST_F(SweepModes, RefusedInputsLeaveNoBody) {
  struct Case {
    const char* what;
    std::function<void(SKIN_IN&)> set;
    int status;
  };
  const Case cases[] = {
      {"a curve orientation without its string", [](SKIN_IN& in) { in.orientation = 3; }, 8},
      {"a scaling curve without its string", [](SKIN_IN& in) { in.scaling = 3; }, 8},
      {"a face orientation without a face", [](SKIN_IN& in) { in.orientation = 1; }, 8},
      {"an angular law that is not registered", [](SKIN_IN& in) { in.orientation = 6, in.laws[0] = 9; }, 8},
      {"an area law without a law", [](SKIN_IN& in) { in.scaling = 5; }, 8},
      {"a spine of no curve", [this](SKIN_IN& in) { in.spine = String(0); }, 5},
      // The point lies on the guide: no line toward it across the tangent.
      {"a point on the guide", [](SKIN_IN& in) { in.orientation = 5, in.orient_vector[1] = 50; }, 4},
      {"a scale point at the start", [](SKIN_IN& in) { in.scaling = 4; }, 4},
      {"an area law on an open section", [](SKIN_IN& in) { in.scaling = 5, in.laws[1] = 2; }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SKIN_IN in = Plain();
    c.set(in);
    const size_t before = fixtures::kernel_bodies_made();
    int body = 7;
    EXPECT_EQ(Sweep(in, &body), c.status);
    EXPECT_EQ(body, 0);
    EXPECT_EQ(fixtures::kernel_bodies_made(), before);
  }
}

TEST_F(SweepModes, EveryKernelCallOfAFramedSweepFailingInTurn) {
  SKIN_IN in = Plain();
  in.orientation = 3;
  in.orient_string = String(Line({10, 0, 0}, {0, 100, 10}));
  in.scaling = 3;
  in.scale_string = String(Line({10, 0, 0}, {20, 100, 0}));
  in.rebuild = Quintic();
  int body = 0;
  const int failed = fixtures::fail_each_kernel_call([&] {
    const int status = Sweep(in, &body);
    EXPECT_EQ(body == 0, status != 0);
    return status;
  });
  EXPECT_GT(failed, 0);
  // Turned toward the curve, scaled to twice its length and refitted.
  EXPECT_TRUE(HasVertex(body, {0, 100, 20}));
  EXPECT_EQ(SurfaceShapes(body), std::vector<std::string>{"5x5, 8x8"});
  VX_ENTITY_delete(1, &body);
}

}  // namespace
