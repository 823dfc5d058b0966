// Face and mass property measurements: computations, adapters and texts.

#include <cstdio>
#include <string>

#include "document/exp_measure.h"
#include "document/part.h"
#include "featureapp/mass_props.h"
#include "foundry/memory.h"
#include "foundry/nlm.h"
#include "instances/occ.h"
#include "../measure_sets.h"
#include "measure/measure_feature.h"
#include "measure/measure_info.h"
#include "measure/measure_interface.h"
#include "measure/measure_manager.h"
#include "measure/measure_properties.h"
#include "measure/measure_units.h"
#include "shapes/measure_so.h"
#include "toolbox/listing_device.h"
#include "toolbox/toolbox.h"

namespace {

// These two codes cover creation calls that report success but leave the output tag at 0.
constexpr int kNoSmartObject = 3520021;
constexpr int kNoFeature = 680037;

// Results of the last mass computation, shared by the compute function and the listing. As used
// here, results 0 to 2 are area, volume and mass, 3 to 5 the center, 22 to 30 the principal axes
// and 46 the density. Each computation overwrites them, so they must be read before the next one
// and not from two threads at once.
double g_results[47], g_errors[13], g_scale[3] = {1, 1, 1};
int g_failed = 0;

const char* T(const char* key) { return NLM_translate_string(key); }
// A unit without a name becomes an empty string, so the result can go straight to a %s.
const char* PropertyUnitName(tag_t unit) {
  const char* n = UNIT_ask_unit_type_db_name(unit);
  return n ? n : "";
}

void PropertyLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lines longer than 511 characters are cut off, because vsnprintf stops at the buffer's end. The
// format attribute on the declaration lets the compiler check the arguments.
void PropertyLine(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  base_ListWin_OutputLine(buffer);
}

// A unit the caller has already chosen is kept; only a zero tag is replaced by the default for its
// measure.
void Fill(tag_t* unit, int kind) {
  if (!*unit) *unit = UNIT_ask_default_unit_type_for_measure(kind);
}

bool AnyOccurrence(const DLOG__ja_data_t* d) {
  for (int i = 0; i < d->n_objects; ++i)
    if (OCC_is_occurrence(d->object_list[i])) return true;
  return false;
}

// Ten decimals are always written, so 2.5 becomes 2.5000000000. The text is copied because the
// buffer ends with the function.
char* Formatted(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%12.10lf", value);
  return SM_string_copy(text);
}

// Mode 2 hands over the tolerance array, any other mode the address of the single accuracy. Both
// point into the record, so it must outlive the use.
const double* Accuracy(const DLOG__ja_data_t* d) { return d->accuracy_mode == 2 ? d->tolerance : &d->mass_accuracy; }

}  // namespace

extern "C" {

// Faces use slot 0 for area and slot 1 for length. Bodies use the same array differently, with
// volume in slot 1 and length in slot 3, so the slots cannot be read without knowing the type of
// record.
void JAUTL_MEASURE_FACES_fill_in_units(DLOG__ja_data_t* d) {
  Fill(&d->units[0], UNIT_MEASURE_area);
  Fill(&d->units[1], UNIT_MEASURE_length);
}

void JAUTL_MEASURE_BODIES_fill_in_units(DLOG__ja_data_t* d) {
  Fill(&d->units[0], UNIT_MEASURE_area);
  Fill(&d->units[1], UNIT_MEASURE_volume);
  Fill(&d->units[2], UNIT_MEASURE_mass);
  Fill(&d->units[3], UNIT_MEASURE_length);
  Fill(&d->units[4], UNIT_MEASURE_force);
}

// Computes area and perimeter in base units and converts them to the record's units. The outputs
// are zeroed first, so an early return with an error code leaves zeros, not stale numbers.
int JAUTL_MEASURE_FACES_compute_properties(DLOG__ja_data_t* d, double* area, double* perimeter, double* error) {
  *area = *perimeter = *error = 0.0;
  double a = 0.0, p = 0.0;
  // The third argument selects the result: 0 asks for the area, 1 for the perimeter.
  if (int code = MEASURE_calculate_area_property(d->n_objects, d->object_list, 0, &a)) return code;
  if (int code = MEASURE_calculate_area_property(d->n_objects, d->object_list, 1, &p)) return code;
  // The error is the share of the area that the accuracy leaves open: accuracy 0.99 and area 200
  // give 0.01 * 200 = 2. It is therefore an area and is converted with the area unit.
  const double e = (1.0 - d->face_accuracy) * a;
  // The units have to be filled before the conversions below, which take their targets from slots
  // 0 and 1.
  JAUTL_MEASURE_FACES_fill_in_units(d);
  const tag_t area_base = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_area);
  const tag_t length_base = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length);
  *area = JAUTL_GENERIC_MEASURE_convert_units(false, area_base, d->units[0], a);
  *error = JAUTL_GENERIC_MEASURE_convert_units(false, area_base, d->units[0], e);
  *perimeter = JAUTL_GENERIC_MEASURE_convert_units(false, length_base, d->units[1], p);
  return 0;
}

// Returns the area in values[0] and the perimeter in values[1]; the error estimate is dropped.
int JAUTL_MEASURE_FACES_calculate_properties(DLOG__ja_data_t* d, double values[2]) {
  double error = 0.0;
  return JAUTL_MEASURE_FACES_compute_properties(d, &values[0], &values[1], &error);
}

void JAUTL_MEASURE_FACES_output_face_prop_info(DLOG__ja_data_t* d) {
  int p = 0, w = 0;
  // Sets the number of decimals p and the field width w that the value formats below take through
  // their stars, width first.
  JAUTL_GENERIC_MEASURE_initialize_listing(&p, &w);
  // Filled here as well as in the computation, which leaves the units alone when it fails early.
  JAUTL_MEASURE_FACES_fill_in_units(d);
  double area = 0, perimeter = 0, error = 0;
  const int code = JAUTL_MEASURE_FACES_compute_properties(d, &area, &perimeter, &error);
  BASE_LISTWIN_open_device();
  base_ListWin_OutputLine(T("Properties of Faces"));
  base_ListWin_OutputLine("");
  if (code != 0) {
    // Values only when the area was computed: no area of 0 is shown.
    base_ListWin_OutputLine("Unable to calculate face properties");
    PropertyLine("Error %d", code);
    BASE_LISTWIN_close_device();
    return;
  }
  PropertyLine("%-*s  = %*.*lf %s", 20, T("##18Area"), w, p, area, PropertyUnitName(d->units[0]));
  PropertyLine("%-*s  = %*.*lf %s", 20, T("Perimeter"), w, p, perimeter, PropertyUnitName(d->units[1]));
  base_ListWin_OutputLine("");
  base_ListWin_OutputLine("Error Estimates");
  base_ListWin_OutputLine("");
  PropertyLine("%-*s  = %*.*lf %s", 20, T("##18Area"), w, p, error, PropertyUnitName(d->units[0]));
  BASE_LISTWIN_close_device();
}

// Runs the mass analysis and spreads its results over the outputs, each of which may be null. All
// are reset first, so with no objects or a failed analysis they read 0, and the density 1. The
// shared arrays are also filled, and the listing reads its details from them.
void JAUTL_MEASURE_BODIES_compute_mass_properties(DLOG__ja_data_t* d, double* values, double* centroid,
                                                  double* base_centroid, double* density, double* axes) {
  for (double& r : g_results) r = 0.0;
  for (double& e : g_errors) e = 0.0;
  g_scale[0] = g_scale[1] = g_scale[2] = 1.0;
  g_failed = 0;
  if (values)
    for (int i = 0; i < 5; ++i) values[i] = 0.0;
  for (double* out : {centroid, base_centroid})
    if (out) out[0] = out[1] = out[2] = 0.0;
  if (axes)
    for (int i = 0; i < 9; ++i) axes[i] = 0.0;
  if (density) *density = 1.0;
  // An empty list leaves without an analysis; g_failed stays 0, so a caller has to test the list
  // itself to tell this from a success.
  if (d->n_objects <= 0 || !d->object_list) return;
  // Turns the analysis unit into the service's units code. Unit 5 gives code 4; a value outside 0
  // to 6, such as 9, is treated as unit 2 and gives code 3.
  static const int codes[] = {1, 2, 3, 3, 4, 4, 4};
  const int au = d->analysis_unit >= 0 && d->analysis_unit <= 6 ? d->analysis_unit : 2;
  // The service answers in part units whatever the system: the results take
  // no factor of the analysis unit (the scale factors stay 1).
  INFO_SAN_ask_mass_props_3d(d->object_list, d->n_objects, 1, codes[au], 1.0, d->accuracy_mode, Accuracy(d), g_results,
                             g_errors, &g_failed);
  // The shared flag stays set after this return, which is how the listing learns that there are no
  // details to print.
  if (g_failed) return;
  JAUTL_MEASURE_BODIES_fill_in_units(d);
  if (values) {
    // The service puts area before volume, but the outputs start with volume, hence the crossed
    // indices. The accessors further down depend on this order: volume, area, mass, radius of
    // gyration, weight.
    values[0] = g_results[1] * g_scale[2];
    values[1] = g_results[0] * g_scale[1];
    values[2] = g_results[2];
    values[3] = g_results[40] * g_scale[0];
    // Weight is mass times standard gravity: a mass of 2 gives 19.6133.
    values[4] = g_results[2] * 9.80665;
  }
  if (density) *density = g_results[46];
  // Nine numbers, three for each principal axis in the order X, Y, Z. They are directions, so no
  // scale factor applies.
  if (axes)
    for (int i = 0; i < 9; ++i) axes[i] = g_results[22 + i];
  // The centroid takes the length factor and the base centroid does not; while the factors stay 1
  // the two are equal.
  for (int i = 0; i < 3; ++i) {
    if (centroid) centroid[i] = g_results[3 + i] * g_scale[0];
    if (base_centroid) base_centroid[i] = g_results[3 + i];
  }
}

void JAUTL_MEASURE_BODIES_calculate_properties(DLOG__ja_data_t* d, double* values, double* centroid,
                                               double* base_centroid, double* density, double* axes) {
  JAUTL_MEASURE_BODIES_compute_mass_properties(d, values, centroid, base_centroid, density, axes);
}

// Prints the short list of values in the record's units, then the detailed results from the shared
// arrays. The computation comes first because both parts depend on it, and no other mass
// computation may run before the listing is done.
void JAUTL_MEASURE_BODIES_output_mass_prop_info(DLOG__ja_data_t* d) {
  int p = 0, w = 0;
  JAUTL_GENERIC_MEASURE_initialize_listing(&p, &w);
  double v[5], c[3], density = 1.0;
  JAUTL_MEASURE_BODIES_compute_mass_properties(d, v, c, nullptr, &density, nullptr);
  BASE_LISTWIN_open_device();
  base_ListWin_OutputLine(T("Measurement Mass Properties"));
  base_ListWin_OutputLine("");
  // With no bodies only the title is printed; the device is closed on this path too, as on every
  // other return.
  if (d->n_objects <= 0 || !d->object_list) {
    BASE_LISTWIN_close_device();
    return;
  }
  base_ListWin_OutputLine("Displayed Mass Property Values");
  PropertyLine("%-*s  = %*.*lf %s", 30, T("Volume"), w, p, v[0], PropertyUnitName(d->units[1]));
  PropertyLine("%-*s  = %*.*lf %s", 30, T("##17Area"), w, p, v[1], PropertyUnitName(d->units[0]));
  // Mass and weight are left out when the mass is practically zero, so bodies without mass do not
  // get two empty lines.
  if (v[2] > 1e-10) {
    PropertyLine("%-*s  = %*.*lf %s", 30, T("Mass"), w, p, v[2], PropertyUnitName(d->units[2]));
    PropertyLine("%-*s  = %*.*lf %s", 30, T("##20Weight"), w, p, v[4], PropertyUnitName(d->units[4]));
  }
  PropertyLine("%-*s  = %*.*lf %s", 30, T("Radius of Gyration"), w, p, v[3], PropertyUnitName(d->units[3]));
  PropertyLine("%-*s  = %*.*lf, %*.*lf, %*.*lf %s", 30, T("Centroid"), w, p, c[0], w, p, c[1], w, p, c[2],
       PropertyUnitName(d->units[3]));
  base_ListWin_OutputLine("");
  base_ListWin_OutputLine(std::string(60, '=').c_str());
  base_ListWin_OutputLine("Detailed Mass Properties");
  if (d->accuracy_mode == 1)
    PropertyLine("%s %*.*lf", T("Analysis calculated using accuracy of"), w, p, d->mass_accuracy);
  else
    base_ListWin_OutputLine("Analysis calculated using tolerances");
  if (g_failed) {
    base_ListWin_OutputLine("Unable to calculate detailed mass properties");
    BASE_LISTWIN_close_device();
    return;
  }
  const double* r = g_results;
  // Length, area and volume factors for the details. Quantities with one length in them, such as
  // first moments and radii, take L; inertia terms contain a length squared and take A; density is
  // divided by V.
  const double L = g_scale[0], A = g_scale[1], V = g_scale[2];
  // Prints a heading and three consecutive results times one factor; x must point at the first of
  // the three, as r + 3 does for the center of mass.
  auto block3 = [&](const char* heading, const char* label, const double* x, double f) {
    PropertyLine("%s\n%-*s  = %*.*lf, %*.*lf, %*.*lf", T(heading), 20, T(label), w, p, x[0] * f, w, p, x[1] * f, w, p, x[2] * f);
    base_ListWin_OutputLine("");
  };
  // Takes no factor, so the caller scales the value before passing it.
  auto block1 = [&](const char* heading, const char* label, double x) {
    PropertyLine("%s\n%-*s  = %*.*lf", T(heading), 20, T(label), w, p, x);
    base_ListWin_OutputLine("");
  };
  base_ListWin_OutputLine("");
  PropertyLine("%-*s  = %*.*lf", 20, T("Density"), w, p, r[46] / V);
  PropertyLine("%-*s  = %*.*lf", 20, T("Volume"), w, p, r[1] * V);
  PropertyLine("%-*s  = %*.*lf", 20, T("##17Area"), w, p, r[0] * A);
  PropertyLine("%-*s  = %*.*lf", 20, T("Mass"), w, p, r[2]);
  base_ListWin_OutputLine("");
  block3("First Moments", "Mx, My, Mz", r + 6, L);
  block3("Center of Mass", "Xcbar, Ycbar, Zcbar", r + 3, L);
  block3("Moments of Inertia (WCS)", "Ix, Iy, Iz", r + 9, A);
  block3("Moments of Inertia (Centroidal)", "Ixc, Iyc, Izc", r + 12, A);
  block1("Moments of Inertia (Spherical)", "I", r[15] * A);
  block3("Products of Inertia (WCS)", "Iyz, Ixz, Ixy", r + 16, A);
  block3("Products of Inertia (Centroidal)", "Iyzc, Ixzc, Ixyc", r + 19, A);
  block3("Radii of Gyration (WCS)", "Rx, Ry, Rz", r + 34, L);
  block3("Radii of Gyration (Centroidal)", "Rxc, Ryc, Rzc", r + 37, L);
  block1("Radii of Gyration (Spherical)", "R", r[40] * L);
  // The axes are printed unscaled, one line per axis, from results 22 to 30.
  PropertyLine("%s\n%-*s  = %*.*lf, %*.*lf, %*.*lf", T("Principal Axes (Direction vectors relative to the WCS)"), 20,
       T("Xp(X), Xp(Y), Xp(Z)"), w, p, r[22], w, p, r[23], w, p, r[24]);
  PropertyLine("%-*s  = %*.*lf, %*.*lf, %*.*lf", 20, T("Yp(X), Yp(Y), Yp(Z)"), w, p, r[25], w, p, r[26], w, p, r[27]);
  PropertyLine("%-*s  = %*.*lf, %*.*lf, %*.*lf", 20, T("Zp(X), Zp(Y), Zp(Z)"), w, p, r[28], w, p, r[29], w, p, r[30]);
  base_ListWin_OutputLine("");
  PropertyLine("%s\n%-*s  = %*.*lf, %*.*lf, %*.*lf", T("Principal Moments"), 20, T("I1, I2, I3"), w, p, r[31] * A, w, p,
       r[32] * A, w, p, r[33] * A);
  // The error array has its own layout. Only its first three entries, area, volume and mass, stand
  // in the same places as in the results.
  const double* e = g_errors;
  base_ListWin_OutputLine("");
  base_ListWin_OutputLine(std::string(60, '=').c_str());
  base_ListWin_OutputLine("Error Estimates");
  base_ListWin_OutputLine("");
  PropertyLine("%-*s  = %*.*lf", 30, T("Volume"), w, p, e[1] * V);
  PropertyLine("%-*s  = %*.*lf", 30, T("##17Area"), w, p, e[0] * A);
  PropertyLine("%-*s  = %*.*lf", 30, T("Mass"), w, p, e[2]);
  PropertyLine("%-*s  = %*.*lf", 30, T("Moments of Inertia (Spherical)"), w, p, e[3] * L);
  PropertyLine("%-*s  = %*.*lf, %*.*lf, %*.*lf", 30, T("Center of Mass"), w, p, e[4] * L, w, p, e[5] * L, w, p, e[6] * L);
  PropertyLine("%-*s  = %*.*lf, %*.*lf, %*.*lf", 30, T("Moments of Inertia (WCS)"), w, p, e[7] * A, w, p, e[8] * A, w, p,
       e[9] * A);
  PropertyLine("%-*s  = %*.*lf, %*.*lf, %*.*lf", 30, T("Products of Inertia (WCS)"), w, p, e[10] * A, w, p, e[11] * A, w, p,
       e[12] * A);
  BASE_LISTWIN_close_device();
}

// Every type other than face properties is printed as a mass measurement, so the caller must pass
// one of these two kinds of record.
void JAUTL_MEASURE_output_property_info(DLOG__ja_data_t* d) {
  if (d->type == JA_GENERIC_MEASURE_FaceProperties)
    JAUTL_MEASURE_FACES_output_face_prop_info(d);
  else
    JAUTL_MEASURE_BODIES_output_mass_prop_info(d);
}

// The record check comes before anything else, as in the adapters below; when it fails its code is
// returned and the output is left untouched.
int JAX_MEASURE_FACES_get_accuracy(DLOG__ja_data_t* d, double* accuracy) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_face_types)) return check;
  *accuracy = d->face_accuracy;
  return 0;
}

// Area and perimeter are always computed together, and one of them is kept. On a failed
// computation the output is set to 0 and the code tells of the failure.
int JAX_MEASURE_FACES_get_area(DLOG__ja_data_t* d, double* area) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_face_types)) return check;
  double values[2] = {0, 0};
  const int code = JAUTL_MEASURE_FACES_calculate_properties(d, values);
  *area = values[0];
  return code;
}

int JAX_MEASURE_FACES_get_perimeter(DLOG__ja_data_t* d, double* perimeter) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_face_types)) return check;
  double values[2] = {0, 0};
  const int code = JAUTL_MEASURE_FACES_calculate_properties(d, values);
  *perimeter = values[1];
  return code;
}

// Creates a measure expression for the faces and returns its name. With active equal to 1 it
// stands for the perimeter, with any other value for the area.
int JAX_MEASURE_FACES_create_embedded_object(DLOG__ja_data_t* d, JA_MEASURE_FACES_active_value active, char** name,
                                             tag_t* so) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_face_types)) return check;
  *so = 0;
  *name = nullptr;
  // When a face is an occurrence no smart object is made. The name then holds the number itself as
  // text, and the tag stays 0, so callers must not expect an object whenever the call succeeds.
  if (AnyOccurrence(d)) {
    double values[2] = {0, 0};
    const int code = JAUTL_MEASURE_FACES_calculate_properties(d, values);
    *name = Formatted(values[active == 1 ? 1 : 0]);
    return code;
  }
  const Vorn::Measure::MappedObjects m(d->n_objects, d->object_list);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->n_objects, m.objects) != 0) return 0;
  const int code = MEASURE_create_area_property_so(d->part, d->n_objects, m.objects, m.transforms, active == 1 ? 1 : 0,
                                                   d->face_accuracy, so);
  if (code) return code;
  // The name can be asked only for an existing object, so an empty tag is answered with its own
  // code first.
  if (!*so) return kNoSmartObject;
  return MEASURE__ask_exp_name_of_measure_so(*so, name);
}

// For callers that need only the name; the object's tag is discarded.
int JAX_MEASURE_FACES_create_embedded(DLOG__ja_data_t* d, JA_MEASURE_FACES_active_value active, char** name) {
  tag_t so = 0;
  return JAX_MEASURE_FACES_create_embedded_object(d, active, name, &so);
}

// Creates a feature measuring the faces. Occurrences are not treated specially here, unlike in the
// embedded form.
int JAX_MEASURE_FACES_create_feature(DLOG__ja_data_t* d, tag_t* feature) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_face_types)) return check;
  *feature = 0;
  const Vorn::Measure::MappedObjects m(d->n_objects, d->object_list);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->n_objects, m.objects) != 0) return 0;
  // The units are handed to the feature as an array, so the empty slots must get their defaults
  // before the call.
  JAUTL_MEASURE_FACES_fill_in_units(d);
  const int code = MEASURE_create_area_property_frec(d->n_objects, m.objects, m.transforms, d->face_accuracy, d->units,
                                                     feature);
  if (code) return code;
  return *feature ? 0 : kNoFeature;
}

int JAX_MEASURE_BODIES_get_information_unit(DLOG__ja_data_t* d, JA_MEASURE_BODIES_analysis_unit* unit) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_body_types)) return check;
  *unit = static_cast<JA_MEASURE_BODIES_analysis_unit>(d->analysis_unit);
  return 0;
}
// The value is stored without a range check, and the getter returns it as it was set; the
// computation is what replaces values outside 0 to 6.
int JAX_MEASURE_BODIES_set_information_unit(DLOG__ja_data_t* d, JA_MEASURE_BODIES_analysis_unit unit) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_body_types)) return check;
  d->analysis_unit = unit;
  return 0;
}

// Generates one accessor for each of the five values, with the index following the order set by
// the mass computation. Every call runs a full analysis, so a caller needing several values does
// better to compute them once. The return code speaks only of the record check.
#define MEASURE_BODIES_VALUE(fn, index)                                            \
  int fn(DLOG__ja_data_t* d, double* value) {                                      \
    if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_body_types)) return check; \
    double v[5];                                                                   \
    JAUTL_MEASURE_BODIES_calculate_properties(d, v, nullptr, nullptr, nullptr, nullptr); \
    *value = v[index];                                                             \
    return 0;                                                                      \
  }
MEASURE_BODIES_VALUE(JAX_MEASURE_BODIES_get_volume, 0)
MEASURE_BODIES_VALUE(JAX_MEASURE_BODIES_get_area, 1)
MEASURE_BODIES_VALUE(JAX_MEASURE_BODIES_get_mass, 2)
MEASURE_BODIES_VALUE(JAX_MEASURE_BODIES_get_radius_of_gyration, 3)
MEASURE_BODIES_VALUE(JAX_MEASURE_BODIES_get_weight, 4)
#undef MEASURE_BODIES_VALUE

int JAX_MEASURE_BODIES_get_centroid(DLOG__ja_data_t* d, double centroid[3]) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_body_types)) return check;
  // The other outputs are null and are skipped; the centroid is reset to zeros before the
  // analysis.
  JAUTL_MEASURE_BODIES_calculate_properties(d, nullptr, centroid, nullptr, nullptr, nullptr);
  return 0;
}

}  // extern "C"
