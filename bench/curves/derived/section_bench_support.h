#pragma once
// What the section benchmarks share: a millimetre work part with a
// 100 x 60 x 40 mm block and its body entity, and the plain kernel baseline
// of one plane cut turned into B-curves.

#include <benchmark/benchmark.h>
#include <BRepAlgoAPI_Section.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "document/part.h"
#include "document/update.h"
#include "docutil/px.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace section_bench {

// The block and its entity go at the end.
struct BlockScene {
  tag_t part = 0, body = 0;
  int block = 0;
  BlockScene() {
    PART_create("bench_section", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(0);
    const VX_AXIS2_sf_s corner{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VX_BODY_create_solid_block(0.1, 0.06, 0.04, &corner, &block);
    body = es7000(block);
  }
  ~BlockScene() {
    UPDATE_log_entity_to_delete(body);
    UPDATE_do_delete_no_update();
    logical alive = false;
    if (VX_ENTITY_is(block, &alive) == 0 && alive) VX_ENTITY_delete(1, &block);
  }
  BlockScene(const BlockScene&) = delete;
  BlockScene& operator=(const BlockScene&) = delete;
};

// The edges of the shape's cut by the plane as B-curves; their count.
inline int SectionToBCurves(const TopoDS_Shape& shape, const gp_Pln& plane) {
  BRepAlgoAPI_Section cut(shape, plane);
  int n = 0;
  for (TopExp_Explorer e(cut.Shape(), TopAbs_EDGE); e.More(); e.Next()) {
    double t0 = 0, t1 = 0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), t0, t1);
    Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, t0, t1));
    benchmark::DoNotOptimize(b.get());
    ++n;
  }
  return n;
}

}  // namespace section_bench
