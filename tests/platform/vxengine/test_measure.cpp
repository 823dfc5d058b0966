// Boxes, mass properties and faceting.

#include "vx_test_util.h"
#include "vxengine/vx_platform.h"

using namespace vxtest;
using fixtures::KernelBody;

namespace {

VX_mass_props_r_s props(std::vector<int> tags) {
  VX_mass_props_r_s mp{};
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  EXPECT_EQ(VX_TOPOL_eval_mass_props(static_cast<int>(tags.size()), tags.data(), 0.99, &o, &mp), 0);
  return mp;
}

TEST(MassProps, BlockAndCylinderClosedForms) {
  const double a = 0.04, b = 0.02, c = 0.01;
  KernelBody blk = fixtures::make_block(40, 20, 10);
  VX_mass_props_r_s m = props({blk.body});
  EXPECT_NEAR(m.amount, a * b * c, 1e-15);
  EXPECT_VEC_NEAR(m.c_of_g, (VX_VECTOR_s{a / 2, b / 2, c / 2}), 1e-14);
  EXPECT_NEAR(m.inertia[0], m.amount * (b * b + c * c) / 12, 1e-18);
  EXPECT_NEAR(m.inertia[4], m.amount * (a * a + c * c) / 12, 1e-18);
  EXPECT_NEAR(m.inertia[8], m.amount * (a * a + b * b) / 12, 1e-18);
  EXPECT_NEAR(m.inertia[1], 0.0, 1e-18);

  const double r = 0.01, h = 0.03;
  KernelBody cyl = fixtures::make_cylinder(10, 30);
  m = props({cyl.body});
  double vol = M_PI * r * r * h;
  EXPECT_NEAR(m.amount, vol, 1e-12 * vol);
  EXPECT_VEC_NEAR(m.c_of_g, (VX_VECTOR_s{0, 0, h / 2}), 1e-12);
  EXPECT_NEAR(m.inertia[8], vol * r * r / 2, 1e-7 * vol * r * r);
  EXPECT_NEAR(m.inertia[0], vol * (3 * r * r + h * h) / 12, 1e-7 * vol * h * h);

  // Faces: area and periphery; edges: length.
  m = props({blk.face("top")});
  EXPECT_NEAR(m.amount, a * b, 1e-15);
  EXPECT_NEAR(m.periphery, 2 * (a + b), 1e-14);
  m = props({cyl.face("side")});
  EXPECT_NEAR(m.amount, 2 * M_PI * r * h, 1e-12);
  EXPECT_NEAR(m.periphery, 4 * M_PI * r, 1e-12);  // the seam is no boundary
  m = props({blk.edge("top front"), blk.edge("top back")});
  EXPECT_NEAR(m.amount, 2 * a, 1e-15);
  // Entities of different dimensions do not add up.
  VX_mass_props_r_s bad{};
  int mixed[2] = {blk.face("top"), blk.edge("top front")};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(2, mixed, 0.99, nullptr, &bad), VX_ERROR_bad_value);
  int del[2] = {blk.body, cyl.body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

TEST(MassProps, SheetPeripheryInInches) {
  // A 2 x 3 inch plate: part units inches, kernel metres.
  KernelBody blk = fixtures::make_block(2, 3, 1, fixtures::kInch);
  int top[1] = {blk.face("top")}, sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, top, &sheet), 0);
  VX_mass_props_r_s m = props({sheet});
  EXPECT_NEAR(m.amount, 6 * 0.0254 * 0.0254, 1e-15);
  EXPECT_NEAR(m.periphery, 10 * 0.0254, 1e-14);
  int del[2] = {blk.body, sheet};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

TEST(Boxes, TightBoxes) {
  KernelBody cyl = fixtures::make_cylinder(10, 30);
  VX_BOX_s b{};
  ASSERT_EQ(VX_TOPOL_find_box(cyl.body, &b), 0);
  const double want[6] = {-0.01, -0.01, 0.0, 0.01, 0.01, 0.03};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b.coord[i], want[i], 1e-9) << i;
  ASSERT_EQ(VX_TOPOL_find_box(cyl.edge("top circle"), &b), 0);
  EXPECT_NEAR(b.coord[2], 0.03, 1e-9);
  EXPECT_NEAR(b.coord[5], 0.03, 1e-9);
  remove(cyl.body);
  EXPECT_EQ(VX_TOPOL_find_box(cyl.body, &b), VX_ERROR_not_an_entity);
}

const VX_TOPOL_facet_table_s* table(const VX_TOPOL_facet_2_r_s& r, int type) {
  for (int i = 0; i < r.n_tables; ++i) {
    if (r.tables[i].type == type) return &r.tables[i];
  }
  return nullptr;
}

TEST(Facets, TablesOfACurvedFace) {
  KernelBody cyl = fixtures::make_cylinder(10, 30);
  int side = cyl.face("side");
  VX_TOPOL_facet_mesh_2_o_s mesh = VX_TOPOL_facet_mesh_2_o_m;
  mesh.have_curve_chord_tol = true;
  mesh.curve_chord_tol = 1e-4;
  VX_TOPOL_facet_choice_2_o_s choice = VX_TOPOL_facet_choice_2_o_m;
  choice.data_normal_idx = choice.normal_vec = choice.data_param_idx = choice.param_vec = true;
  VX_TOPOL_facet_2_r_s r{};
  ASSERT_EQ(VX_TOPOL_facet_2(1, &side, nullptr, &mesh, &choice, &r), 0);
  EXPECT_EQ(r.status, 0);
  const auto* ff = table(r, VX_facet_table_facet_fin_c);
  const auto* fin_fin = table(r, VX_facet_table_fin_fin_c);
  const auto* fin_data = table(r, VX_facet_table_fin_data_c);
  const auto* pidx = table(r, VX_facet_table_data_point_idx_c);
  const auto* pts = table(r, VX_facet_table_point_vec_c);
  const auto* nrm = table(r, VX_facet_table_normal_vec_c);
  const auto* par = table(r, VX_facet_table_param_vec_c);
  ASSERT_TRUE(ff && fin_fin && fin_data && pidx && pts && nrm && par);
  ASSERT_GT(ff->length, 0);
  EXPECT_EQ(ff->length % 3, 0);
  EXPECT_EQ(fin_fin->length, ff->length);
  const int* co = static_cast<const int*>(fin_fin->data);
  const int* fd = static_cast<const int*>(fin_data->data);
  const auto* p = static_cast<const VX_VECTOR_s*>(pts->data);
  const auto* n = static_cast<const VX_VECTOR_s*>(nrm->data);
  const auto* uv = static_cast<const VX_UV_s*>(par->data);
  int boundary = 0;
  for (int f = 0; f < fin_fin->length; ++f) {
    if (co[f] < 0) {
      ++boundary;
      continue;
    }
    EXPECT_EQ(co[co[f]], f);  // the fin across the fin across is the fin
    // A fin and its cofin run between the same two data points, opposite ways.
    int nf = (f % 3 == 2) ? f - 2 : f + 1, nc = (co[f] % 3 == 2) ? co[f] - 2 : co[f] + 1;
    EXPECT_EQ(fd[f], fd[nc]);
    EXPECT_EQ(fd[nf], fd[co[f]]);
  }
  EXPECT_GT(boundary, 0);
  for (int i = 0; i < pts->length; ++i) {
    EXPECT_NEAR(std::hypot(p[i].x, p[i].y), 0.01, 1e-9);
    EXPECT_NEAR(n[i].x * p[i].x + n[i].y * p[i].y, 0.01, 1e-9);  // outward unit normal
    EXPECT_NEAR(std::cos(uv[i].u) * 0.01, p[i].x, 1e-9);
  }
  // Facets are anticlockwise about the outward normal.
  for (int t = 0; t < ff->length / 3; ++t) {
    const VX_VECTOR_s &a = p[fd[3 * t]], &b = p[fd[3 * t + 1]], &c = p[fd[3 * t + 2]];
    VX_VECTOR_s e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    VX_VECTOR_s cr{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    EXPECT_GT(cr.x * a.x + cr.y * a.y, 0.0);
  }
  VX_TOPOL_facet_2_r_f(&r);
  EXPECT_EQ(r.n_tables, 0);
  VX_TOPOL_facet_2_r_f(&r);  // a released record may be released again
  remove(cyl.body);
}

TEST(Facets, DerivativesStripsAndLoops) {
  KernelBody cyl = fixtures::make_cylinder(10, 30);
  int side = cyl.face("side");
  VX_TOPOL_facet_mesh_2_o_s mesh = VX_TOPOL_facet_mesh_2_o_m;
  VX_TOPOL_facet_choice_2_o_s choice = VX_TOPOL_facet_choice_2_o_m;
  choice.data_param_idx = choice.param_vec = choice.deriv_vec = choice.deriv2_vec = choice.strip = true;
  VX_TOPOL_facet_2_r_s r{};
  ASSERT_EQ(VX_TOPOL_facet_2(1, &side, nullptr, &mesh, &choice, &r), 0);
  const auto* ff = table(r, VX_facet_table_facet_fin_c);
  const auto* strips = table(r, VX_facet_table_strip_c);
  const auto* par = table(r, VX_facet_table_param_vec_c);
  const auto* d1 = table(r, VX_facet_table_deriv_vec_c);
  const auto* d2 = table(r, VX_facet_table_deriv2_vec_c);
  ASSERT_TRUE(ff && strips && par && d1 && d2);
  // Derivatives at each data point: side of radius r about z, u the angle.
  const auto* uv = static_cast<const VX_UV_s*>(par->data);
  const auto* first = static_cast<const double*>(d1->data);
  const auto* second = static_cast<const double*>(d2->data);
  for (int i = 0; i < par->length; ++i) {
    const double u = uv[i].u;
    EXPECT_NEAR(first[6 * i], -0.01 * std::sin(u), 1e-12);   // Su
    EXPECT_NEAR(first[6 * i + 5], 1.0, 1e-12);                // Sv = z
    EXPECT_NEAR(second[9 * i], -0.01 * std::cos(u), 1e-12);  // Suu
    EXPECT_NEAR(second[9 * i + 8], 0.0, 1e-12);               // Svv
  }
  // Strips: one per facet, its fins in facet order.
  const auto* sp = static_cast<const VX_facet_pair_s*>(strips->data);
  const auto* fp = static_cast<const VX_facet_pair_s*>(ff->data);
  ASSERT_EQ(strips->length, ff->length);
  for (int i = 0; i < strips->length; ++i) {
    EXPECT_EQ(sp[i].first, fp[i].first);
    EXPECT_EQ(sp[i].second, fp[i].second);
  }
  const int facets = ff->length;
  VX_TOPOL_facet_2_r_f(&r);

  // The face's own loops give the same mesh; a loop of another face is refused.
  int n_loops = 0;
  int* loops = nullptr;
  ASSERT_EQ(VX_FACE_ask_loops(side, &n_loops, &loops), 0);
  mesh.n_loops = n_loops;
  mesh.loops = loops;
  ASSERT_EQ(VX_TOPOL_facet_2(1, &side, nullptr, &mesh, &choice, &r), 0);
  EXPECT_EQ(table(r, VX_facet_table_facet_fin_c)->length, facets);
  VX_TOPOL_facet_2_r_f(&r);
  VX_MEMORY_free(loops);
  int top = cyl.face("top");
  ASSERT_EQ(VX_FACE_ask_loops(top, &n_loops, &loops), 0);
  mesh.n_loops = n_loops;
  mesh.loops = loops;
  EXPECT_EQ(VX_TOPOL_facet_2(1, &side, nullptr, &mesh, &choice, &r), VX_ERROR_bad_value);
  EXPECT_EQ(r.n_tables, 0);
  VX_MEMORY_free(loops);
  remove(cyl.body);
}

TEST(Facets, BadInputHasCodesAndLeavesNothing) {
  KernelBody block = fixtures::make_block(10, 10, 10);
  const int before = VXP_entity_count();
  VX_TOPOL_facet_2_r_s r{};
  const int edge = block.edge("top front");
  const int transf[1] = {0};
  const int face = block.face("top");
  EXPECT_EQ(VX_TOPOL_facet_2(0, &face, nullptr, nullptr, nullptr, &r), VX_ERROR_bad_value);
  EXPECT_EQ(VX_TOPOL_facet_2(1, &edge, nullptr, nullptr, nullptr, &r), VX_ERROR_wrong_class);
  EXPECT_EQ(VX_TOPOL_facet_2(1, &face, transf, nullptr, nullptr, &r), VX_ERROR_bad_value);
  EXPECT_EQ(VX_TOPOL_facet_2(1, nullptr, nullptr, nullptr, nullptr, &r), VX_ERROR_bad_value);
  const int dead = block.body + 100000;
  EXPECT_EQ(VX_TOPOL_facet_2(1, &dead, nullptr, nullptr, nullptr, &r), VX_ERROR_not_an_entity);
  VX_TOPOL_facet_mesh_2_o_s no_list = VX_TOPOL_facet_mesh_2_o_m;
  no_list.n_loops = 1;  // loops counted, their list missing
  EXPECT_EQ(VX_TOPOL_facet_2(1, &face, nullptr, &no_list, nullptr, &r), VX_ERROR_bad_value);
  EXPECT_EQ(VX_TOPOL_facet_2(1, &face, nullptr, nullptr, nullptr, nullptr), VX_ERROR_bad_value);
  EXPECT_EQ(r.n_tables, 0);
  EXPECT_EQ(r.tables, nullptr);
  EXPECT_EQ(VXP_entity_count(), before);
  remove(block.body);
}

}  // namespace
