// Information texts of distance, length and angle measurements in the
// listing window.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "document/es_class.h"
#include "document/exp_measure.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/nlm.h"
#include "measure/measure_info.h"
#include "measure/measure_units.h"
#include "measure/single_measure.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "numerics/wcs.h"
#include "toolbox/listing_device.h"
#include "toolbox/toolbox.h"

namespace M = Vorn::Math;

namespace {

// Writes the text reports for distance, arc length and angle measurements to the listing window,
// taking its input from a DLOG__ja_data_t record. JAX_GENERIC_MEASURE_information picks a reporter
// by the record's type; the distance and angle reporters first compute the value and then pass it
// to a separate report function. A report opens the listing device, writes its lines and closes
// the device again. A missing unit is filled into the caller's record and stays there. Wording
// comes from one key table addressed by position, and number width and precision come from the
// Listing settings.
constexpr int kLabel = 20;
constexpr int kInfoLine = 133;

// L() and the small index tables below address these keys by position, so a key inserted in the
// middle shifts every later number. The first six follow the class numbers 0 to 5 that ObjectLabel
// uses directly.
const char* const kKeys[] = {
    "##181Point", "Curve", "##08Surface", "Plane", "Solid Body", "##05Solid Edge", "Object", "Minimum",
    "Local Minimum", "Maximum", "##07Minimum Clearance", "Maximum Clearance", "Point to Point", "Radial Distance",
    "Radius", "Distance", "Projected Distance", "Screen Distance", "Information Units", "2-D Distance",
    "2-D Distance (WCS XY)", "2-D Distance (WCS YZ)", "2-D Distance (WCS XZ)", "3-D Distance", "First Point",
    "Second Point", "Delta", "Projection Vector", "Total Arc Length", "Angle through 3 points",
    "Angle between 2 objects", "Angle projected onto the screen", "projected into WCS XY Plane", "Angle",
    "Projected into WCS XY Plane", "Projected into WCS YZ Plane", "Projected into WCS XZ Plane",
    "Note on accuracy: The measurement is approximate because one or both objects are faceted.",
    "The true results are within", "of the figures below."};

const char* L(int index) { return NLM_translate_string(kKeys[index]); }

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...) {
  char buffer[kInfoLine];
  va_list args;
  va_start(args, format);
  // At most 132 characters survive. A longer text is cut, and a newline at the end of its format
  // is lost with it.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  base_ListWin_OutputLine(buffer);
}

struct Listing {
  int p = 0, w = 0;
  Listing() { JAUTL_GENERIC_MEASURE_initialize_listing(&p, &w); }
};

const char* UnitName(tag_t unit) {
  // A null name becomes an empty string, because the result goes to %s.
  const char* name = UNIT_ask_unit_type_db_name(unit);
  return name ? name : "";
}

// The label of an input, and whether it is faceted.
const char* ObjectLabel(const DLOG__ja_data_t* data, int i, bool* faceted) {
  if (data->point_type[i] == 1) return L(0);
  const tag_t o = data->object[i];
  // The flag is only ever raised, so the caller must start it at false; one faceted object out of
  // two is then enough for the accuracy note.
  if (o && RM_ask_entity_type(o) == 139) *faceted = true;
  const int cls = o ? es0017(o) : -1;
  return cls >= 0 && cls <= 5 ? L(cls) : L(6);
}

void PointLines(const Listing& f, int key, const double work[3], const double absolute[3]) {
  char wx[3][64];
  // The work coordinates become text first so that %-20s can pad them on the right, which keeps
  // the X, Y and Z column aligned.
  for (int i = 0; i < 3; ++i) std::snprintf(wx[i], sizeof wx[i], "%*.*lf", f.w, f.p, work[i]);
  Line("%-*s  XC =  %-20s    X =  %*.*lf", kLabel, L(key), wx[0], f.w, f.p, absolute[0]);
  Line("%-*s  YC =  %-20s    Y =  %*.*lf", kLabel, " ", wx[1], f.w, f.p, absolute[1]);
  Line("%-*s  ZC =  %-20s    Z =  %*.*lf\n", kLabel, " ", wx[2], f.w, f.p, absolute[2]);
}

}  // namespace

extern "C" {

// The value is printed as it comes, while the ruler points are converted from the base length
// unit. The value must therefore already be in data->unit. Only the first six ruler numbers, the
// two end points, are read.
void JAUTL_SINGLE_MEASURE_output_distance_report(DLOG__ja_data_t* data, const double ruler[9], const double direction[3],
                                                 double value) {
  const Listing f;
  if (!data->unit) data->unit = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  const tag_t base = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length);
  auto conv = [&](double v) { return JAUTL_GENERIC_MEASURE_convert_units(false, base, data->unit, v); };
  bool faceted = false;
  std::string header = ObjectLabel(data, 0, &faceted);
  header += " - ";
  header += ObjectLabel(data, 1, &faceted);
  header += "  ";
  if (data->form != 3 && data->form != 4) {
    // Mode 0 and anything out of range give "Point to Point", and 1 to 5 give the minimum, local
    // minimum, maximum and two clearance words. Mode 3 with form 0 thus reads "Maximum Distance".
    static const int modes[] = {12, 7, 8, 9, 10, 11};
    header += L(data->mode >= 0 && data->mode <= 5 ? modes[data->mode] : 12);
  }
  header += " ";
  const int forms[] = {15, 16, 17, -1, 13};
  if (data->form >= 0 && data->form <= 4 && forms[data->form] >= 0) header += L(forms[data->form]);
  BASE_LISTWIN_open_device();
  // The header bypasses Line, so long translated labels are not cut at 132 characters.
  base_ListWin_OutputLine(header.c_str());
  if (faceted) {
    base_ListWin_OutputLine(kKeys[37]);
    Line("%s %5.4lf %s", kKeys[38], JAUTL_SINGLE_MEASURE_ask_accuracy(), kKeys[39]);
  }
  base_ListWin_OutputLine(" ");
  Line("%-*s    %s\n", kLabel, L(18), UnitName(data->unit));
  const int label = data->form == 2 ? 19 : data->form == 1 ? 16 : data->form == 4 ? 14 : 23;
  Line("%-*s =  %*.*lf\n", kLabel, L(label), f.w, f.p, value);
  double origin[3], columns[9], delta[3];
  WCS_ask_coordinate_system(origin, columns);
  M::difference(ruler + 3, ruler, delta);
  // Each plane is named by the axis it leaves out: Z (2) for XY, X (0) for YZ, Y (1) for XZ. This
  // order must match the keys beside it.
  const int order[3] = {2, 0, 1}, keys[3] = {20, 21, 22};
  for (int i = 0; i < 3; ++i) {
    const int c = order[i];
    double n[3] = {columns[c], columns[3 + c], columns[6 + c]}, planar[3];
    M::unit(n, 1e-10, n);
    // Removing the part of delta along the unit normal leaves its length in the plane. With the
    // WCS axes along the absolute ones, delta (3, 4, 12) and normal Z lose 12 along Z, and (3, 4,
    // 0) prints as 5. A normal of another length would remove the wrong amount.
    M::add_scaled(delta, -M::dot(delta, n), n, planar);
    Line(i == 2 ? "%-*s =  %*.*lf\n" : "%-*s =  %*.*lf", kLabel, L(keys[i]), f.w, f.p, conv(M::length(planar)));
  }
  if (data->form == 1) {
    Line("%-*s  X  =  %*.*lf", kLabel, L(27), f.w, f.p, direction[0]);
    Line("%-*s  Y  =  %*.*lf", kLabel, " ", f.w, f.p, direction[1]);
    Line("%-*s  Z  =  %*.*lf\n", kLabel, " ", f.w, f.p, direction[2]);
  }
  double w0[3], w1[3], a0[3], a1[3], wd[3], ad[3];
  // The points are mapped while still in base units and converted afterwards; the deltas are then
  // taken from the converted values.
  map13(ruler, w0);
  map13(ruler + 3, w1);
  for (int i = 0; i < 3; ++i) {
    a0[i] = conv(ruler[i]), a1[i] = conv(ruler[3 + i]);
    w0[i] = conv(w0[i]), w1[i] = conv(w1[i]);
    wd[i] = w1[i] - w0[i], ad[i] = a1[i] - a0[i];
  }
  PointLines(f, 24, w0, a0);
  PointLines(f, 25, w1, a1);
  PointLines(f, 26, wd, ad);
  BASE_LISTWIN_close_device();
}

void JAUTL_SINGLE_MEASURE_output_distance_info(DLOG__ja_data_t* data) {
  double ruler[9], direction[3];
  const double value = JAUTL_SINGLE_MEASURE_get_distance_and_ruler(data, ruler, direction);
  JAUTL_SINGLE_MEASURE_output_distance_report(data, ruler, direction, value);
}

void JAUTL_SINGLE_MEASURE_output_arclength_info(DLOG__ja_data_t* data) {
  const Listing f;
  if (!data->unit) data->unit = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_length);
  const tag_t base = JAUTL_GENERIC_MEASURE_ask_base_unit(UNIT_MEASURE_length);
  BASE_LISTWIN_open_device();
  Line("%-*s    %s\n", kLabel, L(18), UnitName(data->unit));
  double total = 0.0;
  for (int i = 0; i < data->n_objects; ++i) {
    double length = 0.0;
    bool approximate = false;
    JAUTL_SINGLE_MEASURE_ask_arc_length(data->object_list[i], base, data->unit, data->exact, &length, &approximate);
    char label[64];
    // Curves are numbered from 1, so the third entry is labelled "Curve 3". An empty list prints
    // no curve lines and a total of zero.
    std::snprintf(label, sizeof label, "%s %-2d", L(1), i + 1);
    Line("%-*s =  %*.*lf", kLabel, label, f.w, f.p, length);
    total += length;
  }
  base_ListWin_OutputLine(" ");
  Line("%-*s =  %*.*lf", kLabel, L(28), f.w, f.p, total);
  BASE_LISTWIN_close_device();
}

void JAUTL_SINGLE_MEASURE_output_angle_report(DLOG__ja_data_t* data, double value) {
  const Listing f;
  if (!data->unit) data->unit = UNIT_ask_default_unit_type_for_measure(UNIT_MEASURE_angle);
  const char* unit = UnitName(data->unit);
  // Forms 0, 1 and 2 select keys 29, 30 and 31; another form starts with an empty header.
  std::string header = data->form >= 0 && data->form <= 2 ? L(29 + data->form) : "";
  if (data->mode == 1) header += std::string(" ") + L(32);
  BASE_LISTWIN_open_device();
  base_ListWin_OutputLine(header.c_str());
  base_ListWin_OutputLine("");
  Line("%-*s =  %*.*lf %s", kLabel, L(33), f.w, f.p, value, unit);
  if (JAUTL_SINGLE_MEASURE_ask_projected_angles_set()) {
    // The request is used up once read, so a later angle report prints projected angles only if
    // they are asked for again.
    JAUTL_SINGLE_MEASURE_set_projected_angles(false);
    double angles[3];
    JAUTL_SINGLE_MEASURE_ask_projected_angles(angles);
    base_ListWin_OutputLine("");
    for (int i = 0; i < 3; ++i) Line("%-*s =  %*.*lf %s", kLabel, L(34 + i), f.w, f.p, angles[i], unit);
  }
  BASE_LISTWIN_close_device();
}

void JAUTL_SINGLE_MEASURE_output_angle_info(DLOG__ja_data_t* data) {
  JAUTL_SINGLE_MEASURE_set_projected_angles(true);
  double value = 0.0;
  const int code = JAUTL_SINGLE_MEASURE_compute_single_angle_checked(data, &value);
  // The request raised above must be withdrawn on failure too, or the next report would print
  // projected angles nobody asked for.
  if (code != 0) {
    // No point and vector: the report says so instead of showing a measured 0.
    JAUTL_SINGLE_MEASURE_set_projected_angles(false);
    BASE_LISTWIN_open_device();
    base_ListWin_OutputLine("The angle could not be measured.");
    Line("Error %d", code);
    BASE_LISTWIN_close_device();
    return;
  }
  JAUTL_SINGLE_MEASURE_output_angle_report(data, value);
}

int JAX_GENERIC_MEASURE_information(DLOG__ja_data_t* data) {
  if (!data) return 3520011;
  // The range test relies on the distance types being consecutive in the enumeration.
  if (data->type >= JA_GENERIC_MEASURE_MinimumDistance && data->type <= JA_GENERIC_MEASURE_RadialDistance)
    JAUTL_SINGLE_MEASURE_output_distance_info(data);
  else if (data->type == JA_GENERIC_MEASURE_Length)
    JAUTL_SINGLE_MEASURE_output_arclength_info(data);
  else if (data->type == JA_GENERIC_MEASURE_TwoObjectAngle || data->type == JA_GENERIC_MEASURE_ThreePointAngle)
    JAUTL_SINGLE_MEASURE_output_angle_info(data);
  else if (data->type == JA_GENERIC_MEASURE_FaceProperties || data->type == JA_GENERIC_MEASURE_MassProperties)
    JAUTL_MEASURE_output_property_info(data);
  // A type that matches no branch prints nothing and still returns 0. So does an angle that could
  // not be measured, since the reporters return no status.
  return 0;
}

}  // extern "C"
