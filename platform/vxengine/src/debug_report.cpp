// The kernel's debug report: the bodies at the start and at the stop.

#include <cstdio>

#include "kernel.h"
#include "vxengine/vx_debug_report.h"

namespace vx {
namespace {

// One report file, shared through g_report, is opened by the start call and closed by the stop
// call, with a summary of the entities written at each end. A non-null file pointer marks a report
// as running: another start is refused while it is set, and a stop without it does nothing.
struct Report {
  std::FILE* file = nullptr;
  bool bodies = true;
};
Report g_report;

void write_state(const char* when) {
  std::fprintf(g_report.file, "%s: %d entities\n", when, entity_count());
  if (!g_report.bodies) return;
  for_each_entity([](int tag, const Record& r) {
    if (r.kind != Kind::Body) return;
    // The maps hold each subshape once, so an edge shared by two faces counts once: a plain box
    // gives 6 faces, 12 edges and 8 vertices.
    TopTools_IndexedMapOfShape faces, edges, vertices;
    TopExp::MapShapes(r.shape, TopAbs_FACE, faces);
    TopExp::MapShapes(r.shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(r.shape, TopAbs_VERTEX, vertices);
    std::fprintf(g_report.file, "body %d type %d partition %d: %d faces, %d edges, %d vertices\n", tag,
                 body_type(r.shape), r.partition, faces.Extent(), edges.Extent(), vertices.Extent());
  });
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_DEBUG_report_start(const char* file, const VX_DEBUG_report_start_o_s* options) {
  VX_READ({
    need(file);
    if (g_report.file || (options && options->o_t_version != 3)) fail(VX_ERROR_bad_value);
    std::FILE* f = std::fopen((std::string(file) + ".txt").c_str(), "w");
    if (!f) fail(VX_ERROR_bad_value);
    g_report.file = f;
    g_report.bodies = !options || options->bodies;
    std::fprintf(f, "report %s\n", file);
    write_state("start");
  });
}

int VX_DEBUG_report_stop(void) {
  VX_READ({
    if (!g_report.file) return;
    write_state("stop");
    std::fclose(g_report.file);
    g_report.file = nullptr;
  });
}

}  // extern "C"
