// Listing-window output of fixed datum locations and plane redisplay.

#include "datums/datum_listing.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "datums/common/datum_work_coords.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "numerics/mtx3.h"
#include "foundry/services.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"

using Vorn::FEATURE_RECORD;

namespace {

// Prints where a fixed datum lies, once in absolute and once in work coordinates, and redraws
// datum entities of the root part. Both output functions read the entity, work out a point and a
// unit direction in each system, and hand them to one shared routine that prints a padded title
// and two value lines per system. Labels go through translation, which falls back to the given
// text when there is no translated one.
const char* translate(const char* text) {
  const char* translated = nat110(text);
  return translated ? translated : text;
}

std::string feature_name(FEATURE_RECORD* record) {
  Vorn::PoolArray<char> name;
  FMI_invoke_ask_name(record, name.out());
  return name ? name.get() : "";
}

void output(const std::string& line) {
  base_ListWin_OutputLine(line.c_str());
  base_ListWin_OutputSep(0);
}

// Pads with at most 50 equals signs. With limit 79, the untranslated WCS prefix (21 characters)
// and a five-letter name make 26, so 50 are added and the line ends at 76. The size test also
// keeps the unsigned subtraction from wrapping; a longer title is printed uncut.
void title(const char* prefix, const std::string& name, size_t limit) {
  std::string line = std::string(translate(prefix)) + name;
  if (line.size() < limit) line.append(std::min<size_t>(50, limit - line.size()), '=');
  output(line);
}

void value(const char* label, const char* axes, const double v[3], size_t limit) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%s %s = (%02f, %02f, %02f)", translate(label), translate(axes), v[0], v[1],
                v[2]);
  std::string line = buffer;
  // Value lines, unlike titles, are cut at the limit, which can drop the end of long coordinates.
  if (line.size() > limit) line.resize(limit);
  output(line);
}

using datum_work::to_work;

void listing(FEATURE_RECORD* record, const double point[3], const double direction[3], const double work_point[3],
             const double work_direction[3], size_t title_limit, size_t value_limit) {
  const std::string name = feature_name(record);
  title("Location in absolute for: ", name, title_limit);
  value("POINT:", "(X,Y,Z)", point, value_limit);
  value("DIRECTION:", "(X,Y,Z)", direction, value_limit);
  title("Location in WCS for: ", name, title_limit);
  value("POINT:", "(XC,YC,ZC)", work_point, value_limit);
  value("DIRECTION:", "(XC,YC,ZC)", work_direction, value_limit);
}

}  // namespace

extern "C" {

int DATUM_output_info_of_abs_dplane(FEATURE_RECORD* record) {
  tag_t plane = FREC_ask_body_eid_p(record);
  double point[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  DPLANE_ask_point(plane, point);
  DPLANE_ask_matrix(plane, matrix);
  // The third row of the matrix serves as the normal here, not the entity's stored direction.
  const double normal[3] = {matrix[6], matrix[7], matrix[8]};
  // Both ends of the normal are adjusted as points, so their difference
  // stays the normal.
  const double tip[3] = {point[0] + normal[0], point[1] + normal[1], point[2] + normal[2]};
  double base[3], head[3], work_base[3], work_head[3];
  CONTEXT_adjust_point(3, point, 4, base);
  CONTEXT_adjust_point(3, tip, 4, head);
  to_work(base, work_base);
  to_work(head, work_head);
  const double d[3] = {work_head[0] - work_base[0], work_head[1] - work_base[1], work_head[2] - work_base[2]};
  double work_direction[3];
  VEC3_unitize(d, 1e-10, nullptr, work_direction);
  listing(record, point, normal, work_base, work_direction, 79, 79);
  return 1;
}

int DATUM_output_info_of_abs_daxis(FEATURE_RECORD* record) {
  tag_t axis = FREC_ask_body_eid_p(record);
  double s[3] = {0, 0, 0}, e[3] = {0, 0, 0};
  DAXIS_ask_end_points(axis, s, e);
  auto mid_and_direction = [](const double a[3], const double b[3], double mid[3], double dir[3]) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (a[i] + b[i]);
    VEC3_unitize(d, 1e-10, nullptr, dir);
  };
  double point[3], direction[3], ws[3], we[3], work_point[3], work_direction[3];
  // The ends are converted first and the middle and direction taken from the results, so a shift
  // common to both ends drops out of the direction. Ends (0,0,0) and (0,0,10) give the point
  // (0,0,5) and the direction (0,0,1).
  mid_and_direction(s, e, point, direction);
  to_work(s, ws);
  to_work(e, we);
  mid_and_direction(ws, we, work_point, work_direction);
  listing(record, point, direction, work_point, work_direction, 80, 131);
  return 1;
}

void DATUM_plane_regenerate_display_all(void) {
  tag_t root = CONTEXT_ask_root_part();
  if (root == 0) return;
  Vorn::TagSetHolder set;
  VORN_WITH_SITE({
    for (int type : {197, 46}) {
      // Zero starts the walk and each found tag leads to the next, so the cursor has to restart
      // for each type. Collecting into a set first lets the redisplay run once, after the walk is
      // over.
      tag_t entity = 0;
      while (ES_cycle_entities_by_type(root, type, &entity) == 0 && entity != 0)
        OM_insert_into_tag_set(set.get(), entity);
    }
    DSS_REGEN_regen_objects_in_set(set.get());
  });
}

}  // extern "C"
