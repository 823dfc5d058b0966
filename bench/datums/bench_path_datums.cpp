// Path evaluators and datum coordinate systems against what they stand on:
// frames on a path of 20 edges against the composite curve called directly
// (the evaluator kept, and made again each time), the parameter of a point in
// space against Extrema_ExtPC, a rail-plane crossing against GeomAPI_IntCS,
// frame propagation over paths of growing length, and the update of a datum
// coordinate system against making its seven datums directly.

#include <benchmark/benchmark.h>

#include <Extrema_ExtPC.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <vector>

#include "curvefab/composite.h"
#include "datums/datum_csys.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vorn/PDATUM_rail_plane_intersect.h"
#include "vxengine/vx.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A millimetre work part, made once for the program.
tag_t Part() {
  static tag_t part = [] {
    tag_t p = 0;
    PART_create("bench", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    DATUM_CSYS_init_method();
    return p;
  }();
  return part;
}

// A straight path of n line entities of 5 mm each along x.
Vorn::SC_section* Straight(int n) {
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(Part(), 0.01, 0.0095, 0.5);
  for (int i = 0; i < n; ++i) {
    const double ends[6] = {5.0 * i, 0, 0, 5.0 * (i + 1), 0, 0};
    tag_t line = 0;
    ES_create_line_in_part(Part(), ends, &line);
    SC_section_add_input(section, line);
  }
  return section;
}

// The top circle (radius 50 mm, at z = 20 mm) of a kernel cylinder as a path.
Vorn::SC_section* Circle() {
  int body = 0;
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  VX_BODY_create_solid_cyl(0.05, 0.02, &basis, &body);
  int n = 0, *edges = nullptr;
  VX_BODY_ask_edges(body, &n, &edges);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(Part(), 0.01, 0.0095, 0.5);
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box;
    VX_TOPOL_find_box(edges[i], &box);
    if (box.coord[2] > 0.015) SC_section_add_input(section, OM_ask_object_tag(EREF_ask_eref_of_edge(edges[i])));
  }
  VX_MEMORY_free(edges);
  return section;
}

void FramesCached(benchmark::State& state) {
  Vorn::PDATUM_csys_evaluator* e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(Straight(20));
  CSYS_s csys;
  double t = 0.0;
  for (auto _ : state) {
    e->evaluate_csys(t, &csys);
    benchmark::DoNotOptimize(csys);
    t = std::fmod(t + 0.0137, 1.0);
  }
  OM_delete_object(e);
}
BENCHMARK(FramesCached);

void FramesRebuilt(benchmark::State& state) {
  Vorn::SC_section* path = Straight(20);
  CSYS_s csys;
  double t = 0.0;
  for (auto _ : state) {
    Vorn::PDATUM_csys_evaluator* e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(path);
    e->evaluate_csys(t, &csys);
    benchmark::DoNotOptimize(csys);
    OM_delete_object(e);
    t = std::fmod(t + 0.0137, 1.0);
  }
}
BENCHMARK(FramesRebuilt);

void FramesCompositeDirect(benchmark::State& state) {
  Vorn::PDATUM_csys_evaluator* e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(Straight(20));
  const auto* curve = static_cast<const csf::SmartCompositeCurve*>(e->get_curve_cpp());
  double t = 0.0;
  for (auto _ : state) {
    csf::Vector3d p = curve->Point(t);
    csf::Vector3d d = curve->Derivative(t, csf::CONTINUITY_SIDE_NONE);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(d);
    t = std::fmod(t + 0.0137, 1.0);
  }
  OM_delete_object(e);
}
BENCHMARK(FramesCompositeDirect);

void PointInSpaceEvaluator(benchmark::State& state) {
  Vorn::PDATUM_csys_evaluator* e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(Circle());
  double a = 0.0;
  for (auto _ : state) {
    Vorn::Math::Point3 p{70 * std::cos(a), 70 * std::sin(a), 35};
    benchmark::DoNotOptimize(e->parameter_at_point_in_space(&p, -1.0));
    a += 0.37;
  }
  OM_delete_object(e);
}
BENCHMARK(PointInSpaceEvaluator);

void PointInSpaceExtrema(benchmark::State& state) {
  Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0.02), gp_Dir(0, 0, 1)), 0.05);
  GeomAdaptor_Curve adaptor(circle);
  double a = 0.0;
  for (auto _ : state) {
    Extrema_ExtPC extrema(gp_Pnt(0.07 * std::cos(a), 0.07 * std::sin(a), 0.035), adaptor);
    benchmark::DoNotOptimize(extrema.IsDone());
    a += 0.37;
  }
}
BENCHMARK(PointInSpaceExtrema);

void CrossingEngine(benchmark::State& state) {
  PLN3_s plane{{0, 0, 0}, {1, 0, 0}};
  Vorn::PDATUM_rail_plane_intersect* rail =
      Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation_general(Circle(), &plane);
  double a = 0.0;
  for (auto _ : state) {
    PLN3_s turned{{0, 0, 0}, {std::cos(a), std::sin(a), 0}};
    rail->set_plane(&turned);
    benchmark::DoNotOptimize(rail->compute_all_intersections());
    a += 0.37;
  }
  OM_delete_object(rail);
}
BENCHMARK(CrossingEngine);

void CrossingIntCS(benchmark::State& state) {
  Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0.02), gp_Dir(0, 0, 1)), 0.05);
  double a = 0.0;
  for (auto _ : state) {
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(std::cos(a), std::sin(a), 0)));
    GeomAPI_IntCS intersection(circle, plane);
    benchmark::DoNotOptimize(intersection.NbPoints());
    a += 0.37;
  }
}
BENCHMARK(CrossingIntCS);

// The frame at the end of a path of n edges, the evaluator made each time:
// the frames are carried from the start, so the cost should grow as n.
void FramePropagation(benchmark::State& state) {
  Vorn::SC_section* path = Straight(static_cast<int>(state.range(0)));
  CSYS_s csys;
  for (auto _ : state) {
    Vorn::PDATUM_csys_evaluator* e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(path);
    e->set_use_slow_spin(true);
    e->evaluate_csys(1.0, &csys);
    benchmark::DoNotOptimize(csys);
    OM_delete_object(e);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(FramePropagation)->RangeMultiplier(2)->Range(5, 80)->Complexity(benchmark::oN);

void CsysUpdate(benchmark::State& state) {
  const double values[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  Vorn::FEATURE_RECORD* record = nullptr;
  DatumCsysCreateFrecFromMatrix(Part(), values, 1.0, 1.0, &record);
  int body = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FMI_invoke_create_body(record, 2, &body));
}
BENCHMARK(CsysUpdate);

void SevenDatumsDirect(benchmark::State& state) {
  const double origin[3] = {10, 20, 30};
  const double frames[3][9] = {{0, 1, 0, -1, 0, 0, 0, 0, 1}, {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0}};
  const double ends[3][3] = {{10, 21, 30}, {9, 20, 30}, {10, 20, 31}};
  for (auto _ : state) {
    tag_t made[7] = {0};
    ES_create_point(origin, &made[0]);
    for (int i = 0; i < 3; ++i) {
      made[1 + i] = DPLANE_create_doubles(Part(), 1, origin, frames[i]);
      made[4 + i] = DAXIS_create_doubles(Part(), 1, origin, ends[i]);
    }
    state.PauseTiming();
    for (tag_t e : made) UPDATE_log_entity_to_delete(e);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
}
BENCHMARK(SevenDatumsDirect);

}  // namespace
