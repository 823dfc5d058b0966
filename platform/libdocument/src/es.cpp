// Entity services: geometry entities and their display attributes.

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/update.h"
#include "entity.h"
#include "internal.h"

using namespace Vorn;
using namespace Vorn::Doc;

namespace {

struct DisplayDefaults {
  int color = 1, font = 1, width = 0;
};
std::map<int, DisplayDefaults>& CreationDefaults() {
  static std::map<int, DisplayDefaults> table;
  return table;
}

bool Orthonormal(const double m[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = 0.0;
      for (int k = 0; k < 3; ++k) d += m[i * 3 + k] * m[j * 3 + k];
      if (!(std::fabs(d - (i == j ? 1.0 : 0.0)) <= 1e-9)) return false;
    }
  return true;
}

int Point(tag_t part, const double p[3], bool condemned, tag_t* out) {
  int code = NewEntity(part, RM_type_point, 0, p, 3, out);
  if (code == 0 && condemned) RM_condemn_entity(*out);
  return code;
}

int Line(tag_t part, const double ends[6], bool condemned, tag_t* out) {
  int code = NewEntity(part, RM_type_line, 0, ends, 6, out);
  if (code == 0 && condemned) RM_condemn_entity(*out);
  return code;
}

int Framed(tag_t part, int type, const double origin[3], const double m[9], tag_t* out) {
  if (out) *out = 0;
  if (!Orthonormal(m)) return RM_ERR_bad_type;
  double data[12];
  std::memcpy(data, origin, 3 * sizeof(double));
  std::memcpy(data + 3, m, 9 * sizeof(double));
  return NewEntity(part, type, 0, data, 12, out);
}

// Numbers from..from+n of an entity of one of the types, with at least
// need numbers, into out.
int DataOf(tag_t tag, std::initializer_list<int> types, int need, int from, int n, double* out) {
  RM_entity* e = Entity(tag);
  if (!e) return RM_ERR_not_entity;
  bool ok = false;
  for (int t : types) ok = ok || e->type == t;
  if (!ok) return RM_ERR_bad_type;
  int count = 0;
  const double* d = DataView(e, &count);
  if (count < need) return RM_ERR_bad_type;
  std::memcpy(out, d + from, static_cast<size_t>(n) * sizeof(double));
  return 0;
}

int Edit(tag_t tag, int type, const double* values, int n) {
  RM_entity* e = Entity(tag);
  if (!e) return RM_ERR_not_entity;
  if (e->type != type) return RM_ERR_bad_type;
  WriteData(e, values, n);
  UPDATE_log_entity_changed(tag);
  NotifyModified(tag, RM_entity_modified_data);
  return 0;
}

template <class F>
int WithDisplayable(tag_t tag, F f) {
  RM_displayable_entity* e = Displayable(tag);
  if (!e) return RM_ERR_not_entity;
  f(e);
  return 0;
}

}  // namespace

extern "C" {

int ES_create_point(const double point[3], tag_t* entity) { return Point(0, point, false, entity); }
int ES_create_point_in_part(tag_t part, const double point[3], tag_t* entity) {
  return Point(part, point, false, entity);
}
int ES_create_point_condemned(const double point[3], tag_t* entity) { return Point(0, point, true, entity); }
int ES_create_point_in_part_condemn(tag_t part, const double point[3], tag_t* entity) {
  return Point(part, point, true, entity);
}
int ES_create_line_in_part(tag_t part, const double ends[6], tag_t* entity) {
  return Line(part, ends, false, entity);
}
int ES_create_line_in_part_condemn(tag_t part, const double ends[6], tag_t* entity) {
  return Line(part, ends, true, entity);
}
int ES_create_plane(tag_t part, const double origin[3], const double matrix[9], tag_t* entity) {
  return Framed(part, RM_type_plane, origin, matrix, entity);
}
int ES_create_csys(tag_t part, const double origin[3], const double matrix[9], tag_t* entity) {
  return Framed(part, RM_type_csys, origin, matrix, entity);
}
int ES_create_solid_entity(tag_t part, tag_t kernel_tag, int subtype, tag_t* entity) {
  if (entity) *entity = 0;
  if (subtype != RM_solid_body && subtype != RM_solid_face && subtype != RM_solid_edge) return RM_ERR_bad_type;
  int code = NewEntity(part, RM_type_solid, subtype, nullptr, 0, entity);
  if (code == 0) OM_set_tag(Entity(*entity), RM_entity::kernelTagAttId, kernel_tag);
  return code;
}

int ES_ask_coordinates_of_point(tag_t point, double coords[3]) {
  return DataOf(point, {RM_type_point}, 3, 0, 3, coords);
}
int ES_ask_coordinates_of_line(tag_t line, double ends[6]) { return DataOf(line, {RM_type_line}, 6, 0, 6, ends); }
int ES_ask_plane_data(tag_t plane, double origin[3], double normal[3]) {
  double d[12];
  if (int code = DataOf(plane, {RM_type_plane, RM_type_datum_plane}, 12, 0, 12, d)) return code;
  std::memcpy(origin, d, 3 * sizeof(double));
  std::memcpy(normal, d + 9, 3 * sizeof(double));
  return 0;
}
int ES_ask_csys_origin(tag_t csys, double origin[3]) { return DataOf(csys, {RM_type_csys}, 12, 0, 3, origin); }
int ES_ask_matrix_values_of_entity(tag_t entity, double matrix[9]) {
  int type = RM_ask_entity_type(entity);
  if (type == RM_type_arc || type == RM_type_matrix) return CurveMatrixValues(entity, matrix);
  return DataOf(entity, {RM_type_plane, RM_type_datum_plane, RM_type_csys}, 12, 3, 9, matrix);
}
int ES_edit_point(tag_t point, const double coords[3]) { return Edit(point, RM_type_point, coords, 3); }
int ES_edit_line(tag_t line, const double ends[6]) { return Edit(line, RM_type_line, ends, 6); }

int ES_ask_entity_type(tag_t entity) { return RM_ask_entity_type(entity); }
int ES_cycle_entities_by_type(tag_t part, int type, tag_t* entity) {
  if (!entity) return 0;
  *entity = RM_next_entity_of_type(part, type, *entity);
  return 0;
}

tag_t ES_solid_ask_kernvex_tag(tag_t entity) {
  RM_entity* e = Entity(entity);
  return e && e->type == RM_type_solid ? e->kernelTag : 0;
}
int ES_solid_set_kernvex_tag(tag_t entity, tag_t kernel_tag) {
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  if (e->type != RM_type_solid) return RM_ERR_bad_type;
  if (e->kernelTag != kernel_tag) OM_set_tag(e, RM_entity::kernelTagAttId, kernel_tag);
  return 0;
}
int es_solid_set_entity_form(tag_t entity, int form) {
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  if (e->type != RM_type_solid || e->subtype != RM_solid_body || (form != 1 && form != 2)) return RM_ERR_bad_type;
  if (es_solid_ask_entity_form(entity) == form) return 0;
  OM_set_array_length(e, RM_entity::dataAttId, 1);
  OM_set_real_elem(e, RM_entity::dataAttId, 0, form);
  return 0;
}

int es_solid_ask_entity_form(tag_t entity) {
  RM_entity* e = Entity(entity);
  if (!e || e->type != RM_type_solid || e->subtype != RM_solid_body) return 0;
  if (OM_vask_array_length(e, RM_entity::dataAttId) < 1) return 0;
  return static_cast<int>(OM_ask_real_elem(e, RM_entity::dataAttId, 0));
}

logical ES_solid_is_a_face(tag_t entity) {
  RM_entity* e = Entity(entity);
  return e && e->type == RM_type_solid && e->subtype == RM_solid_face;
}
logical ES_solid_is_a_body(tag_t entity) {
  RM_entity* e = Entity(entity);
  return e && e->type == RM_type_solid && e->subtype == RM_solid_body;
}
logical ES_solid_is_an_edge(tag_t entity) { return RM_is_entity_an_edge(entity); }

int ES_write_color(tag_t entity, int color) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { OM_set_int(e, RM_displayable_entity::colorAttId, color); });
}
int ES_write_font(tag_t entity, int font) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { OM_set_int(e, RM_displayable_entity::fontAttId, font); });
}
int ES_write_width(tag_t entity, int width) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { OM_set_int(e, RM_displayable_entity::widthAttId, width); });
}
int ES_write_blank_status(tag_t entity, logical blanked) {
  return WithDisplayable(entity,
                         [&](RM_displayable_entity* e) { OM_set_logical(e, RM_displayable_entity::blankAttId, blanked); });
}
int ES_set_layer(tag_t entity, int layer) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { OM_set_int(e, RM_displayable_entity::layerAttId, layer); });
}
int ES_write_shaded(tag_t entity, logical shaded) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { OM_set_logical(e, RM_displayable_entity::shadedAttId, shaded); });
}
logical ES_ask_shaded(tag_t entity) {
  const RM_displayable_entity* e = Displayable(entity);
  return e && e->shaded;
}
int ES_set_object_color(tag_t entity, int color) { return ES_write_color(entity, color); }
int ES_change_color_font_width(tag_t entity, int color, int font, int width) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) {
    if (color >= 0) OM_set_int(e, RM_displayable_entity::colorAttId, color);
    if (font >= 0) OM_set_int(e, RM_displayable_entity::fontAttId, font);
    if (width >= 0) OM_set_int(e, RM_displayable_entity::widthAttId, width);
  });
}
int ES_ask_entity_color(tag_t entity, int* color) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { *color = e->color; });
}
int ES_ask_line_width(tag_t entity, int* width) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { *width = e->width; });
}
int ES_ask_entity_layer(tag_t entity, int* layer) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) { *layer = e->layer; });
}
int ES_ask_display_atts(tag_t entity, int* color, int* font, int* width) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) {
    if (color) *color = e->color;
    if (font) *font = e->font;
    if (width) *width = e->width;
  });
}
logical ES_is_blanked(tag_t entity) {
  RM_displayable_entity* e = Displayable(entity);
  return e && e->blank;
}
int ES_edit_att_display_location(tag_t entity, const double point[3]) {
  return WithDisplayable(entity, [&](RM_displayable_entity* e) {
    for (int i = 0; i < 3; ++i) OM_set_real_elem(e, RM_displayable_entity::locationAttId, i, point[i]);
    OM_set_logical(e, RM_displayable_entity::hasLocationAttId, true);
  });
}
int ES_read_att_display_location(tag_t entity, double point[3]) {
  RM_displayable_entity* e = Displayable(entity);
  if (!e) return RM_ERR_not_entity;
  if (!e->hasLocation) return RM_ERR_bad_type;
  std::memcpy(point, e->location, sizeof e->location);
  return 0;
}
int ES_cache_entity_attributes(tag_t source, tag_t target, logical) {
  RM_displayable_entity* s = Displayable(source);
  RM_displayable_entity* t = Displayable(target);
  if (!s || !t) return RM_ERR_not_entity;
  ES_change_color_font_width(target, s->color, s->font, s->width);
  ES_set_layer(target, s->layer);
  ES_write_blank_status(target, s->blank);
  if (s->hasLocation) ES_edit_att_display_location(target, s->location);
  RM_set_sleep_state(target, RM_ask_sleep_state(source) != 0);
  if (RM_ask_condemned_state(source)) RM_condemn_entity(target);
  else RM_uncondemn_entity(target);
  return 0;
}

void ES_ask_creation_display_data(tag_t, int object_type, int, int, int* color, int* font, int* width) {
  DisplayDefaults d;
  auto it = CreationDefaults().find(object_type);
  if (it != CreationDefaults().end()) d = it->second;
  if (color) *color = d.color;
  if (font) *font = d.font;
  if (width) *width = d.width;
}
void ES_set_creation_display_data(int object_type, int color, int font, int width) {
  CreationDefaults()[object_type] = {color, font, width};
}

}  // extern "C"
