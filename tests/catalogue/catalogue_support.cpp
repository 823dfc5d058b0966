// Rows of the class catalogue and registration views.

#include "catalogue_support.h"

#include <algorithm>
#include <cstdio>

namespace catalogue {

namespace {
#include "catalogue_rows.inc"
}  // namespace

// A last line without a line end is kept as it is. The exit status is dropped, so a command that
// starts and then fails still gives whatever it printed.
std::vector<std::string> CommandLines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    lines.emplace_back(line);
    if (lines.back().back() == '\n') lines.back().pop_back();
  }
  pclose(pipe);
  return lines;
}

const std::vector<SchemaRow>& SchemaRows() {
  static const std::vector<SchemaRow> rows(std::begin(kSchemaRows), std::end(kSchemaRows));
  return rows;
}

const std::vector<ClassRow>& ClassRows() {
  static const std::vector<ClassRow> rows(std::begin(kClassRows), std::end(kClassRows));
  return rows;
}

const std::vector<AttributeRow>& AttributeRows() {
  static const std::vector<AttributeRow> rows(std::begin(kAttributeRows), std::end(kAttributeRows));
  return rows;
}

bool ClassInfo(const char* name, OM_class_info_t* info) {
  // Id 0 stands for an unknown name and is tested first, so OM_ask_class_info is not asked about
  // it.
  int id = OM_ask_class_id_of_name(name);
  return id != 0 && OM_ask_class_info(id, info) == 0;
}

// Climbs from the class to its root, one level per class, then joins the levels in reverse: for C
// derived from B derived from A, the result is A's attributes, then B's, then C's, each in table
// order. The pointers lead into the tables that info.attributes gives, not to copies. An id
// without class info ends the climb and keeps the levels found so far.
std::vector<const Vorn::OM::ClassAttributeStruct*> AllAttributes(int classId) {
  std::vector<std::vector<const Vorn::OM::ClassAttributeStruct*>> levels;
  for (int id = classId; id != 0;) {
    OM_class_info_t info{};
    if (OM_ask_class_info(id, &info) != 0) break;
    levels.emplace_back();
    for (unsigned i = 0; i < info.attributeCount; ++i) levels.back().push_back(&info.attributes[i]);
    id = info.parentClassId;
  }
  std::vector<const Vorn::OM::ClassAttributeStruct*> all;
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) all.insert(all.end(), it->begin(), it->end());
  return all;
}

}  // namespace catalogue
