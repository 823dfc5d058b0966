// The host's job for the free-form features: skin sheets and solids and a
// bounded plane with a hole on a block, a section edit applied by the
// update, and an edit that waits in the saved part for the read-back
// process's update.

#include "demo_freeform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/freeform/skin.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// The name serves both as the text to look up and, through its declaration, as the pointer type,
// so a changed signature reaches the calls at compile time.
#define SKIN_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// The records are kept because the ruled sheet is edited and reported again after the others have
// been made.
struct Made {
  FEATURE_RECORD* ruled = nullptr;
  FEATURE_RECORD* loft = nullptr;
  FEATURE_RECORD* tube = nullptr;
  FEATURE_RECORD* plane = nullptr;
};

// Area (mm^2) of a sheet or volume (mm^3) of a solid, with the word.
std::string amountText(int body) {
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("mass properties", VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &props));
  int type = 0;
  check("body type", VX_BODY_ask_type(body, &type));
  char text[96];
  // The body type decides how the amount is read. The kernel measures in metres, so a volume is
  // multiplied by 1e9 and an area by 1e6: 0.006 m2 prints as 6000.0 mm2.
  if (type == VX_BODY_type_solid_c)
    std::snprintf(text, sizeof text, "solid, volume %.1f mm3", props.amount * 1e9);
  else
    std::snprintf(text, sizeof text, "sheet, area %.1f mm2", props.amount * 1e6);
  return text;
}

// "n faces, labels a b c" in label order.
std::string labelText(int body) {
  int n = 0, *faces = nullptr;
  check("faces of a skin body", VX_BODY_ask_faces(body, &n, &faces));
  std::vector<int> labels;
  for (int i = 0; i < n; ++i) {
    // A face without a label is listed as 0 rather than left out, so the count and the list agree.
    FREF_face_label_s_t label{};
    labels.push_back(FREF_ask_face_label_of_face(faces[i], &label) == 0 ? label.label : 0);
  }
  VX_MEMORY_free(faces);
  // Sorting makes the text independent of the order in which the kernel returns the faces: 3, 1, 2
  // prints as 1 2 3.
  std::sort(labels.begin(), labels.end());
  std::string text = std::to_string(n) + (n == 1 ? " face, label" : " faces, labels");
  for (int l : labels) text += " " + std::to_string(l);
  return text;
}

std::string bodyText(FEATURE_RECORD* record) {
  // The body is asked from the record on each call, so a report after an update describes the body
  // the feature has then.
  const int body = FREC_ask_tool_body(record);
  return amountText(body) + ", " + labelText(body);
}

void report(const char* what, FEATURE_RECORD* record) { std::printf("  %s: %s\n", what, bodyText(record).c_str()); }

// One string of curves (edge references or curve entities).
struct String {
  std::vector<tag_t> curves;
  // CMP_STRING_ bits such as open, planar or reversed; 0 sets none of them.
  int flags = 0;
};

// Copies the strings into a newly initialised profile. The caller owns the arrays and must release
// them, through the whole selection or the single profile.
void fillSelection(CMP_profile_s& s, const std::vector<String>& strings) {
  CMP_create_cmp_profile(&s);
  s.num_strings = static_cast<int>(strings.size());
  // An empty list still allocates one zeroed element, so no zero-size request is made; num_strings
  // stays 0. The curve arrays below follow the same rule.
  s.strings = static_cast<CMP_STRING_s*>(SM_calloc(strings.size() ? strings.size() : 1, sizeof(CMP_STRING_s)));
  for (size_t i = 0; i < strings.size(); ++i) {
    CMP_STRING_s& out = s.strings[i];
    out.flags = strings[i].flags;
    out.num_curves = static_cast<int>(strings[i].curves.size());
    out.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (out.num_curves ? out.num_curves : 1)));
    for (int k = 0; k < out.num_curves; ++k) out.curves[k] = strings[i].curves[static_cast<size_t>(k)];
  }
}

// A skin feature of the class and kind from its parameters and strings,
// created under an undo mark that a failure rolls back.
FEATURE_RECORD* createSkin(void* library, tag_t part, const char* cls, int kind, const std::vector<int>& params,
                           int n_exps, double scale, bool solid, const std::vector<String>& sections,
                           const std::vector<String>& guides) {
  const int id = host::classId(cls);
  OM_object_t* p = CM_create_object(id);
  if (!p) host::fail(std::string("parameters of ") + cls, 1);
  // Attributes are found by name in the class given, so this one function can fill the parameters
  // of four different classes.
  const auto att = [&](const char* name) { return host::attribute(id, name); };
  OM_set_int(p, att("method"), kind);
  const char* tolerances[3] = {"0.01", "0.5", "0.01"};
  for (int i = 0; i < 3; ++i) {
    EXP_expression_t* e = nullptr;
    check("a tolerance expression", EXP_create_system_exp(part, tolerances[i], &e));
    OM_set_pointer_elem(p, att("tol"), i, e);
  }
  // The array gets its length first, then its elements are set by index.
  OM_set_array_length(p, att("params"), static_cast<int>(params.size()));
  for (size_t i = 0; i < params.size(); ++i) OM_set_int_elem(p, att("params"), static_cast<int>(i), params[i]);
  OM_set_array_length(p, att("exps"), n_exps);
  // The scale goes into the element with index 3, so it is written only when the array has at
  // least four. The bounded plane asks for none and skips this.
  if (n_exps > 3) {
    EXP_expression_t* e = nullptr;
    check("the scale expression", EXP_create_system_exp(part, std::to_string(scale).c_str(), &e));
    OM_set_pointer_elem(p, att("exps"), 3, e);
  }
  OM_set_short(p, att("sense"), static_cast<short>(SKIN_SENSE_new_labels | (solid ? SKIN_SENSE_solid : 0)));
  OM_set_byte(p, att("algorithm_version"), 90);
  SKIN_selections_s selections{};
  fillSelection(selections.sections, sections);
  fillSelection(selections.guides, guides);
  // The three profiles that no caller fills are still initialised, because the whole selection is
  // passed on and later freed.
  for (CMP_profile_s* s : {&selections.orientation, &selections.scaling, &selections.spine}) CMP_create_cmp_profile(s);
  // This puts the curves into the parameter object, after which the plain selections can go. It
  // must come before the feature is created from those parameters.
  SKIN_FN(library, SKIN_create_profile_objects)(&selections, 0.01, nullptr, reinterpret_cast<Vorn::SKIN_PARMS*>(p));
  SKIN_FN(library, skin_free_selections)(&selections);
  FEATURE_RECORD* record = nullptr;
  int error = 0, new_body = 0;
  {
    // The record, its type and the feature are all made inside the mark. A check that throws
    // leaves the scope before keep, just as an error code does, so the half-made record is rolled
    // back too.
    Vorn::UndoMark<UNDO_WB_visible> mark("Create Skin");
    check("a feature record", FREC_create_frec(part, &record));
    FREC_set_type(record, "SKIN");
    check("including it", CM_include_frec(record, true));
    SKIN_FN(library, SKIN_create_feature)(0, static_cast<Vorn::FEATURE_PARMS*>(p), &record, &new_body, &error);
    if (error == 0) mark.keep();
  }
  // The parameter object is deleted whether or not the creation worked, and before the check that
  // may leave the function.
  OM_delete_object(p);
  check(std::string("the ") + cls + " feature", error);
  return record;
}

// The block edge whose two ends have coordinate k at value and z at z, as a
// string running the way that coordinate does not stay.
String blockEdge(int body, int k, double value, double z) {
  int n = 0, *edges = nullptr;
  check("edges of the block", VX_BODY_ask_edges(body, &n, &edges));
  String s;
  // The direction in which the edge runs: y when x is fixed, x when y is fixed.
  const int along = k == 0 ? 1 : 0;
  for (int i = 0; i < n && s.curves.empty(); ++i) {
    OZ_CURVE_struct_s* c = evcrvu(static_cast<tag_t>(edges[i]));
    double lim[2], a[6], b[6];
    // Both ends must match. At a corner of the block a vertical edge shares one end with the
    // wanted edge, but its other end has a different z. For k = 1, value 60 and z 40, only the
    // edge from (0, 60, 40) to (100, 60, 40) fits.
    if (c && evcrvp(c, lim) == 0 && evcrve(c, 0, lim[0], a) == 0 && evcrve(c, 0, lim[1], b) == 0 &&
        std::fabs(a[k] - value) < 1e-6 && std::fabs(b[k] - value) < 1e-6 && std::fabs(a[2] - z) < 1e-6 &&
        std::fabs(b[2] - z) < 1e-6) {
      Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(edges[i]);
      if (!eref) host::fail("reference to a block edge", 1);
      s.curves.push_back(eref->GetTag());
      // The kernel may run an edge either way. One going from 100 down to 0 gets the reversed
      // flag, so that all strings run towards the larger coordinate. Without it the two sections
      // of the ruled sheet could run against each other and twist it.
      s.flags = CMP_STRING_open | (b[along] < a[along] ? CMP_STRING_reversed : 0);
    }
    evcrvf(c);
  }
  VX_MEMORY_free(edges);
  if (s.curves.empty()) host::fail("the block edge at the coordinates", 1);
  return s;
}

// The top edge running along x at the given y.
String topEdge(int body, double y, double z) { return blockEdge(body, 1, y, z); }

tag_t circle(tag_t part, const double centre[3], const double x[3], const double y[3], const double z[3], double r) {
  // The axes are the columns: the first three values are the x components of the three axes.
  const double m[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  tag_t matrix = 0, arc = 0;
  check("a circle's frame", ES_create_matrix_in_part(part, m, &matrix));
  // The arc takes its centre in the frame's own coordinates, so the centre is projected on each
  // axis. For the tube's circle, centre (0, 30, 60) with axes y, z, x becomes (30, 60, 0).
  const auto along = [&](const double* a) { return centre[0] * a[0] + centre[1] * a[1] + centre[2] * a[2]; };
  const double values[6] = {0.0, 2.0 * M_PI, along(x), along(y), along(z), r};
  check("a circle", ES_create_arc_in_part(part, values, matrix, &arc));
  return arc;
}

// Replaces the second section of a skin feature without an update.
void replaceSecond(void* library, FEATURE_RECORD* record, const String& string) {
  CMP_profile_s s{};
  fillSelection(s, {string});
  int error = 0;
  SKIN_FN(library, SKIN_edit_strings_no_update)(record, nullptr, 2, 2, &s, 1, &error);
  // The profile is freed before the check, so a refused edit does not keep it. A successful edit
  // changes the body only at the next update.
  CMP_free_cmp_profile(&s);
  check("the section edit", error);
}

void job(void* library, const std::string& partFile) {
  const host::BlockPart made_block = host::blockPart("brenfold free-form");
  const tag_t part = made_block.part;
  const int block = made_block.block;
  std::printf("free-form features on a 100 x 60 x 40 mm block:\n");
  Made made;
  // A flat sheet 100 mm by 60 mm, so its area is 6000 mm2.
  made.ruled = createSkin(library, part, "Vorn::FF_RULED_PARMS", 4, {1, 1, 1, 1, 0, 0, 0}, 6, 1.0, false,
                          {topEdge(block, 0, 40), topEdge(block, 60, 40)}, {});
  report("ruled sheet between the top front and top back edges", made.ruled);
  const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  const double c1[3] = {50, 30, 40}, c2[3] = {50, 30, 80};
  // The two equal circles bound a cylinder of pi * 20 * 20 * 40, about 50265 mm3.
  made.loft = createSkin(library, part, "Vorn::FF_V10_THRU_CURVE_PARMS", 3, {1, 1, 2, 3, 0, 0, 0}, 6, 1.0, true,
                         {{{circle(part, c1, ex, ey, ez, 20)}, CMP_STRING_planar},
                          {{circle(part, c2, ex, ey, ez, 20)}, CMP_STRING_planar}},
                         {});
  report("through-curves solid of two circles r 20 mm, 40 mm apart", made.loft);
  const double g0[3] = {0, 30, 60}, ends[6] = {0, 30, 60, 100, 30, 60};
  tag_t guide = 0;
  check("the tube's guide", ES_create_line_in_part(part, ends, &guide));
  // The circle's frame has x as its normal, so the section stands square to the guide and is
  // centred on its start. The volume is pi * 25 * 100, about 7854 mm3.
  made.tube = createSkin(library, part, "Vorn::FF_SWEPT_PARMS", 1, {1, 1, 1, 4, 1, 0, 0, 0}, 8, 1.0, true,
                         {{{circle(part, g0, ey, ez, ex, 5)}, CMP_STRING_planar}}, {{{guide}, CMP_STRING_open}});
  report("swept tube r 5 mm along a 100 mm line", made.tube);
  String boundary;
  // The edges follow one another round the top face: front, right, back, left. Only their curves
  // are taken; the flags that blockEdge set are dropped, and the joined string has none.
  for (const String& e : {topEdge(block, 0, 40), blockEdge(block, 0, 100, 40), topEdge(block, 60, 40),
                          blockEdge(block, 0, 0, 40)})
    boundary.curves.push_back(e.curves.front());
  // The hole is one more curve at the end of the same string. The area left is 6000 less pi * 100,
  // about 5686 mm2.
  boundary.curves.push_back(circle(part, c1, ex, ey, ez, 10));
  made.plane = createSkin(library, part, "Vorn::FF_BOUNDED_PLANE_PARMS", 5, {0}, 0, 1.0, false, {boundary}, {});
  report("bounded plane on the top edges with a hole r 10 mm", made.plane);
  // The second section drops to the bottom back edge, so the sheet slopes 40 mm over 60 mm. Its
  // width becomes the root of 60 * 60 + 40 * 40, about 72.1 mm, and its area about 7211 mm2.
  replaceSecond(library, made.ruled, topEdge(block, 60, 0));
  check("the update", UPDATE_do_update());
  // The text is made now, while the body still shows the first edit, and printed after the file is
  // written.
  const std::string edited = bodyText(made.ruled);
  // No update may run between this edit and the writing of the file; otherwise the read-back would
  // have nothing left to apply.
  replaceSecond(library, made.ruled, topEdge(block, 60, 40));
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("  ruled sheet, second section the bottom back edge, updated: %s\n  ruled sheet, the top back edge put "
              "back by an edit that waits for the next update, saved\n",
              edited.c_str());
  // The kernel bodies are dropped only after the part has been written.
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  const host::ReadBackPart read = host::readBackPart(partFile, "SKIN");
  std::vector<FEATURE_RECORD*> features;
  for (OM_object_t* o : Vorn::OM::FileObjects(read.file)) {
    // The file holds objects of many classes, so the class is tested before the cast to a feature
    // record.
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    const char* t = FREC_ask_type(static_cast<FEATURE_RECORD*>(o));
    if (t && std::string(t) == "SKIN") features.push_back(static_cast<FEATURE_RECORD*>(o));
  }
  // The reports below go by index and expect the records in the order they were created: ruled,
  // loft, tube, plane. A feature added to the job has to be added here as well.
  if (features.size() != 4) host::fail("the four skin features read back", 1);
  // All four are logged, not just the ruled sheet with the waiting edit, so each is rebuilt from
  // what the file holds.
  for (FEATURE_RECORD* f : features) UPDATE_log_object_to_update(f);
  check("the update", UPDATE_do_update());
  std::printf("free-form features read back and updated:\n");
  report("ruled sheet, the waiting edit applied", features[0]);
  report("through-curves solid", features[1]);
  report("swept tube", features[2]);
  report("bounded plane with a hole", features[3]);
  (void)library;
  host::dropKernelGeometry(read.file);
}

}  // namespace

// The lambda holds its arguments by reference, so it must not be kept beyond this call.
int runDemoFreeform(void* library, const std::string& partFile) {
  return host::runJob("free-form features", [&] { job(library, partFile); });
}

// Needs the file that the job above wrote to the same path, with the edit still waiting in it.
int runReadBackFreeform(void* library, const std::string& partFile) {
  return host::runJob("free-form features read-back", [&] { readBack(library, partFile); });
}
