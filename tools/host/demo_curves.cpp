// The curves part of the host's main job: in a part of its own with a block,
// associative lines and arcs, a spline feature and a circular blend between
// two block edges; the blend radius edited and updated; the part saved and
// read back (its file removed again).

#include "demo_curves.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_abc.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"
#include "host_support.h"

namespace {

using Vorn::FEATURE_RECORD;

using CurvesFailure = host::StepFailure;

// A code of 0 becomes 1, so a failure can never be taken for success by whoever reads the code.
// Throws, so cleanup that no destructor does must come before the call.
[[noreturn]] void curvesFail(const std::string& what, int code) { throw CurvesFailure{what, code ? code : 1}; }
void curvesCheck(const std::string& what, int code) {
  if (code != 0) curvesFail(what, code);
}

// Looks up an export by name and casts it to F. Nothing verifies the cast: F has to match the
// exported function's real signature, or the call goes wrong at run time.
template <class F>
F entry(void* library, const char* name) {
  void* found = dlsym(library, name);
  if (!found) curvesFail(std::string("the library exports no ") + name, 1);
  return reinterpret_cast<F>(found);
}

// The attribute is looked up in the object's own class at run time, so this serves the blend's
// services object and its parameters alike. An unknown name ends the job instead of giving an
// invalid id to the setters.
Vorn::OM::AttributeId attributeOf(OM_object_t* o, const char* name) {
  const Vorn::OM::AttributeId id = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(o), name, false);
  if (!id.IsValid()) curvesFail(std::string("no attribute ") + name, 1);
  return id;
}

std::string pt(const double v[3]) {
  char b[96];
  // Flattens rounding noise: a coordinate of -1e-17 prints as 0, not as -1e-17. The %.4g below
  // then keeps four significant digits, so 58.3095 shows as 58.31.
  auto c = [](double x) { return std::fabs(x) < 5e-7 ? 0.0 : x; };
  std::snprintf(b, sizeof b, "(%.4g, %.4g, %.4g)", c(v[0]), c(v[1]), c(v[2]));
  return b;
}

// The library's entry points the job calls.
struct Library {
  void (*initRecipe)(CURVE_ABC_create_data_s*);
  void (*commonInit)(CURVE_ABC_create_data_s*);
  void (*cleanRecipe)(CURVE_ABC_create_data_s*);
  CURVE_ABC_constraint_s* (*addConstraint)(CURVE_ABC_create_data_s*, int, tag_t, int);
  int (*solve)(CURVE_ABC_create_data_s*);
  int (*createCurve)(CURVE_ABC_create_data_s*, tag_t, int, Vorn::OM_tag_map*, Vorn::OM_int_object_map*, tag_t*);
  tag_t (*curveOf)(FEATURE_RECORD*);
  void (*splineFeature)(tag_t, tag_t*, int*);
  OM_object_t* (*blendServices)(FEATURE_RECORD*);
  // A member function called through a plain pointer: the object goes in as the first argument,
  // where the platform's C++ calling convention expects `this`.
  void (*preview)(OM_object_t*, int);
  void (*blendFeature)(OM_object_t*, FEATURE_RECORD**);

  // Resolves every entry at once, so a missing export stops the job before it has created a part.
  // Each pointer's type is that of its member, so a changed signature is edited in one place. The
  // pointers hold only while the library stays loaded.
  explicit Library(void* l)
      : initRecipe(entry<decltype(initRecipe)>(l, "ABC_init_recipe_data")),
        commonInit(entry<decltype(commonInit)>(l, "ABC_common_init_recipe_data")),
        cleanRecipe(entry<decltype(cleanRecipe)>(l, "ABC_clean_recipe_data")),
        addConstraint(entry<decltype(addConstraint)>(l, "ABC_add_constraint")),
        solve(entry<decltype(solve)>(l, "ABC_get_solved_geom")),
        createCurve(entry<decltype(createCurve)>(l, "ABC_create_curve_and_frec")),
        curveOf(entry<decltype(curveOf)>(l, "ABC_ask_curve")),
        splineFeature(entry<decltype(splineFeature)>(l, "BCURVE_create_frec")),
        // The blend's UI services: their factory and preview (C++ entry points).
        blendServices(entry<decltype(blendServices)>(
            l, "_ZN4Vorn9ModlCurve35CircularBlendCurveUIServicesFactory6CreateEPNS_14FEATURE_RECORDE")),
        preview(entry<decltype(preview)>(l, "_ZN4Vorn9ModlCurve28CircularBlendCurveUIServices7PreviewEi")),
        blendFeature(entry<decltype(blendFeature)>(l, "CircularBlendCurve_create_frec")) {}
};

// An associative line or arc from constraints on the XY datum plane.
struct Recipe {
  // Held by reference, so the Library must outlive the recipe; job declares it first.
  const Library& lib;
  CURVE_ABC_create_data_s* r;
  // The memory is zeroed, then initialised by the library, and the job's own settings come last so
  // that neither init can overwrite them.
  Recipe(const Library& l, unsigned curveKind, unsigned arcKind, tag_t plane) : lib(l) {
    r = static_cast<CURVE_ABC_create_data_s*>(SM_alloc(sizeof(CURVE_ABC_create_data_s)));
    std::memset(r, 0, sizeof *r);
    lib.initRecipe(r);
    lib.commonInit(r);
    r->curve_kind = curveKind;
    r->arc_kind = arcKind;
    r->support_plane = plane;
    r->associative = true;
  }
  // Runs on failure too, since curvesFail throws out of make. A copied Recipe would share `r` and
  // clean it twice, so each one stays in its own block.
  ~Recipe() { lib.cleanRecipe(r); }
  // Returns the new constraint so the caller can fill in a location, value or help point before
  // make solves.
  CURVE_ABC_constraint_s* add(int kind, tag_t object, int slot) { return lib.addConstraint(r, kind, object, slot); }
  // Solves first, then creates. The creation answers with the feature's id rather than the curve,
  // so the curve is fetched through the feature record; callers get the curve's tag, which stays
  // usable after the recipe is gone.
  tag_t make(tag_t part, const char* what) {
    curvesCheck(std::string("solving the ") + what, lib.solve(r));
    tag_t eid = 0;
    curvesCheck(std::string("creating the ") + what, lib.createCurve(r, part, 1, nullptr, nullptr, &eid));
    auto* record = static_cast<FEATURE_RECORD*>(CM_ask_object_of_eid(eid));
    // A missing record and a record without a curve both end as 0 and fail the same way.
    const tag_t curve = record ? lib.curveOf(record) : 0;
    if (!curve) curvesFail(std::string("the curve of the ") + what, 1);
    return curve;
  }
};

// No part is passed, which is why job sets the work part before the first point is made.
tag_t pointAt(double x, double y, double z) {
  const double p[3] = {x, y, z};
  tag_t t = 0;
  curvesCheck("a point", ES_create_point(p, &t));
  return t;
}

std::string lineText(tag_t line) {
  double e[6];
  curvesCheck("the ends of a line", ES_ask_coordinates_of_line(line, e));
  return pt(e) + " to " + pt(e + 3);
}

// `name` serves only the failure message.
std::string arcText(const char* name, tag_t arc) {
  OZ_CURVE_struct_s* c = evcrvu(arc);
  EVC_arc_data_s a{};
  if (!c || EVC_ask_arc_data(c, &a) != 0) {
    // Released by hand before curvesFail throws, and only if there is a record to release.
    if (c) evcrvf(c);
    curvesFail(std::string("the ") + name + " is no arc", 1);
  }
  evcrvf(c);
  double v[6];
  ES_ask_data_of_arc(arc, v);
  char b[160];
  // v[0] and v[1] are the arc's start and end angles in radians; a full circle gives 2π * 180 / π
  // = 360.
  std::snprintf(b, sizeof b, "centre %s, radius %.4g, sweep %.4g", pt(a.centre).c_str(), a.radius,
                (v[1] - v[0]) * 180 / M_PI);
  return b;
}

// Reads the solved radius from the parameters and the contact points from the output curve itself,
// both afresh at each call. Calling it before and after an update therefore shows the two states,
// and the radius is the solved one, not the expression's text.
std::string blendText(OM_object_t* parms, tag_t output) {
  double a[3], b[3];
  em20(output, a, b);
  char t[160];
  std::snprintf(t, sizeof t, "radius %.4g, contact points %s and %s",
                OM_ask_real_elem(parms, attributeOf(parms, "m_solvedArcCenterRadius"), 3), pt(a).c_str(),
                pt(b).c_str());
  return t;
}

// Each curve feeds later steps: the corner points are reused, the circle carries the tangent line,
// and the blend's radius expression is edited once the first result is described. The file is
// written last, so it holds the updated blend.
void job(void* library, const std::string& partFile) {
  const Library lib(library);
  tag_t part = 0;
  curvesCheck("creating the curves part", PART_create("brenfold curves", PART_units_millimetres, &part));
  curvesCheck("making it the work part", CONTEXT_set_work_part(part));
  // The kernel block is sized in kernel units, hence the factor on its dimensions. Points, lines
  // and planes made through the entity calls take part units, so their coordinates go in unscaled.
  double toPart = 1, toKernel = 1;
  PART_ask_kv_scale_factors(part, &toPart, &toKernel);

  // The block and its body entity; the XY plane carries the 2D solves.
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  curvesCheck("kernel block", VX_BODY_create_solid_block(100 * toKernel, 60 * toKernel, 40 * toKernel, &basis, &body));
  tag_t bodyEntity = 0;
  curvesCheck("block entity", ES_create_solid_entity(part, body, 0, &bodyEntity));
  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Answers with a tag and no code, so 0 is the sign of failure.
  const tag_t xy = DPLANE_create_doubles(part, 1, origin, frame);
  if (!xy) curvesFail("the XY datum plane", 1);

  // A line through two block corners, on the block's bottom.
  const tag_t corner1 = pointAt(0, 0, 0), corner2 = pointAt(100, 60, 0);
  tag_t diagonal = 0;
  {
    // Curve kind 0 makes the lines in this job and 1 the arcs; arc kind 1 is used with a centre
    // and radius, 0 with three points. The braces end the recipe's life as soon as its curve
    // exists.
    Recipe r(lib, 0, 0, xy);
    r.add(ABC_CONSTR_POINT, corner1, 0);
    r.add(ABC_CONSTR_POINT, corner2, 1);
    diagonal = r.make(part, "line through two corners");
  }

  // A centre-radius arc, then a line from a point tangent to it.
  tag_t circle = 0;
  {
    Recipe r(lib, 1, 1, xy);
    // Object 0: the centre is no entity but a bare location, the middle of the 100 x 60 bottom.
    CURVE_ABC_constraint_s* c = r.add(ABC_CONSTR_POINT, 0, 0);
    c->location[0] = 50, c->location[1] = 30, c->location[2] = 0;
    CURVE_ABC_constraint_s* radius = r.add(ABC_CONSTR_RADIUS, 0, 1);
    // The radius is given both as a number and as text; the two must be changed together.
    radius->value = 10;
    std::snprintf(radius->value_text, sizeof radius->value_text, "10");
    // Set on the recipe itself, before make, so the arc closes and its sweep prints as 360.
    r.r->full_circle = 1;
    circle = r.make(part, "centre-radius arc");
  }
  tag_t tangentLine = 0;
  {
    Recipe r(lib, 0, 0, xy);
    // Two lines from (0, 0) touch this circle, near (43.5, 37.6) and near (53.6, 20.7), so the
    // constraint needs a hint to tell them apart. The help point (50, 40) lies on the circle,
    // since 30 + 10 = 40, and is closer to the first.
    CURVE_ABC_constraint_s* t = r.add(ABC_CONSTR_TANGENT, circle, 0);
    t->help_type = 1;
    t->help_data[0] = 50, t->help_data[1] = 40, t->help_data[2] = 0;
    r.add(ABC_CONSTR_POINT, corner1, 1);
    tangentLine = r.make(part, "tangent line");
  }

  // A three-point arc through three corners of the block's bottom.
  tag_t threePoint = 0;
  {
    Recipe r(lib, 1, 0, xy);
    // The corners form a right angle at (100, 60), so the side from (100, 0) to (0, 60) is a
    // diameter: centre (50, 30), radius sqrt(50² + 30²) = 58.31. The arc is thus concentric with
    // the circle above.
    r.add(ABC_CONSTR_POINT, pointAt(100, 0, 0), 0);
    r.add(ABC_CONSTR_POINT, pointAt(0, 60, 0), 1);
    r.add(ABC_CONSTR_POINT, corner2, 2);
    threePoint = r.make(part, "three-point arc");
  }
  std::printf("curves on a 100 x 60 x 40 mm block:\n  line through two corners %s\n  line from a corner tangent to the "
              "centre-radius arc (%s) %s\n  three-point arc %s\n",
              lineText(diagonal).c_str(), arcText("centre-radius arc", circle).c_str(), lineText(tangentLine).c_str(),
              arcText("three-point arc", threePoint).c_str());

  // A spline feature through four points on the block's top.
  {
    std::vector<tag_t> points = {pointAt(0, 0, 40), pointAt(30, 20, 40), pointAt(70, 40, 40), pointAt(100, 60, 40)};
    // The count 4 must match the size of `points`, since only the raw pointer is passed.
    const tag_t spline = BCURVE_create_general(part, 1, 4, points.data(), nullptr, nullptr, false);
    tag_t eid = 0;
    // The entry returns nothing and reports through this argument.
    int error = 0;
    lib.splineFeature(spline, &eid, &error);
    curvesCheck("the spline feature", error);
    double a[3], b[3];
    em20(spline, a, b);
    std::printf("  spline feature through 4 points from %s to %s\n", pt(a).c_str(), pt(b).c_str());
  }

  // A circular blend between the top front and top right edges.
  const double frontEnds[6] = {0, 0, 40, 100, 0, 40}, rightEnds[6] = {100, 0, 40, 100, 60, 40};
  const tag_t front = LINE__create(part, 1, frontEnds), right = LINE__create(part, 1, rightEnds);
  // Known here only as a general object, so its inputs are set through attribute names; a misspelt
  // one fails in attributeOf.
  OM_object_t* services = lib.blendServices(nullptr);
  // These attributes hold object pointers, so the lines' tags are converted first.
  OM_set_pointer(services, attributeOf(services, "m_section1"), TAG_ask_pointer_of_tag(front));
  OM_set_pointer(services, attributeOf(services, "m_section2"), TAG_ask_pointer_of_tag(right));
  OM_set_int(services, attributeOf(services, "m_radiusOption"), 2);
  // The radius is a named expression rather than a number, so the edit further down reaches the
  // blend through the update without touching the feature.
  EXP_expression_t* radius = nullptr;
  curvesCheck("the blend radius", EXP_create_exp_with_name(part, "blend_radius", "8", nullptr, &radius));
  OM_set_pointer(services, attributeOf(services, "m_radius"), radius);
  OM_set_real(services, attributeOf(services, "m_tangentInfluenceCurve1"), 1.0);
  OM_set_real(services, attributeOf(services, "m_tangentInfluenceCurve2"), 1.0);
  // The points picked on the edges, near the corner they share.
  const double picks[2][3] = {{90, 0, 40}, {100, 10, 40}};
  // One row per edge: the attribute of the point, then the flag saying that the point was given.
  // Row i goes with picks[i].
  const char* pickNames[2][2] = {{"m_contactPoint1", "m_isContactPoint1Set"}, {"m_contactPoint2", "m_isContactPoint2Set"}};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) OM_set_real_elem(services, attributeOf(services, pickNames[i][0]), k, picks[i][k]);
    OM_set_logical(services, attributeOf(services, pickNames[i][1]), true);
  }
  FEATURE_RECORD* blend = nullptr;
  // The preview runs before the feature is created from the same services object. That object is
  // deleted on both ways out, success and library exception.
  try {
    lib.preview(services, 0);
    lib.blendFeature(services, &blend);
  } catch (const Vorn::Error::Exception& e) {
    // Code and text are copied before the exception is closed, and curvesFail comes last because
    // it throws: anything after it would not run.
    const int code = e.askCode();
    const std::string text = e.askText();
    e.endHandling();
    OM_delete_object(services);
    curvesFail("the circular blend (" + text + ")", code);
  }
  OM_delete_object(services);
  OM_object_t* parms = FREC_ask_parms(blend);
  // Kept across the update, so the second description relies on the output keeping its tag.
  const tag_t output = OM_ask_tag(parms, attributeOf(parms, "m_outputCurve"));
  // Described now, because the update changes the parameters that blendText reads.
  const std::string before = blendText(parms, output);

  // The radius edited, the part updated.
  curvesCheck("editing the blend radius", EXP_edit_exp(part, radius, "12"));
  curvesCheck("the update", UPDATE_do_update());
  // arcText fails the job on anything but an arc, so the entity type is asked first and a spline
  // output is merely named.
  std::printf("  circular blend between the top front and top right edges: %s\n  circular blend with blend_radius = 12, "
              "updated: %s (%s)\n",
              before.c_str(), blendText(parms, output).c_str(),
              RM_ask_entity_type(output) == RM_type_arc ? arcText("output arc", output).c_str() : "a spline");

  // Saved and read back.
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  curvesCheck("writing " + partFile, OM_write_file(file, partFile.c_str()));
  OM_file_t* read = nullptr;
  // The first part is still loaded, so the objects exist twice; the loop below walks only the file
  // just read.
  curvesCheck("reading " + partFile, OM_read_file(partFile.c_str(), &read));
  int features = 0, blends = 0;
  const int blendClass = OM_ask_class_id_of_name("Vorn::ModlCurve::CircularBlendCurveParms");
  for (OM_object_t* o : Vorn::OM::FileObjects(read)) {
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    ++features;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    // A record without parameters still counts as a feature, but is not asked for its class.
    if (p && OM_is_subclass(p->GetClassId(), blendClass)) {
      ++blends;
    }
  }
  host::removeOwnReadBackFile(partFile);  // the job's own part file is the other one
  std::printf("  saved and read back: %d feature records, %d circular blend\n", features, blends);
}

}  // namespace

int runDemoCurves(void* library, const std::string& partFile) {
  return host::runJob("curves", [&] { job(library, partFile); });
}
