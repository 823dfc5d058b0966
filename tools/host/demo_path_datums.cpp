// The coordinate system and path datums of the host's main job.

#include "demo_path_datums.h"

#include <cstdio>

#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "host_support.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"

namespace {

using host::check;
using host::classId;
using host::fail;
using host::Object;
using host::symbol;
using host::vec;
using Vorn::FEATURE_RECORD;

using CsysFromMatrixFn = int (*)(tag_t object, const double values[12], double xform_scale, double display_scale,
                                 FEATURE_RECORD** record);
using ComponentsFn = void (*)(FEATURE_RECORD* record, tag_t components[7]);
using DopCreateFn = int (*)(Vorn::SC_section* path, OM_object_t* orientation, OM_object_t* location, int method,
                            Vorn::SC_collector* faces, bool create_all, FEATURE_RECORD** out);
using AiCreateFn = int (*)(Vorn::SC_section* rail, tag_t face, OM_object_t* state, FEATURE_RECORD** out);
using FixedPlaneFn = int (*)(const double point[3], const double matrix[9], FEATURE_RECORD** out);
using InitFn = void (*)();

OM_object_t* Parms(FEATURE_RECORD* record) { return FREC_ask_parms(record); }

// The attribute is looked up by name on the object's own class, so one helper serves objects of
// different classes. Callers that count axes take a zero result to mean the axis is not there.
tag_t TagOf(OM_object_t* object, const char* name) {
  return OM_ask_tag(object, host::attribute(OM_ask_object_class(object), name));
}

OM_object_t* PointerOf(OM_object_t* object, const char* name) {
  return OM_ask_pointer(object, host::attribute(OM_ask_object_class(object), name));
}

std::string Point(tag_t point) {
  double at[3] = {0, 0, 0};
  check("coordinates of a point", ES_ask_coordinates_of_point(point, at));
  return vec(at);
}

Vorn::SC_section* SectionOf(tag_t part, Vorn::EDGE_REFERENCE* edge) {
  // Each call makes a new section for its one edge, so the two path features do not share one. The
  // pointer is used right after the test, which relies on fail not returning.
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  if (!section) fail("a section", 1);
  check("the section's edge", SC_section_add_input(section, OM_ask_object_tag(edge)));
  return section;
}

int Axes(OM_object_t* parms, const char* const names[], int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) n += TagOf(parms, names[i]) != 0;
  return n;
}

void Csys(void* library, tag_t part) {
  // X along y, Y along -x: a quarter turn about z at (10, 20, 30).
  const double values[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  FEATURE_RECORD* record = nullptr;
  check("datum coordinate system", symbol<CsysFromMatrixFn>(library, "DatumCsysCreateFrecFromMatrix")(
                                       part, values, 1.0, 1.0, &record));
  // The indexing below fixes the order of the seven tags: c[0] is the origin point, c[1] to c[3]
  // the planes XY, YZ and ZX, c[4] to c[6] the axes X, Y and Z. For the matrix above, Z is X cross
  // Y: (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
  tag_t c[7] = {0};
  symbol<ComponentsFn>(library, "DATUM_CSYS__ask_feature_components")(record, c);
  double n[3][3], d[3][3];
  for (int i = 0; i < 3; ++i) {
    check("a datum coordinate system plane", DPLANE_ask_direction(c[1 + i], n[i]));
    check("a datum coordinate system axis", DAXIS_ask_direction(c[4 + i], d[i]));
  }
  std::printf("path datums:\n  datum coordinate system at %s: planes XY, YZ, ZX normal %s %s %s, axes X, Y, Z along "
              "%s %s %s\n",
              Point(c[0]).c_str(), vec(n[0]).c_str(), vec(n[1]).c_str(), vec(n[2]).c_str(), vec(d[0]).c_str(),
              vec(d[1]).c_str(), vec(d[2]).c_str());
}

void DatumOnPath(void* library, tag_t part, Vorn::EDGE_REFERENCE* edge) {
  // The pointer to percent is kept because the later edit goes through this expression, not
  // through the location object. length starts at 0, so a different arc length in the printed
  // result was set after this point.
  EXP_expression_t* percent = nullptr;
  EXP_expression_t* length = nullptr;
  check("location percentage", EXP_create_system_exp(part, "30", &percent));
  check("location arc length", EXP_create_system_exp(part, "0", &length));
  Object location("Vorn::DOP_location");
  location.set("m_arc_percent", percent).set("m_arc_length", length).set_int("parent_flag", 2);
  Object orientation("Vorn::DOP_normal_to_path");
  FEATURE_RECORD* record = nullptr;
  check("datum on path", symbol<DopCreateFn>(library, "DOP_create_frec")(SectionOf(part, edge), orientation.object,
                                                                        location.object, 0, nullptr, false, &record));
  OM_object_t* parms = Parms(record);
  const char* const axes[] = {"primary_tangent_axis", "primary_normal_axis", "secondary_tangent_axis",
                              "secondary_normal_axis"};
  double normal[3] = {0, 0, 0};
  DPLANE_ask_direction(TagOf(parms, "plane"), normal);
  // Kept as text now, because the same attribute is read again after the update to show where the
  // point has moved.
  const std::string before = Point(TagOf(parms, "point_on_path"));
  // The order matters: the new value goes in first, then the record is logged, and the update that
  // follows works from both.
  check("editing the location", EXP_edit_exp(part, percent, "70"));
  UPDATE_log_object_to_update(record);
  check("update after the location edit", UPDATE_do_update());
  // The axes are counted here, after the update, although the count appears on the 30% line; the
  // normal and the first point were read before the edit.
  std::printf("  datum on path, the top front edge at 30%%: point %s, plane normal %s, %d ribbon axes\n"
              "  datum on path edited to 70%%: point %s, arc length %g mm\n",
              before.c_str(), vec(normal).c_str(), Axes(parms, axes, 4), Point(TagOf(parms, "point_on_path")).c_str(),
              EXP_ask_value_of_exp(length));
}

void IntersectionPoint(void* library, tag_t part, Vorn::EDGE_REFERENCE* edge) {
  symbol<InitFn>(library, "AI_point_init_method")();
  // The frame is the identity, so the plane keeps the directions of the part's axes and is only
  // raised to z = 20.
  const double origin[3] = {0, 0, 20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* plane = nullptr;
  check("datum plane z = 20", symbol<FixedPlaneFn>(library, "ABS_DPLANE_create_frec")(origin, frame, &plane));
  // The create call below takes the tag of a face, so the datum plane is first wrapped in a face
  // reference.
  Vorn::FACE_REFERENCE* face = FREF_create_dplane_fref(plane);
  if (!face) fail("the datum plane's reference", 1);
  FEATURE_RECORD* record = nullptr;
  check("intersection point", symbol<AiCreateFn>(library, "AI_point_create_frec")(
                                  SectionOf(part, edge), OM_ask_object_tag(face), nullptr, &record));
  OM_object_t* parms = Parms(record);
  const char* const sides[] = {"axes1", "axes2"};
  int axes = 0;
  // Each side can add a tangent and a normal axis, so the total runs from 0 to 4; a side whose
  // pointer is null adds nothing.
  for (const char* side : sides)
    if (OM_object_t* pair = PointerOf(parms, side)) axes += (TagOf(pair, "tangent_axis") != 0) + (TagOf(pair, "normal_axis") != 0);
  std::printf("  intersection point of the front right edge with the datum plane z = 20: %s, %d axes\n",
              Point(TagOf(parms, "point_on_rail")).c_str(), axes);
}

// Returns the first match in list order, or null. The class test has to come before the cast,
// since the list may hold objects that are not feature records, and a null type name is skipped
// before the text is compared.
FEATURE_RECORD* OfType(const std::vector<OM_object_t*>& objects, const char* type) {
  const int cls = classId("Vorn::FEATURE_RECORD");
  for (OM_object_t* o : objects)
    if (OM_is_subclass(OM_ask_object_class(o), cls))
      if (const char* t = FREC_ask_type(static_cast<FEATURE_RECORD*>(o)); t && std::string(t) == type)
        return static_cast<FEATURE_RECORD*>(o);
  return nullptr;
}

}  // namespace

void buildPathDatums(void* library, tag_t part, const std::map<std::string, Vorn::EDGE_REFERENCE*>& edges) {
  // This call comes first because it prints the heading under which the other two print their
  // indented lines. A name missing from the map makes at() throw std::out_of_range.
  Csys(library, part);
  DatumOnPath(library, part, edges.at("top front"));
  IntersectionPoint(library, part, edges.at("front right"));
}

void readPathDatums(const std::vector<OM_object_t*>& objects) {
  FEATURE_RECORD* csys = OfType(objects, "DATUM_CSYS");
  FEATURE_RECORD* dop = OfType(objects, "DATUM_ON_PATH");
  FEATURE_RECORD* point = OfType(objects, "ASSOCIATIVE_INTERSECTION");
  // One missing datum fails the step before anything is printed. The datum on path was edited
  // before the save, so its point compares with the 70% position, not the 30% one.
  if (!csys || !dop || !point) fail("the path datums of the part read back", 1);
  std::printf("path datums read: coordinate system origin %s, datum on path at %s, intersection point at %s\n",
              Point(TagOf(Parms(csys), "origin")).c_str(), Point(TagOf(Parms(dop), "point_on_path")).c_str(),
              Point(TagOf(Parms(point), "point_on_rail")).c_str());
}
