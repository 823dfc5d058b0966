// Display grid counts of entities, kept per entity for the session.

#include "document/es_grid.h"

#include <algorithm>
#include <map>
#include <utility>

#include "document/rm.h"
#include "entity.h"

namespace {

std::map<tag_t, std::pair<int, int>>& GridCountTable() {
  static std::map<tag_t, std::pair<int, int>> counts;
  return counts;
}

std::pair<int, int>& DefaultGridCounts() {
  static std::pair<int, int> counts{0, 0};
  return counts;
}

bool GridEntityLive(tag_t entity) { return entity != 0 && Vorn::Doc::Entity(entity) != nullptr; }

}  // namespace

extern "C" {

int ES_read_grid_counts(tag_t entity, int* u, int* v) {
  if (u) *u = 0;
  if (v) *v = 0;
  if (!GridEntityLive(entity)) return RM_ERR_bad_type;
  const auto it = GridCountTable().find(entity);
  if (it == GridCountTable().end()) return 0;
  if (u) *u = it->second.first;
  if (v) *v = it->second.second;
  return 0;
}

int ES_write_grid_counts(tag_t entity, int u, int v) {
  if (!GridEntityLive(entity)) return RM_ERR_bad_type;
  GridCountTable()[entity] = {std::max(u, 0), std::max(v, 0)};
  return 0;
}

void ES_ask_default_grid_counts(int counts[2]) {
  counts[0] = DefaultGridCounts().first;
  counts[1] = DefaultGridCounts().second;
}

void ES_set_default_grid_counts(int u, int v) { DefaultGridCounts() = {std::max(u, 0), std::max(v, 0)}; }

int ES_write_def_grid_counts(tag_t entity) {
  return ES_write_grid_counts(entity, DefaultGridCounts().first, DefaultGridCounts().second);
}

}  // extern "C"
