// The skin engines over the kernel's lofts, sweeps and sheets, their error
// report, tolerant edges, face extraction and edge labels.

#include "docshape/skin_engines.h"

#include "docshape/refit.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "docshape/refit.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/gordon_surface.h"
#include "skin_mesh_constraint.h"
#include "sweep_guides.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_skin.h"

// These records pass through the C interface by pointer, so both sides must agree on each offset.
// A field added or moved in a header stops the build here instead of shifting what an engine
// reads.
static_assert(sizeof(PROFILE_CURVES) == 48 && offsetof(PROFILE_CURVES, align_index) == 24 &&
                  offsetof(PROFILE_CURVES, align_parms) == 32,
              "string record layout");
static_assert(sizeof(SKIN_IN) == 248 && offsetof(SKIN_IN, scale_option) == 128 &&
                  offsetof(SKIN_IN, engine_setting) == 184 && offsetof(SKIN_IN, laws) == 208 &&
                  offsetof(SKIN_IN, orient_sheet) == 224 && offsetof(SKIN_IN, rebuild) == 232 &&
                  offsetof(SKIN_IN, orient_direction) == 240,
              "sweep input layout");
static_assert(sizeof(LOFT) == 200 && offsetof(LOFT, values) == 40 && offsetof(LOFT, spine) == 88 &&
                  offsetof(LOFT, option1) == 104 && offsetof(LOFT, tolerances) == 120 &&
                  offsetof(LOFT, closed) == 152 && offsetof(LOFT, algorithm_version) == 168 &&
                  offsetof(LOFT, extra_section) == 184 && offsetof(LOFT, rebuild) == 192,
              "loft input layout");
static_assert(sizeof(CVMESH) == 160 && offsetof(CVMESH, crosses) == 32 && offsetof(CVMESH, rebuild) == 48 &&
                  offsetof(CVMESH, spine) == 64 && offsetof(CVMESH, option1) == 80 &&
                  offsetof(CVMESH, solid) == 120 && offsetof(CVMESH, algorithm_version) == 136 &&
                  offsetof(CVMESH, extra_strings) == 152,
              "curve mesh input layout");
static_assert(sizeof(SKIN_OUT) == 88 && offsetof(SKIN_OUT, caps) == 40 && offsetof(SKIN_OUT, start_cap) == 44 &&
                  offsetof(SKIN_OUT, body) == 60 && offsetof(SKIN_OUT, owner) == 80,
              "engine output layout");

namespace {

// These values leave the engines through their status pointers as plain integers, so the numbers
// are part of the interface and must not be renumbered.
enum Status { kDone = 0, kNotBuilt = 4, kBadString = 5, kBadInput = 8, kKernel = 9, kNoConstraintFace = 23 };

// --- the error report --------------------------------------------------------
struct ReportEntry {
  // Kind 0 holds a kernel failure code. The other kinds hold the index of a string that could not
  // be read: 1 a section or primary, 2 a cross, 3 the extra primary, 4 the extra cross.
  int kind;
  std::vector<int> values;
};
// One list serves all engines. They append to it and do not clear it, so a caller that wants the
// entries of a single run calls k43_error_init first.
std::vector<ReportEntry>& Report() {
  static std::vector<ReportEntry> report;
  return report;
}

std::array<std::vector<double>, 2>& BreakPars() {
  static std::array<std::vector<double>, 2> pars;
  return pars;
}

// A string read as kernel B-curve standard forms, in metres.
struct StringForms {
  // The forms point into the three vectors above them and the section points at the forms. The
  // whole struct must therefore outlive the kernel call that reads the section, and a copied
  // struct would still point into its source.
  std::vector<std::vector<double>> vertices, knots;
  std::vector<std::vector<int>> mults;
  std::vector<VX_BCURVE_sf_s> forms;
  VX_SKIN_section_s section{};
};

void Distinct(const double* knots, int n, std::vector<double>& values, std::vector<int>& mults);

bool FormOf(const BCURVE_DATA& b, std::vector<double>& vertices, std::vector<double>& knots, std::vector<int>& mults,
            VX_BCURVE_sf_s& form) {
  // An order below 2 or fewer poles than the order is no usable B-curve, and is refused before any
  // array is sized from it.
  if (b.order < 2 || b.num_poles < b.order || !b.knots || !b.poles) return false;
  const double s = pxsfac[0];
  const bool rational = b.polynomial == 0;
  const int dim = rational ? 4 : 3;
  vertices.resize(static_cast<size_t>(b.num_poles) * dim);
  for (int i = 0; i < b.num_poles; ++i) {
    const double* p = b.poles + 4 * i;
    const double w = p[3] != 0.0 ? p[3] : 1.0;
    // Rational poles keep their weighted coordinates and only the lengths are scaled, never the
    // weight. With s = 0.001 the pole (2, 0, 0, 2) becomes (0.002, 0, 0, 2) when rational; for a
    // polynomial curve the weight is divided out, giving (0.001, 0, 0).
    for (int k = 0; k < 3; ++k) vertices[i * dim + k] = rational ? p[k] * s : p[k] / w * s;
    if (rational) vertices[i * dim + 3] = w;
  }
  // A full knot vector has poles plus order entries. Four poles of order 4 with 0, 0, 0, 0, 1, 1,
  // 1, 1 become the knots 0, 1 with multiplicities 4, 4.
  Distinct(b.knots, b.num_poles + b.order, knots, mults);
  form = VX_BCURVE_sf_s{};
  form.degree = b.order - 1;
  form.n_vertices = b.num_poles;
  form.vertex_dim = dim;
  form.is_rational = rational;
  form.vertex = vertices.data();
  form.n_knots = static_cast<int>(knots.size());
  form.knot_mult = mults.data();
  form.knot = knots.data();
  form.is_periodic = false;
  return true;
}

// The string's curves as standard forms; false when a curve cannot be read.
bool ReadString(const PROFILE_CURVES& string, StringForms& out) {
  if (string.num_curves < 1 || !string.curves) return false;
  const size_t n = static_cast<size_t>(string.num_curves);
  // The outer vectors get their final size before the loop, so the addresses stored in the forms
  // are not moved by a later curve.
  out.vertices.resize(n);
  out.knots.resize(n);
  out.mults.resize(n);
  out.forms.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vorn::CurveRecord c(EVC_initialize_as_bcurve(string.curves[i]));
    // The type is tested before data is cast to BCURVE_DATA. FormOf copies poles and knots, so
    // nothing in the form refers to this record after the iteration.
    if (!c || c->type != 9 || !c->data) return false;
    if (!FormOf(*static_cast<BCURVE_DATA*>(c->data), out.vertices[i], out.knots[i], out.mults[i], out.forms[i]))
      return false;
  }
  out.section.n_curves = string.num_curves;
  out.section.curves = out.forms.data();
  // A negative direction is passed on as a flag; the curves keep their own order and
  // parametrization.
  out.section.reversed = string.direction < 0;
  return true;
}

// The kernel's result into the output record; the record takes the body.
void Fill(SKIN_OUT* output, VX_SKIN_result_s& made) {
  output->body = made.body;
  output->num_rows = made.n_rows;
  // The arrays are copied into SM_alloc memory because SKIN_OUT_free releases them with SM_free.
  // At least one element is asked for, so an empty result does not lead to a request for zero
  // bytes.
  output->row_counts = static_cast<int*>(SM_alloc(sizeof(int) * (made.n_rows > 0 ? made.n_rows : 1)));
  if (made.n_rows > 0) std::memcpy(output->row_counts, made.row_counts, sizeof(int) * made.n_rows);
  output->num_faces = made.n_faces;
  output->faces = static_cast<int*>(SM_alloc(sizeof(int) * (made.n_faces > 0 ? made.n_faces : 1)));
  if (made.n_faces > 0) std::memcpy(output->faces, made.faces, sizeof(int) * made.n_faces);
  output->start_cap = made.caps[0];
  output->end_cap = made.caps[1];
  output->caps = (made.caps[0] || made.caps[1]) ? 1 : 0;
  // The kernel's own arrays go back last, after the copies are made. The body tag now lives in the
  // output record.
  VX_SKIN_result_r_f(&made);
}

// Distinct knots and multiplicities of a full knot vector.
void Distinct(const double* knots, int n, std::vector<double>& values, std::vector<int>& mults) {
  values.clear();
  mults.clear();
  for (int i = 0; i < n; ++i) {
    // Knots are compared with the first one of their group, with a tolerance that grows with size:
    // at 100 a gap up to about 1e-10 still counts as a repeat. The input must be in ascending
    // order, since the difference is taken without its absolute value.
    if (!values.empty() && knots[i] - values.back() <= 1e-12 * (1.0 + std::abs(values.back())))
      ++mults.back();
    else
      values.push_back(knots[i]), mults.push_back(1);
  }
}

// Array pointers are wiped, not freed, so a record that still holds arrays goes through
// SKIN_OUT_free first, as Refit does. The owner field belongs to the caller and survives.
void ClearOutput(SKIN_OUT* output) {
  void* owner = output->owner;
  std::memset(output, 0, sizeof(SKIN_OUT));
  output->owner = owner;
}

// The refit the rebuild record asks of a made body; a failed one leaves no
// body behind.
void Refit(SKIN_OUT* output, REBUILD_data_s* rebuild, int* status) {
  *status = skin_refit_output(output, rebuild);
  // On failure the order matters: the body is deleted while its tag is still in the record, then
  // the arrays are freed, and only then is the record wiped.
  if (*status == kDone) return;
  Vorn::DeleteScratchEntity(output->body);
  SKIN_OUT_free(output);
  ClearOutput(output);
}

// A kernel call of an engine: its failure ends the engine with status 9 and
// goes into the report.
template <class Call>
int Kernel(Call&& call) {
  // The code is returned as well as reported, so that an engine can turn particular failures into
  // a status of its own.
  const int code = Vorn::Error::KernelCode(std::forward<Call>(call));
  if (code != 0) k43_error_write_ifail(code);
  return code;
}

int AttributeDefinition(const char* name, int owner_class) {
  int attdef = 0;
  // An existing definition is reused and the owner class counts only when a new one is made. The
  // result 0 means there is none and it could not be created.
  if (VX_ATTDEF_find(name, &attdef) == 0 && attdef != 0) return attdef;
  const int field = VX_ATTRIB_field_int_c;
  const VX_ATTDEF_sf_s sf{name, VX_ATTDEF_class_simple_c, 1, &owner_class, 1, &field};
  if (VX_ATTDEF_create(&sf, &attdef) != 0) return 0;
  return attdef;
}

// Each constrained slot's face as a sheet of its own, for an engine's time:
// kDone, kNoConstraintFace for a constrained slot without a face, or kKernel.
int SheetsOfFaces(int n, Vorn::FACE_REFERENCE** faces, const int* continuities, Vorn::ScratchEntity* sheets,
                  int* tags) {
  for (int i = 0; i < n; ++i) {
    tags[i] = 0;
    // An unconstrained slot keeps the tag 0 and needs no face, so a null entry in faces is an
    // error only for a slot with a continuity.
    if (continuities[i] == 0) continue;
    const int face = faces && faces[i] ? ASSO_ask_kv_tag_of_fref(faces[i]) : 0;
    if (face == 0) return kNoConstraintFace;
    if (Kernel([&] { return VX_FACE_make_sheet_body(1, &face, sheets[i].out()); }) != 0) return kKernel;
    // The tag is merely borrowed; the sheet belongs to the holder in the caller's array, which
    // must stay alive until the engine has finished.
    tags[i] = sheets[i].get();
  }
  return kDone;
}

// The through-curves engine: a loft through the sections, its end sections
// held to the constraint sheets as asked.
void Loft(LOFT* input, const VX_SKIN_end_constraint_s ends[2], SKIN_OUT* output, int* status) {
  *status = kBadInput;
  if (!input || !output) return;
  ClearOutput(output);
  // The extra section sits right after the counted ones: with num_sections 3 and the extra flag
  // set, four are read and the extra one is at index 3. Fewer than two sections cannot make a
  // loft.
  const int n = input->num_sections + (input->extra_section ? 1 : 0);
  if (n < 2 || !input->sections) return;
  std::vector<StringForms> strings(static_cast<size_t>(n));
  std::vector<VX_SKIN_section_s> sections;
  for (int i = 0; i < n; ++i) {
    if (!ReadString(input->sections[i], strings[i])) {
      // The zero-based index goes into the report because the status alone does not tell which
      // section failed.
      k43_error_write_int_array(1, 1, &i);
      *status = kBadString;
      return;
    }
    // This copies the section, but its pointers still lead into strings[i]. The strings vector was
    // given its full size beforehand and must stay in place until the loft is made.
    sections.push_back(strings[i].section);
  }
  VX_BODY_make_lofted_o_s options = VX_BODY_make_lofted_o_m;
  options.ruled = input->option3 == 1;
  options.solid = input->closed != 0;
  options.tolerance = input->tolerances[0] * pxsfac[0];
  options.ends[0] = ends[0];
  options.ends[1] = ends[1];
  VX_SKIN_result_s made{};
  const int code = Kernel([&] { return VX_BODY_make_lofted(n, sections.data(), &options, &made); });
  // A general failure becomes 4, a section that does not lie on its constraint sheet 23, and the
  // rest 9. The output is still cleared at this point, so a caller finds no body in it.
  if (code != 0) {
    *status = code == VX_ERROR_general_failure ? kNotBuilt : code == VX_ERROR_not_on_surf ? kNoConstraintFace : kKernel;
    return;
  }
  Fill(output, made);
  // Refit sets the final status, so the value stored at the start is replaced even when no refit
  // is asked for.
  Refit(output, input->rebuild, status);
}

constexpr const char* kEdgeLabel = "SKIN_edge_label";

// The body's edges when the kernel knows the body; false otherwise.
bool BodyEdges(int body, int* n, Vorn::KernelArray<int>& edges) {
  logical alive = false;
  if (body == 0 || VX_ENTITY_is(body, &alive) != 0 || !alive) return false;
  // Goes through KernelCode directly instead of Kernel, so a failure while labelling does not end
  // up in the engines' report.
  return Vorn::Error::KernelCode([&] { return VX_BODY_ask_edges(body, n, edges.out()); }) == 0;
}

// Gives the edge the label unless it has one; false when the kernel refuses.
bool SetEdgeLabel(int attdef, int edge, int label) {
  // A label that is already there wins, and keeping it counts as success. Since 0 stands for no
  // label, labels have to start at 1.
  if (SKIN_ask_edge_label(edge) != 0) return true;
  int attrib = 0;
  // The value is set only once the attribute exists. If setting it fails the empty attribute stays
  // on the edge, and the caller learns of it through false.
  return VX_ATTRIB_create_empty(edge, attdef, &attrib) == 0 && VX_ATTRIB_set_ints(attrib, 0, 1, &label) == 0;
}

// Numbers the edges in the order the kernel lists them: four unlabelled edges get 1 to 4. An edge
// with an earlier label keeps it and its number is skipped. On failure the labels given so far
// remain.
void LabelEdges(int body, int* code) {
  *code = 0;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (!BodyEdges(body, &n, edges)) {
    *code = 1;
    return;
  }
  const int attdef = AttributeDefinition(kEdgeLabel, VX_CLASS_edge);
  if (attdef == 0) {
    *code = 1;
    return;
  }
  for (int i = 0; i < n; ++i)
    if (!SetEdgeLabel(attdef, edges[i], i + 1)) {
      *code = 1;
      return;
    }
}

// Labels each edge of the body that runs along one of the curves (given by
// their end points, part units: the curve whose ends are the edge's within
// the tolerance, the first one not taken when several are) with 1 + the
// curve's position. When others_fail, an edge along no curve fails the
// labelling (*status 1, the edges before keep their labels); otherwise such
// edges get n + 1, n + 2, ... in the body's order, and a curve that no edge
// runs along is a warning (*status -1).
void LabelEdgesAlong(const std::vector<std::array<double, 6>>& ends, int body, double tolerance, bool others_fail,
                     int* status) {
  *status = 0;
  int n = 0;
  Vorn::KernelArray<int> edges;
  const int attdef = AttributeDefinition(kEdgeLabel, VX_CLASS_edge);
  // An empty curve list is an error, not an empty success, and nothing has been labelled when this
  // returns.
  if (ends.empty() || !BodyEdges(body, &n, edges) || attdef == 0) {
    *status = 1;
    return;
  }
  // Squares are compared to spare the root, and a distance equal to the tolerance still matches.
  const double tol2 = tolerance * tolerance;
  const auto near = [tol2](const double* a, const double* b) {
    double d = 0.0;
    for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d <= tol2;
  };
  const size_t n_curves = ends.size();
  // Two curves can share both ends, as the halves of a circle do. Marking a curve as taken sends
  // the second edge on to the other curve instead of giving both edges the same label.
  std::vector<bool> taken(n_curves, false);
  // Counting starts at the number of curves and is raised before use: with three curves the first
  // edge without a match gets 4 and the next 5.
  int next = static_cast<int>(n_curves);
  for (int e = 0; e < n; ++e) {
    int curve = 0, curve_class = 0;
    VX_VECTOR_s kernel_ends[2];
    VX_INTERVAL_s interval{};
    logical sense = true;
    if (Vorn::Error::KernelCode([&] {
          return VX_EDGE_ask_geometry(edges[e], true, &curve, &curve_class, kernel_ends, &interval, &sense);
        }) != 0) {
      *status = 1;
      return;
    }
    double a[3], b[3];
    const VX_VECTOR_s& s = kernel_ends[0];
    const VX_VECTOR_s& t = kernel_ends[1];
    const double values[6] = {s.x, s.y, s.z, t.x, t.y, t.z};
    // The kernel's ends are brought to part units here, because the curve ends and the tolerance
    // are in part units.
    for (int k = 0; k < 3; ++k) a[k] = values[k] * pxsfac[1], b[k] = values[3 + k] * pxsfac[1];
    int found = -1;
    for (size_t i = 0; i < n_curves && found < 0; ++i) {
      const double* c = ends[i].data();
      // Both directions are tried, as an edge may run against its curve. Only the ends are
      // compared, so curves between the same two points are told apart by their order alone.
      if (!taken[i] && ((near(a, c) && near(b, c + 3)) || (near(a, c + 3) && near(b, c)))) found = static_cast<int>(i);
    }
    if (found < 0 && others_fail) {
      *status = 1;
      return;
    }
    if (!SetEdgeLabel(attdef, edges[e], found < 0 ? ++next : found + 1)) {
      *status = 1;
      return;
    }
    // The curve is taken even if the edge kept an older label, because it does run along this
    // edge.
    if (found >= 0) taken[static_cast<size_t>(found)] = true;
  }
  // In the strict mode a curve without an edge is not reported and the status stays 0.
  if (others_fail) return;
  for (bool t : taken)
    if (!t) *status = -1;
}

// Labels each edge of a planar sheet with 1 + the position of the boundary
// curve it runs along.
void LabelBoundaryEdges(int n_curves, const tag_t* curves, int body, double tolerance, int* status) {
  *status = 1;
  if (n_curves < 1 || !curves) return;
  // Each entry takes the start in its first three numbers and the end in the last three, the order
  // LabelEdgesAlong compares. If any curve's ends cannot be read, nothing is labelled and the
  // status stays 1.
  std::vector<std::array<double, 6>> ends(static_cast<size_t>(n_curves));
  for (int i = 0; i < n_curves; ++i)
    if (em20(curves[i], ends[static_cast<size_t>(i)].data(), ends[static_cast<size_t>(i)].data() + 3) != 0) return;
  LabelEdgesAlong(ends, body, tolerance, true, status);
}

}  // namespace

extern "C" {

// Frees just the two arrays. The body, the cap tags and the owner stay in the record, so a caller
// that does not want the body deletes it separately.
void SKIN_OUT_free(SKIN_OUT* output) {
  if (!output) return;
  SM_free(output->row_counts);
  SM_free(output->faces);
  output->row_counts = nullptr;
  output->faces = nullptr;
  output->num_rows = output->num_faces = 0;
}

void k43_error_init(void) { Report().clear(); }

void k43_error_write_int_array(int kind, int n, const int* values) {
  // The values are copied, so the caller's array may be short-lived. A null array or a count of
  // zero or less still adds an entry, with its kind and no values.
  Report().push_back({kind, std::vector<int>(values, values + (values && n > 0 ? n : 0))});
}

void k43_error_write_ifail(int kernel_failure) { Report().push_back({0, {kernel_failure}}); }

void k43_error_log_warning_to_frec(void* record, int, bool) {
  auto* r = static_cast<Vorn::FEATURE_RECORD*>(record);
  if (!r) return;
  // Each entry becomes one diagnostic carrying its first value, or 0 if it has none. The report
  // itself is left as it is, so a second call logs the same entries again.
  for (const ReportEntry& e : Report())
    FREC_log_diagnostic(r, e.values.empty() ? 0 : e.values.front(), "skin engine report", false, e.kind);
}

int k43_error_ask_count(void) { return static_cast<int>(Report().size()); }

void k43_error_ask_entry(int i, int* kind, int* n, const int** values) {
  // An index out of range throws std::out_of_range. The values pointer belongs to the report and
  // is no longer valid once k43_error_init clears it.
  const ReportEntry& e = Report().at(static_cast<size_t>(i));
  *kind = e.kind;
  *n = static_cast<int>(e.values.size());
  *values = e.values.data();
}

int k43skin_single_at_mid_status(void) { return 0; }

void skin_set_break_pars(int direction, int n, const double* values) {
  if (direction < 0 || direction > 1) return;
  std::vector<double>& kept = BreakPars()[direction];
  // The new list replaces the old one, so a null array or a count of zero empties that direction.
  // A direction other than 0 or 1 changes nothing.
  kept.clear();
  for (int i = 0; values && i < n; ++i) kept.push_back(values[i]);
}

int skin_ask_break_pars(int direction, const double** values) {
  if (direction < 0 || direction > 1) return 0;
  const std::vector<double>& kept = BreakPars()[direction];
  // The pointer is lent from the kept list and holds until the next skin_set_break_pars for the
  // same direction. For a direction other than 0 or 1 the function returns earlier and leaves
  // values untouched.
  if (values) *values = kept.data();
  return static_cast<int>(kept.size());
}

void k43loft(LOFT* input, SKIN_OUT* output, int* status) {
  // No sheet, no continuity and the neutral factor 1.0 at both ends give the free loft.
  const VX_SKIN_end_constraint_s none[2] = {{0, 0, 1.0, 0}, {0, 0, 1.0, 0}};
  Loft(input, none, output, status);
}

void k43tcurve_top2(LOFT* input, const int* sheets, const int* continuities, int direction, const double* factors,
                    int, SKIN_OUT* output, int* status) {
  *status = kBadInput;
  if (!input || !output || !continuities) return;
  // 0 none (the loft's own way, in the sheet's plane), 1 isoparametric,
  // 2 (and the older 100) normal to the section.
  const int line = direction == 0   ? VX_SKIN_direction_free_c
                   : direction == 1 ? VX_SKIN_direction_isoparametric_c
                                    : VX_SKIN_direction_normal_c;
  VX_SKIN_end_constraint_s ends[2] = {{0, 0, 1.0, line}, {0, 0, 1.0, line}};
  for (int e = 0; e < 2; ++e) {
    // This runs before Loft clears the output, so a refused constraint leaves the caller's record
    // as it was. A constrained end needs a sheet; at an unconstrained end the sheet is ignored.
    if (continuities[e] < 0 || continuities[e] > 2 || (continuities[e] != 0 && (!sheets || sheets[e] == 0))) return;
    // A missing factor, zero or a negative one becomes 1.0: the factors 0.5 and -2 give 0.5 and
    // 1.0.
    ends[e] = {continuities[e] != 0 ? sheets[e] : 0, continuities[e],
               factors && factors[e] > 0.0 ? factors[e] : 1.0, line};
  }
  Loft(input, ends, output, status);
}

void k43tcurve_top(LOFT* input, Vorn::FACE_REFERENCE** faces, const int* continuities, const double* factors,
                   SKIN_OUT* output, int* status) {
  *status = kBadInput;
  if (!input || !output || !continuities) return;
  // The holders live in this function's frame and so outlast the call to k43tcurve_top2, which
  // gets only their tags.
  Vorn::ScratchEntity sheets[2];
  int tags[2] = {0, 0};
  if ((*status = SheetsOfFaces(2, faces, continuities, sheets, tags)) != kDone) return;
  k43tcurve_top2(input, tags, continuities, 0, factors, 2, output, status);
}

namespace {

// What the sweep options point into: the strings read and the law samples.
struct SweepExtras {
  // The options keep raw pointers into these members, so the struct has to stay alive and
  // unchanged until the sweep has been made.
  StringForms spine, orient, scale;
  std::vector<double> angles, scales;
};

// 33 samples make 32 equal steps from 0 to 1 with both ends included; sample 16 falls on exactly
// 0.5.
constexpr int kLawSamples = 33;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A registered law at even fractions, each value times factor; false when
// the law cannot be read.
bool LawSamples(int id, double factor, std::vector<double>& out) {
  out.clear();
  for (int i = 0; i < kLawSamples; ++i) {
    double v = 0.0;
    // The id 0 stands for no law and fails like a law that cannot be read. Samples taken before a
    // failure stay in out, and both callers give up on false.
    if (id == 0 || EVC_law_value(id, static_cast<double>(i) / (kLawSamples - 1), &v) != 0) return false;
    out.push_back(v * factor);
  }
  return true;
}

// The kernel's sweep options from the orientation (1 face, 2 and 7 vector,
// 3 curve, 4 fixed, 5 point, 6 angular law, else Frenet), the scaling (1
// constant, 2 blend: option 2 cubic, else linear; 3 curve, 4 point, 5 area
// law, 6 perimeter law) and the spine. Answers kDone, kBadString for a
// string that cannot be read, kBadInput for a missing reference or law, or
// kKernel.
int SweepOptions(const SKIN_IN& in, SweepExtras& extras, VX_BODY_make_swept_o_s& o) {
  const double s = pxsfac[0];
  // A null string and an unreadable one both give false here. Where the string is required, the
  // cases below look at the pointer again to choose between kBadInput and kBadString.
  auto string = [](const PROFILE_CURVES* p, StringForms& forms) { return p && ReadString(*p, forms); };
  if (in.spine) {
    if (!string(in.spine, extras.spine)) return kBadString;
    o.spine = &extras.spine.section;
  }
  switch (in.orientation) {
    case 1: {
      o.orientation = VX_SWEEP_orient_face_c;
      o.support = in.orient_sheet;
      // A sheet that was handed in goes first, and the face reference is looked up only without
      // one. Its class is checked before the tag is asked for, since the static cast itself checks
      // nothing.
      if (o.support == 0) {
        auto* fref = static_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag(static_cast<tag_t>(in.orient_face)));
        const int face = fref && OM_is_subclass(OM_ask_object_class(fref), Vorn::FACE_REFERENCE::ThisClassId)
                             ? ASSO_ask_kv_tag_of_fref(fref)
                             : 0;
        if (face == 0) return kBadInput;
        o.support = face;
      }
      break;
    }
    case 2:
    case 7:
      o.orientation = VX_SWEEP_orient_binormal_c;
      // A direction has no length to convert, so it is passed unscaled, unlike the point in case
      // 5, which is a position and is multiplied by s.
      o.direction = VX_VECTOR_s{in.orient_vector[0], in.orient_vector[1], in.orient_vector[2]};
      break;
    case 3:
      if (!string(in.orient_string, extras.orient)) return in.orient_string ? kBadString : kBadInput;
      o.orientation = VX_SWEEP_orient_curve_c;
      o.orient_curve = &extras.orient.section;
      break;
    case 4:
      o.orientation = VX_SWEEP_orient_fixed_c;
      break;
    case 5:
      o.orientation = VX_SWEEP_orient_point_c;
      o.orient_point = VX_VECTOR_s{in.orient_vector[0] * s, in.orient_vector[1] * s, in.orient_vector[2] * s};
      break;
    case 6:
      // The angle law is read in degrees and passed in radians: a value of 90 arrives as about
      // 1.5708.
      if (!LawSamples(in.laws[0], kDegree, extras.angles)) return kBadInput;
      o.orientation = VX_SWEEP_orient_law_c;
      o.n_angles = kLawSamples;
      o.angles = extras.angles.data();
      break;
    default:
      o.orientation = VX_SWEEP_orient_frenet_c;
      break;
  }
  switch (in.scaling) {
    case 1:
      o.scaling = VX_SWEEP_scale_constant_c;
      // Both ends get the one value, so the test for a scale of 1 after the switch sees a complete
      // pair here as well.
      o.scale[0] = o.scale[1] = in.scale_values[0];
      break;
    case 2:
      o.scaling = in.scale_option == 2 ? VX_SWEEP_scale_cubic_c : VX_SWEEP_scale_linear_c;
      o.scale[0] = in.scale_values[0];
      o.scale[1] = in.scale_values[1];
      break;
    case 3:
      if (!string(in.scale_string, extras.scale)) return in.scale_string ? kBadString : kBadInput;
      o.scaling = VX_SWEEP_scale_curve_c;
      o.scale_curve = &extras.scale.section;
      break;
    case 4:
      o.scaling = VX_SWEEP_scale_point_c;
      o.scale_point = VX_VECTOR_s{in.scale_values[0] * s, in.scale_values[1] * s, in.scale_values[2] * s};
      break;
    // Areas scale with the square of the length factor: with s = 0.001 an area of 400 becomes
    // 0.0004, while a perimeter of 80 becomes 0.08.
    case 5:
    case 6:
      // Areas and lengths of the law in part units.
      if (!LawSamples(in.laws[1], in.scaling == 5 ? s * s : s, extras.scales)) return kBadInput;
      o.scaling = in.scaling == 5 ? VX_SWEEP_scale_area_c : VX_SWEEP_scale_perimeter_c;
      o.n_scales = kLawSamples;
      o.scales = extras.scales.data();
      break;
    default:
      break;
  }
  // A constant or linear scale of exactly 1 at both ends does nothing, so it is passed as no
  // scaling at all. This comes after the switch because it needs the final values; the cubic blend
  // is not reduced.
  if ((o.scaling == VX_SWEEP_scale_constant_c || o.scaling == VX_SWEEP_scale_linear_c) && o.scale[0] == 1.0 &&
      o.scale[1] == 1.0)
    o.scaling = VX_SWEEP_scale_none_c;
  return kDone;
}

}  // namespace

void k43skin(SKIN_IN* input, SKIN_OUT* output, int* status) {
  *status = kBadInput;
  if (!input || !output) return;
  ClearOutput(output);
  if (input->num_guides < 1 || !input->guides || input->num_sections < 1 || !input->sections) return;
  // Several guides take a path of their own, which receives the whole input. Everything below,
  // from the sweep options to the refit, applies to a single guide.
  if (input->num_guides > 1) {
    *status = Vorn::DocShape::sweep_along_guides(input, output);
    return;
  }
  StringForms guide;
  if (!ReadString(input->guides[0], guide)) {
    *status = kBadString;
    return;
  }
  std::vector<StringForms> strings(static_cast<size_t>(input->num_sections));
  std::vector<VX_SKIN_section_s> sections;
  for (int i = 0; i < input->num_sections; ++i) {
    if (!ReadString(input->sections[i], strings[i])) {
      k43_error_write_int_array(1, 1, &i);
      *status = kBadString;
      return;
    }
    sections.push_back(strings[i].section);
  }
  VX_BODY_make_swept_o_s options = VX_BODY_make_swept_o_m;
  options.o_t_version = 2;
  // Declared in this scope because options points into it up to the call of VX_BODY_make_swept.
  SweepExtras extras;
  if (const int code = SweepOptions(*input, extras, options); code != kDone) {
    *status = code;
    return;
  }
  // Only the value 1 asks for a solid; k43smp_swp sets 0 to get a sheet.
  options.solid = input->closed == 1;
  options.tolerance = input->tolerances[0] * pxsfac[0];
  VX_SKIN_result_s made{};
  const int code = Kernel(
      [&] { return VX_BODY_make_swept(input->num_sections, sections.data(), &guide.section, &options, &made); });
  // Nothing has been written to the output yet besides the clearing, so a failed sweep leaves
  // neither body nor arrays to release.
  if (code != 0) {
    *status = code == VX_ERROR_general_failure ? 4 : kKernel;
    return;
  }
  Fill(output, made);
  Refit(output, input->rebuild, status);
}

void k43smp_swp(SKIN_IN* input, bool option1, bool, int, double, const double*, int* out1, int* out2, int*** out3,
                int** out4, int* status) {
  *out1 = *out2 = 0;
  *out3 = nullptr;
  *out4 = nullptr;
  SKIN_OUT output{};
  // This writes to the caller's record: without option1 closed becomes 0 and stays so after the
  // call. The null test is needed because k43skin checks the input only later.
  if (input) input->closed = option1 ? input->closed : 0;
  k43skin(input, &output, status);
  if (*status != 0) return;
  // The caps are counted with the side faces because the caller gets one flat list. A cap tag of 0
  // means there is no such cap.
  const int n = output.num_faces + (output.start_cap ? 1 : 0) + (output.end_cap ? 1 : 0);
  int* faces = static_cast<int*>(SM_alloc(sizeof(int) * (n > 0 ? n : 1)));
  int** slots = static_cast<int**>(SM_alloc(sizeof(int*) * (n > 0 ? n : 1)));
  int k = 0;
  // The order is start cap, side faces, end cap: caps 11 and 12 with faces 20 and 21 give 11, 20,
  // 21, 12 and a count of 4.
  if (output.start_cap) faces[k++] = output.start_cap;
  for (int i = 0; i < output.num_faces; ++i) faces[k++] = output.faces[i];
  if (output.end_cap) faces[k++] = output.end_cap;
  // Each slot points into the faces block and owns nothing, so the slots are of no use once that
  // block is released.
  for (int i = 0; i < n; ++i) slots[i] = faces + i;
  *out1 = output.body;
  *out2 = n;
  *out3 = slots;
  *out4 = faces;
  // Only the arrays are freed here. The body has gone to the caller through out1, and the face
  // tags were copied above.
  SKIN_OUT_free(&output);
}

namespace {

// The side of the surface whose corners are the curve's ends.
Vorn::DocShape::MeshSide SideOf(const BSURF_DATA& bs, const BCURVE_DATA& curve) {
  auto at = [](const double* p, bool rational) {
    // Poles are stored with the weight multiplied in, so a rational point must be divided by it
    // before distances mean anything. A weight of zero is read as 1.
    const double w = rational && p[3] != 0.0 ? p[3] : 1.0;
    return std::array<double, 3>{p[0] / w, p[1] / w, p[2] / w};
  };
  auto corner = [&](int iu, int iv) {
    // Poles run along v first, four doubles each: in a net of 4 by 3 poles the corner (3, 2) is
    // pole 3 * 3 + 2 = 11.
    return at(bs.poles + 4 * (static_cast<size_t>(iu) * bs.num_poles_v + iv), bs.rational != 0);
  };
  const std::array<double, 3> a = at(curve.poles, curve.polynomial == 0),
                              b = at(curve.poles + 4 * (curve.num_poles - 1), curve.polynomial == 0);
  const int nu = bs.num_poles_u - 1, nv = bs.num_poles_v - 1;
  // The order of the rows carries meaning: start and end of v, then start and end of u. The flags
  // at the end are worked out from the row number.
  const std::array<double, 3> ends[4][2] = {{corner(0, 0), corner(nu, 0)},
                                            {corner(0, nv), corner(nu, nv)},
                                            {corner(0, 0), corner(0, nv)},
                                            {corner(nu, 0), corner(nu, nv)}};
  int best = 0;
  double nearest = -1.0;
  for (int i = 0; i < 4; ++i) {
    // Both pairings of the ends are measured and the smaller sum counts, so the curve's direction
    // along the side does not matter.
    const double d = std::min(Vorn::Math::distance(a.data(), ends[i][0].data()) +
                                  Vorn::Math::distance(b.data(), ends[i][1].data()),
                              Vorn::Math::distance(a.data(), ends[i][1].data()) +
                                  Vorn::Math::distance(b.data(), ends[i][0].data()));
    // The value -1 means nothing has been measured yet. On equal distances the earlier row stays.
    if (nearest < 0 || d < nearest) nearest = d, best = i;
  }
  Vorn::DocShape::MeshSide side;
  // Row 3, the end of u, gives across_u true and from_end true; row 1, the end of v, gives false
  // and true.
  side.across_u = best >= 2;
  side.from_end = best % 2 == 1;
  return side;
}

// The curve mesh; the four slots' sheets and continuities when given.
void Mesh(CVMESH* input, const int* sheets, const int* continuities, SKIN_OUT* output, int* status) {
  *status = kBadInput;
  if (!input || !output) return;
  ClearOutput(output);
  // Bit 1 of extra_strings adds a primary and bit 2 a cross, each stored after the counted ones.
  // The value 3 with 2 primaries and 3 crosses reads 3 and 4 strings.
  const int np = input->num_primaries + ((input->extra_strings & 1) ? 1 : 0);
  const int nc = input->num_crosses + ((input->extra_strings & 2) ? 1 : 0);
  if (np < 2 || nc < 2 || !input->primaries || !input->crosses) return;
  // Each string joined into one B-curve in part units.
  std::vector<Vorn::Owned<BCURVE_DATA, ev0952>> curves;
  auto join = [&](PROFILE_CURVES& string, int kind, int index) {
    int error = 0;
    BCURVE_DATA* joined = create_bc_from_profile(&string, input->tolerances[0], 0, nullptr, &error);
    if (!joined || error != 0) {
      // A curve may come back together with an error, so it is freed here before the failure is
      // reported; it has not yet been handed to curves.
      ev0952(joined);
      k43_error_write_int_array(kind, 1, &index);
      return false;
    }
    curves.emplace_back(joined);
    return true;
  };
  for (int i = 0; i < np; ++i)
    if (!join(input->primaries[i], i < input->num_primaries ? 1 : 3, i)) {
      *status = kBadString;
      return;
    }
  for (int i = 0; i < nc; ++i)
    if (!join(input->crosses[i], i < input->num_crosses ? 2 : 4, i)) {
      *status = kBadString;
      return;
    }
  // Crosses run along v (the first set), primaries along u (the second).
  std::vector<BCURVE_DATA*> primaries, crosses;
  // The network works on plain pointers, while curves keeps ownership until the function returns.
  // The crosses were joined after the primaries and so start at index np.
  for (int i = 0; i < np; ++i) primaries.push_back(curves[i].get());
  for (int i = 0; i < nc; ++i) crosses.push_back(curves[np + i].get());
  CRV_NETWORK_INFO network{};
  network.n_curves[0] = nc;
  network.curves[0] = crosses.data();
  network.n_curves[1] = np;
  network.curves[1] = primaries.data();
  network.tolerance = input->tolerances[0];
  Vorn::Owned<BSURF_DATA, BSEV_free> surface;
  if (M_RAIL_construct_gordon_surface(&network, false, surface.out()) != 0 || !surface) {
    *status = kNotBuilt;
    return;
  }
  if (continuities) {
    // Slots: first and last primary, first and last cross.
    const BCURVE_DATA* slot_curves[4] = {primaries.front(), primaries.back(), crosses.front(), crosses.back()};
    Vorn::DocShape::MeshSide sides[4];
    for (int i = 0; i < 4; ++i) {
      if (continuities[i] == 0) continue;
      // Which side a slot belongs to is found from the finished surface and not assumed from the
      // slot number. Sides without a continuity keep their defaults.
      sides[i] = SideOf(*surface, *slot_curves[i]);
      sides[i].sheet = sheets ? sheets[i] : 0;
      sides[i].continuity = continuities[i];
    }
    // Ownership is let go because constrain_mesh_sides gets the address of the pointer and may put
    // another surface there. The result returns to the holder before the status is looked at, so
    // the early returns below do not leak it.
    BSURF_DATA* held = surface.release();
    const Vorn::DocShape::MeshConstraintStatus constrained =
        Vorn::DocShape::constrain_mesh_sides(&held, sides, input->tolerances[0]);
    *surface.out() = held;
    switch (constrained) {
      case Vorn::DocShape::MeshConstraintStatus::kDone: break;
      case Vorn::DocShape::MeshConstraintStatus::kOffSheet: *status = kNoConstraintFace; return;
      case Vorn::DocShape::MeshConstraintStatus::kKernel: *status = kKernel; return;
      default: *status = kNotBuilt; return;
    }
  }
  // The mesh is refitted as a surface before a sheet is made from it, while lofts and sweeps refit
  // the finished body. It follows the constraints, so it works on the surface they produced.
  if (MODL_refit_asks_refit(input->rebuild)) {
    int refit = 0;
    BSURF_DATA* refitted = MODL_refit_bsurf(surface.get(), input->rebuild, 0, &refit);
    if (!refitted) {
      *status = kNotBuilt;
      return;
    }
    *surface.out() = refitted;
  }
  // The surface in kernel units, and a sheet over its whole box.
  if (!Vorn::DocShape::sheet_from_surface(*surface, output)) {
    *status = kKernel;
    return;
  }
  *status = kDone;
}

}  // namespace

// Null continuities make Mesh skip the constraint step as a whole.
void k43cvmesh(CVMESH* input, SKIN_OUT* output, int* status) { Mesh(input, nullptr, nullptr, output, status); }

void k43cvmesh_top2(CVMESH* input, const int* sheets, const int* continuities, int, int, SKIN_OUT* output,
                    int* status) {
  *status = kBadInput;
  if (!input || !output || !continuities) return;
  // The four slots are first and last primary, then first and last cross. All of them are checked
  // before Mesh clears the output, so a refused call leaves the record alone.
  for (int i = 0; i < 4; ++i)
    if (continuities[i] < 0 || continuities[i] > 2 || (continuities[i] != 0 && (!sheets || sheets[i] == 0))) return;
  Mesh(input, sheets, continuities, output, status);
}

void k43cvmesh_top(CVMESH* input, Vorn::FACE_REFERENCE** faces, const int* continuities, SKIN_OUT* output,
                   int* status) {
  *status = kBadInput;
  if (!input || !output || !continuities) return;
  // The sheets must last until the mesh has been constrained, so their holders stay in this frame
  // during the call below.
  Vorn::ScratchEntity sheets[4];
  int tags[4] = {0, 0, 0, 0};
  if ((*status = SheetsOfFaces(4, faces, continuities, sheets, tags)) != kDone) return;
  k43cvmesh_top2(input, tags, continuities, 0, 4, output, status);
}

bool KNIT_is_a_tolerant_edge(int edge, double tolerance, double* edge_tolerance) {
  double precision = 0.0;
  if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_precision(edge, &precision); }) != 0) return false;
  // The edge has to be looser than the tolerance, not equal to it: 0.01 against 0.01 gives false.
  // The two are compared without a unit conversion, and edge_tolerance is written only on true.
  if (!(precision > tolerance)) return false;
  if (edge_tolerance) *edge_tolerance = precision;
  return true;
}

// The input record and the tolerance are not used by these four; the edges are simply numbered in
// the body's order.
void SKIN_label_tcurve_edges(LOFT*, int body, double, int* code) { LabelEdges(body, code); }
void SKIN_label_cvmesh_edges(CVMESH*, int body, double, int* code) { LabelEdges(body, code); }
void SKIN_label_swept_edges(SKIN_IN*, int body, double, int* code) { LabelEdges(body, code); }
void SKIN_label_swept_edges_2(SKIN_IN*, int body, double, int* code) { LabelEdges(body, code); }

void SKIN_label_bplane_edges(int n, const tag_t* curves, int body, double tolerance, int* status) {
  // The labelling writes its status without a null test, so a caller that passes no status gets
  // this stand-by variable.
  int dummy = 0;
  LabelBoundaryEdges(n, curves, body, tolerance, status ? status : &dummy);
}

void SKIN_label_bplane_edges_01(const void*, int n, const tag_t* curves, int body, double tolerance, int* status) {
  SKIN_label_bplane_edges(n, curves, body, tolerance, status);
}

void SKIN_label_edges(int n_curves, OZ_CURVE_struct_s* const* curves, const double* ranges, int body,
                      double tolerance, int* rc) {
  int dummy = 0;
  int* status = rc ? rc : &dummy;
  *status = 1;
  if (n_curves < 1 || !curves || !ranges) return;
  std::vector<std::array<double, 6>> ends(static_cast<size_t>(n_curves));
  for (int i = 0; i < n_curves; ++i) {
    double start[9], end[9];
    // The ranges come in pairs: curve 2 runs from ranges[4] to ranges[5]. One curve that cannot be
    // evaluated ends the call with status 1 before any edge is labelled.
    if (!curves[i] || evcrve(curves[i], 0, ranges[2 * i], start) != 0 ||
        evcrve(curves[i], 0, ranges[2 * i + 1], end) != 0)
      return;
    for (int k = 0; k < 3; ++k) {
      ends[static_cast<size_t>(i)][static_cast<size_t>(k)] = start[k];
      ends[static_cast<size_t>(i)][static_cast<size_t>(3 + k)] = end[k];
    }
  }
  // Edges along no curve are allowed here and get numbers after the curves, and the status can be
  // -1 when a curve found no edge.
  LabelEdgesAlong(ends, body, tolerance, false, status);
}

int SKIN_ask_edge_label(int edge) {
  int attdef = 0;
  // The definition is looked up but not created, so asking for a label does not change the
  // session. Without a definition no edge has a label.
  if (VX_ATTDEF_find(kEdgeLabel, &attdef) != 0 || attdef == 0) return 0;
  int n = 0;
  Vorn::KernelArray<int> attribs;
  if (VX_ENTITY_ask_attribs(edge, attdef, &n, attribs.out()) != 0 || n < 1) return 0;
  int count = 0;
  Vorn::KernelArray<int> values;
  // The first value of the first attribute is the label. A failed query gives 0 just as a missing
  // label does, so SetEdgeLabel goes on to try to set one in both cases.
  if (VX_ATTRIB_ask_ints(attribs[0], 0, &count, values.out()) != 0 || count < 1) return 0;
  return values[0];
}

}  // extern "C"
