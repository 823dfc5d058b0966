// The host's job for developable sheets: the 100 x 60 x 40 mm block's top
// face made a sheet and tested for planarity by points and by normals, a
// quarter cylinder of radius 20 mm along x turned into its kernel form and
// back, a composite of a planar anchor 100 x 60 with a cylinder of radius 10
// at its edge y = 60 and its labels, and a point developed over a straight
// directrix along y.

#include "demo_developable.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "host_support.h"
#include "numerics/lsfit_developable.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_append.h"
#include "sheets/developable/fit_dev_cd.h"

namespace {

using host::check;
using host::fail;
// The one argument serves twice: decltype takes the pointer type from the header's declaration,
// and #fn makes the string that is looked up in the library. A changed signature in the header
// thus reaches the calls without an edit here.
#define DEV_FN(library, fn) host::symbol<decltype(&fn)>(library, #fn)

// Holds the entry points, looked up once when the job starts, so the steps call them like plain
// functions. A new entry needs both a member and an initialiser, in the same order, since members
// are initialised in the order they are declared.
struct Api {
  decltype(&FIT_DEV_cre_sheet_from_simple_developable_geom) sheet;
  decltype(&FIT_DEV_ask_is_sheet_planar_on_points) onPoints;
  decltype(&FIT_DEV_ask_is_sheet_planar_on_normals) onNormals;
  decltype(&FIT_DEV_convert_units_of_simple_developable_geom) convert;
  decltype(&FIT_DEV_create_anchor_comp) anchor;
  decltype(&FIT_DEV_append_cylindrical_or_conical_face) append;
  decltype(&FIT_DEV_free_cd) freeCd;
  decltype(&FIT_DEV_map_pt_tan_from_gen_cyl_to_dev) develop;
  explicit Api(void* l)
      : sheet(DEV_FN(l, FIT_DEV_cre_sheet_from_simple_developable_geom)),
        onPoints(DEV_FN(l, FIT_DEV_ask_is_sheet_planar_on_points)),
        onNormals(DEV_FN(l, FIT_DEV_ask_is_sheet_planar_on_normals)),
        convert(DEV_FN(l, FIT_DEV_convert_units_of_simple_developable_geom)),
        anchor(DEV_FN(l, FIT_DEV_create_anchor_comp)),
        append(DEV_FN(l, FIT_DEV_append_cylindrical_or_conical_face)),
        freeCd(DEV_FN(l, FIT_DEV_free_cd)),
        develop(DEV_FN(l, FIT_DEV_map_pt_tan_from_gen_cyl_to_dev)) {}
};

// Anything smaller than 5e-10 in size prints as 0, so rounding noise such as -3e-17 does not show
// up in the output as a tiny exponent or a negative zero. Other values keep six significant
// digits: 12.3456789 gives 12.3457.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(v) < 5e-10 ? 0.0 : v);
  return text;
}

// The four bounds go out in stored order, both lower ones first and then both upper ones. For the
// rectangle that plane() makes with a factor of 1 this reads 0, 0, 100, 60.
std::string box(const LSFIT_simple_developable_geom_s& g) {
  return number(g.uv_box[0]) + ", " + number(g.uv_box[1]) + ", " + number(g.uv_box[2]) + ", " + number(g.uv_box[3]);
}

// The separator goes before each label but the first, so {3, 5} gives "3, 5" and n = 0 gives an
// empty string without reading l.
std::string labels(int n, const int* l) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + std::to_string(l[i]);
  return out;
}

// A horizontal rectangle with one corner on the z axis, 100 mm along x and 60 mm along y, at
// height z in mm. The braces zero the rest, which leaves the lower bounds and the x and y of the
// location at 0. Lengths are multiplied by toKernel: with a factor of 0.001 a height of 40 is
// stored as 0.04.
LSFIT_simple_developable_geom_s plane(double toKernel, double z) {
  LSFIT_simple_developable_geom_s g{};
  g.type = 2;
  g.location[2] = z * toKernel;
  g.axis[2] = 1;
  g.ref_direction[0] = 1;
  g.radius = 1e19;
  g.uv_box[2] = 100 * toKernel;
  g.uv_box[3] = 60 * toKernel;
  return g;
}

// Both tests run on the same sheet and share point, normal and failed, so each answer is printed
// before the next call overwrites it. The return value is the yes or no, which is why a failure
// comes back separately through failed.
void planarity(const Api& api, double toKernel) {
  const LSFIT_simple_developable_geom_s top = plane(toKernel, 40);
  tag_t sheet = 0;
  api.sheet(&top, &sheet);
  if (sheet == 0) fail("the top face sheet", 1);
  double point[3], normal[3];
  int failed = 0;
  std::printf("developable sheets: the block's top face as a sheet:\n");
  const int byPoints = api.onPoints(sheet, 0.01, point, normal, &failed);
  if (failed) fail("the planarity by points", 1);
  std::printf("  by points: %s, plane z = %s\n", byPoints ? "planar" : "not planar", number(point[2]).c_str());
  const int byNormals = api.onNormals(sheet, 0.5, point, normal, &failed);
  if (failed) fail("the planarity by normals", 1);
  std::printf("  by normals: %s, plane z = %s\n", byNormals ? "planar" : "not planar", number(point[2]).c_str());
  // The delete call takes the address of an int array, so the tag is copied into an int first.
  int body = static_cast<int>(sheet);
  VX_ENTITY_delete(1, &body);
}

// The values start in part form: u from 0 to 90 degrees, v from 0 to 100 mm. Both conversions
// rewrite the same struct in place, so the last line should show radius 20 and box 0, 0, 90, 100
// again if the round trip loses nothing.
void quarterCylinder(const Api& api) {
  LSFIT_simple_developable_geom_s g{};
  g.type = 3;
  g.axis[0] = 1;
  g.ref_direction[2] = 1;
  g.radius = 20;
  g.uv_box[2] = 90;
  g.uv_box[3] = 100;
  std::printf("developable sheets: a quarter cylinder of radius 20 mm along x over 100 mm:\n");
  api.convert('p', &g);
  std::printf("  kernel form: radius %s, uv box %s\n", number(g.radius).c_str(), box(g).c_str());
  api.convert('u', &g);
  std::printf("  part form: radius %s, uv box %s\n", number(g.radius).c_str(), box(g).c_str());
}

// Builds the anchor, finds the label of one of its edges, hangs the cylinder on that label and
// prints what the structure then holds. The function owns cd once the anchor is made, so the later
// failure exits free it before calling fail.
void composite(const Api& api, double toKernel) {
  const double tols[2] = {0.0254, 0.5};
  const LSFIT_simple_developable_geom_s plate = plane(toKernel, 0);
  tag_t sheet = 0;
  FIT_DEV_composite_developable_s* cd = nullptr;
  check("the composite's anchor", api.anchor(tols, nullptr, &plate, &sheet, &cd));
  // The anchor edge whose middle lies at y = 60 mm.
  int label = 0;
  // Label 0 stands for "not found yet": it ends the search at the first match and is tested again
  // after the loop.
  for (int i = 0; i < cd->anchor.n_edges && label == 0; ++i) {
    int vertices[2] = {0, 0}, points[2] = {0, 0};
    VX_VECTOR_s at[2];
    if (VX_EDGE_ask_vertices(static_cast<int>(cd->anchor.edges[i]), vertices) != 0) continue;
    bool found = true;
    // The && chain stops at the first failed query, so no point is asked of a vertex that gave
    // none. The array at is filled only when found stays true, hence found is tested first below.
    for (int k = 0; k < 2; ++k)
      found = found && VX_VERTEX_ask_point(vertices[k], &points[k]) == 0 && VX_POINT_ask(points[k], &at[k]) == 0;
    // Both ends have to lie at y = 60. One end would not do: the side edge from (100, 0) to (100,
    // 60) also touches that line, while only the edge from (100, 60) to (0, 60) has both ends on
    // it.
    if (found && std::fabs(at[0].y - 60 * toKernel) < 1e-9 && std::fabs(at[1].y - 60 * toKernel) < 1e-9)
      label = cd->anchor.edge_labels[i];
  }
  if (label == 0) {
    api.freeCd(&cd);
    fail("the anchor's edge y = 60", 1);
  }
  Vorn::Math::Point3 ends[2] = {};
  double radii[2] = {10, 10};
  int index = 0;
  const int code = api.append(3, true, true, 1, label, ends, radii, 90.0, 0.0, -1, cd, &index);
  if (code != 0) {
    api.freeCd(&cd);
    fail("the cylindrical component", code);
  }
  std::printf("developable sheets: a composite of a planar anchor 100 x 60 and a cylinder of radius 10 at y = 60:\n");
  std::printf("  anchor: face label %d, edge labels %s\n", cd->anchor.face_label_index,
              labels(cd->anchor.n_edges, cd->anchor.edge_labels).c_str());
  // The count is of slots, not of branches, and a slot may be empty, so each pointer is tested
  // before use.
  for (int b = 0; b < cd->n_branch_slots; ++b) {
    const FIT_DEV_composite_developable_branch_s* branch = cd->branches[b];
    if (!branch) continue;
    for (int c = 0; c < branch->n_comps; ++c) {
      const FIT_DEV_composite_developable_comp_s& comp = branch->comps[c];
      std::printf("  cylinder: face label %d on edge %d of face %d, radius %s, edge labels %s\n", comp.face_label_index,
                  comp.att_edge_label, comp.parent_face_label_index, number(comp.geom.radius).c_str(),
                  labels(comp.n_edges, comp.edge_labels).c_str());
    }
  }
  api.freeCd(&cd);
}

// The six numbers of ends are the start (0, 0, 0) and the end (0, 60, 0) of the directrix. The
// point lies 25 along that line and 7 off it in z, so the two developed coordinates can be checked
// by eye.
void development(const Api& api, tag_t part) {
  const double ends[6] = {0, 0, 0, 0, 60, 0};
  tag_t line = 0;
  check("the directrix", ES_create_line_in_part(part, ends, &line));
  const double p[3] = {0, 25, 7}, none[3] = {0, 0, 0};
  double dev[2] = {0, 0}, devTangent[2] = {0, 0};
  MTX4_s m, inverse;
  check("the development of the point", api.develop(true, p, none, false, line, nullptr, dev, devTangent, &m, &inverse));
  std::printf("developable sheets: a straight directrix along y: (0, 25, 7) develops to (%s, %s)\n",
              number(dev[0]).c_str(), number(dev[1]).c_str());
  // This only logs the line; the deletion itself is done at the end of job().
  UPDATE_log_entity_to_delete(line);
}

// The work part and its unit factors are set before any geometry is made, and the toKernel asked
// here scales the lengths of the sheet and the composite.
void job(void* library) {
  const Api api(library);
  tag_t part = 0;
  check("creating the part", PART_create("brenfold developables", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  double toPart = 0, toKernel = 0;
  check("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  planarity(api, toKernel);
  quarterCylinder(api);
  composite(api, toKernel);
  development(api, part);
  // Has to follow development(), whose directrix is still waiting in the delete log.
  UPDATE_do_delete_no_update();
}

}  // namespace

// Turns exceptions of these three kinds into a return code. The general std::exception handler
// stands last, since it would otherwise take any type derived from it. A kernel-side exception
// carrying code 0 is returned as 1, so it cannot be mistaken for success.
int runDemoDevelopable(void* library) {
  try {
    job(library);
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "brenfold_host: failed: %s, code %d\n", f.what.c_str(), f.code);
    return f.code;
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    std::fprintf(stderr, "brenfold_host: the developable job raised code %d: %s\n", e.askCode(), e.what());
    return e.askCode() ? e.askCode() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brenfold_host: the developable job failed: %s\n", e.what());
    return 1;
  }
}
