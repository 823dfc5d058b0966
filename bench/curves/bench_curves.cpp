// Costs of the associative curves: closed-form solves against the plain
// computation, constraint-system tangents against the analytic
// constructions, blend updates against building the cylinder and the curve
// on it directly, a move-and-evaluate re-solve against a fresh one, and the
// update of one curve as the part grows.

#include <benchmark/benchmark.h>

#include <GccAna_Lin2d2Tan.hxx>
#include <GccEnt.hxx>
#include <GccEnt_QualifiedCirc.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Pnt2d.hxx>

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/blend/blend_curve.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "reckon/bcurve.h"
#include "reckon/cos.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_abc.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane.h"
#include "vorn/ModlCurve/CircularBlendCurveParms.h"
#include "vorn/ModlCurve/CircularBlendCurveUIServices.h"
#include "vxengine/vx.h"

namespace {

// A fresh millimetre work part with the XY datum plane. What a benchmark
// makes in it is deleted when it ends (feature records first), so that no
// benchmark's objects are updated or searched by the next one.
struct Part {
  tag_t part = 0, xy = 0;
  std::vector<tag_t> entities;
  std::vector<Vorn::FEATURE_RECORD*> records;
  std::vector<OM_object_t*> objects;
  Part() {
    PART_create("bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    CURVE_ABC_set_solver(ABC_get_solved_geom);
    const double o[3] = {0, 0, 0}, f[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    xy = DPLANE_create_doubles(part, 1, o, f);
    entities.push_back(xy);
  }
  ~Part() {
    CONTEXT_set_work_part(part);
    for (Vorn::FEATURE_RECORD* r : records) CM_delete_frec(r);
    for (tag_t e : entities)
      if (TAG_ask_pointer_of_tag(e) != nullptr) UPDATE_log_entity_to_delete(e);
    for (OM_object_t* o : objects) UPDATE_log_object_to_delete(o);
    UPDATE_do_delete_no_update();
  }
  tag_t keep(tag_t entity) {
    entities.push_back(entity);
    return entity;
  }
};

struct Recipe {
  CURVE_ABC_create_data_s* r;
  Recipe(unsigned curve, unsigned arc, tag_t plane) {
    r = static_cast<CURVE_ABC_create_data_s*>(SM_alloc(sizeof(CURVE_ABC_create_data_s)));
    std::memset(r, 0, sizeof *r);
    ABC_init_recipe_data(r);
    ABC_common_init_recipe_data(r);
    r->curve_kind = curve;
    r->arc_kind = arc;
    r->support_plane = plane;
  }
  ~Recipe() { ABC_clean_recipe_data(r); }
  void at(int slot, double x, double y) {
    CURVE_ABC_constraint_s* c = ABC_add_constraint(r, ABC_CONSTR_POINT, 0, slot);
    c->location[0] = x, c->location[1] = y, c->location[2] = 0;
  }
};

tag_t Point(double x, double y, double z) {
  const double p[3] = {x, y, z};
  tag_t t = 0;
  ES_create_point(p, &t);
  return t;
}

void ThreePointArc_closed_form(benchmark::State& state) {
  Part p;
  Recipe r(1, 0, p.xy);
  r.at(0, 5, 0);
  r.at(1, -5, 0);
  r.at(2, 0, 5);
  for (auto _ : state) benchmark::DoNotOptimize(ABC_get_solved_geom(r.r));
}
BENCHMARK(ThreePointArc_closed_form);

// The same circle through three points as plain arithmetic. The points are
// read from memory the optimiser cannot see into at every round: with them
// known, it folds the whole computation to a constant.
void ThreePointArc_plain(benchmark::State& state) {
  struct P {
    double x, y;
  } a{5, 0}, b{-5, 0}, c{0, 5};
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const double ux = ((a.x * a.x + a.y * a.y) * (b.y - c.y) + (b.x * b.x + b.y * b.y) * (c.y - a.y) +
                       (c.x * c.x + c.y * c.y) * (a.y - b.y)) / d;
    const double uy = ((a.x * a.x + a.y * a.y) * (c.x - b.x) + (b.x * b.x + b.y * b.y) * (a.x - c.x) +
                       (c.x * c.x + c.y * c.y) * (b.x - a.x)) / d;
    benchmark::DoNotOptimize(std::hypot(a.x - ux, a.y - uy));
  }
}
BENCHMARK(ThreePointArc_plain);

void TangentLine_solver(benchmark::State& state) {
  Part p;
  const double v[6] = {0, 2 * M_PI - 0.1, 0, 0, 0, 5}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t circle = p.keep(ARC__create(p.part, 1, v, m));
  const tag_t from = p.keep(Point(10, 0, 0));
  for (auto _ : state) {
    Recipe r(0, 0, p.xy);
    CURVE_ABC_constraint_s* t = ABC_add_constraint(r.r, ABC_CONSTR_TANGENT, circle, 0);
    t->help_type = 1;
    t->help_data[0] = 2, t->help_data[1] = 5;
    ABC_add_constraint(r.r, ABC_CONSTR_POINT, from, 1);
    benchmark::DoNotOptimize(ABC_get_solved_geom(r.r));
  }
}
BENCHMARK(TangentLine_solver);

// The same solve of a recipe built once, as a feature's update re-solves
// it: the recipe and its constraints are put back as they were before each
// solve, which must give the same line every time.
void TangentLine_solver_resolve(benchmark::State& state) {
  Part p;
  const double v[6] = {0, 2 * M_PI - 0.1, 0, 0, 0, 5}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t circle = p.keep(ARC__create(p.part, 1, v, m));
  const tag_t from = p.keep(Point(10, 0, 0));
  Recipe r(0, 0, p.xy);
  CURVE_ABC_constraint_s* t = ABC_add_constraint(r.r, ABC_CONSTR_TANGENT, circle, 0);
  t->help_type = 1;
  t->help_data[0] = 2, t->help_data[1] = 5;
  CURVE_ABC_constraint_s* q = ABC_add_constraint(r.r, ABC_CONSTR_POINT, from, 1);
  const CURVE_ABC_create_data_s recipe = *r.r;
  const CURVE_ABC_constraint_s tangent = *t, point = *q;
  double first[6] = {};
  bool solved = false;
  for (auto _ : state) {
    *r.r = recipe, *t = tangent, *q = point;
    if (ABC_get_solved_geom(r.r) != 0) {
      state.SkipWithError("the line was not solved");
      break;
    }
    if (!solved) std::memcpy(first, r.r->geometry, sizeof first), solved = true;
    if (std::memcmp(first, r.r->geometry, sizeof first) != 0) {
      state.SkipWithError("a re-solve gave another line");
      break;
    }
  }
  *r.r = recipe;
}
BENCHMARK(TangentLine_solver_resolve);

void TangentLine_direct(benchmark::State& state) {
  const gp_Circ2d circle(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), 5);
  const gp_Pnt2d from(10, 0);
  for (auto _ : state) {
    GccAna_Lin2d2Tan lines(GccEnt::Unqualified(circle), from, 1e-9);
    benchmark::DoNotOptimize(lines.NbSolutions());
  }
}
BENCHMARK(TangentLine_direct);

// A corner blend feature of radius 2 between y = 0 and x = 12.
struct BlendPart : Part {
  Vorn::FEATURE_RECORD* record = nullptr;
  EXP_expression_t* radius = nullptr;
  BlendPart() {
    CircularBlendCurveInitMethod();
    const double e1[6] = {0, 0, 0, 10, 0, 0}, e2[6] = {12, 2, 0, 12, 12, 0};
    const tag_t l1 = keep(LINE__create(part, 1, e1)), l2 = keep(LINE__create(part, 1, e2));
    auto* ui = Vorn::ModlCurve::CircularBlendCurveUIServicesFactory::Create(nullptr);
    ui->SetSection1(TAG_ask_pointer_of_tag(l1));
    ui->SetSection2(TAG_ask_pointer_of_tag(l2));
    OM_set_int(ui, Vorn::ModlCurve::CircularBlendCurveServices::m_radiusOptionAttId, 2);
    EXP_create_system_exp(part, "2", &radius);
    ui->SetRadius(radius);
    ui->m_tangentInfluenceCurve1 = ui->m_tangentInfluenceCurve2 = 1.0;
    ui->Preview(0);
    CircularBlendCurve_create_frec(ui, &record);
    OM_delete_object(ui);
    if (record != nullptr) records.push_back(record);
    objects.push_back(radius);
  }
};

void BlendUpdate(benchmark::State& state, bool fresh) {
  BlendPart b;
  MACH__checking_level = fresh ? 1 : 0;
  RDEBUG_set_flag("CircularBlendCurve_DontUseMoveAndEvaluate", fresh ? 1 : 0);
  int i = 0;
  for (auto _ : state) {
    EXP_edit_exp(b.part, b.radius, (i++ % 2) ? "2" : "2.5");
    if (UPDATE_do_update() != 0 || !UPDATE_is_entity_updated(b.record->GetTag())) {
      state.SkipWithError("the blend was not updated");
      break;
    }
  }
  RDEBUG_set_flag("CircularBlendCurve_DontUseMoveAndEvaluate", 0);
  MACH__checking_level = 0;
}
void BlendUpdate_move_and_evaluate(benchmark::State& state) { BlendUpdate(state, false); }
void BlendUpdate_fresh_solve(benchmark::State& state) { BlendUpdate(state, true); }
BENCHMARK(BlendUpdate_move_and_evaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BlendUpdate_fresh_solve)->Unit(benchmark::kMillisecond);

// The same cylinder and a cubic on it in its parameters, made directly.
void BlendUpdate_direct(benchmark::State& state) {
  Part p;
  for (auto _ : state) {
    const VX_AXIS2_sf_s basis{{0.010, 0.002, -0.002}, {0, 0, 1}, {-M_SQRT1_2, M_SQRT1_2, 0}};
    int body = 0;
    VX_BODY_create_solid_cyl(0.002, 0.004, &basis, &body);
    int n = 0, *faces = nullptr;
    VX_BODY_ask_faces(body, &n, &faces);
    SURF* surface = nullptr;
    for (int i = 0; i < n && !surface; ++i) {
      SURF* s = nullptr;
      if (kfp_srf(faces[i], &s, 0.0254) == 0 && s && s->kind == SURF_CYLINDER) surface = s;
      else evsrff(s);
    }
    VX_MEMORY_free(faces);
    auto* knots = static_cast<double*>(SM_alloc(9 * sizeof(double)));
    auto* poles = static_cast<double*>(SM_alloc(20 * sizeof(double)));
    const double k[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i) knots[i] = k[i];
    for (int i = 0; i < 5; ++i) {
      poles[4 * i] = 3.93 + 0.39 * i, poles[4 * i + 1] = 2.1, poles[4 * i + 2] = 0, poles[4 * i + 3] = 1;
    }
    OZ_CURVE_struct_s* pc = EVC_create_bcurve(BCEV_from_nurb(4, 5, knots, poles));
    const double tol[2] = {0.0254, 0};
    const int options[3] = {1, 0, 0};
    int error = 0;
    BCURVE_DATA* out = bc_create_cos(pc, surface, tol, options, &error, nullptr);
    benchmark::DoNotOptimize(out);
    ev0952(out);
    evcrvf(pc);
    evsrff(surface);
    VX_ENTITY_delete(1, &body);
  }
}
BENCHMARK(BlendUpdate_direct)->Unit(benchmark::kMillisecond);

// One line feature between two points, updated after one moves, in parts
// with more and more points besides.
void LineUpdate_part_size(benchmark::State& state) {
  Part p;
  for (int i = 0; i < state.range(0); ++i) p.keep(Point(i, 100, 0));
  const tag_t a = p.keep(Point(0, 0, 0)), b = p.keep(Point(8, 0, 0));
  Recipe r(0, 0, p.xy);
  ABC_add_constraint(r.r, ABC_CONSTR_POINT, a, 0);
  ABC_add_constraint(r.r, ABC_CONSTR_POINT, b, 1);
  r.r->associative = true;
  ABC_get_solved_geom(r.r);
  tag_t eid = 0;
  ABC_create_curve_and_frec(r.r, p.part, 1, nullptr, nullptr, &eid);
  auto* line = static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
  p.records.push_back(line);
  const tag_t record = line->GetTag();
  int i = 0;
  for (auto _ : state) {
    const double to[3] = {8, (i++ % 2) ? 0.0 : 1.0, 0};
    ES_edit_point(b, to);
    if (UPDATE_do_update() != 0 || !UPDATE_is_entity_updated(record)) {
      state.SkipWithError("the line was not updated");
      break;
    }
  }
}
BENCHMARK(LineUpdate_part_size)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
