#pragma once
// What the parts of the host's main job share: failed steps, the library's
// entry points by name and objects whose attributes are set by name.

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace host {

using Vorn::OM::AttributeId;

// A failed step: what it was and its code.
struct StepFailure {
  std::string what;
  int code;
};

[[noreturn]] inline void fail(const std::string& what, int code) { throw StepFailure{what, code ? code : 1}; }

// The main job's output: a heading line per area, then one line per result.
inline void heading(const char* area) { std::printf("== %s ==\n", area); }

inline void check(const std::string& what, int code) {
  if (code != 0) fail(what, code);
}

template <class F>
F symbol(void* library, const char* name) {
  void* found = dlsym(library, name);
  if (!found) fail(std::string("the library exports no ") + name, 1);
  return reinterpret_cast<F>(found);
}

inline int classId(const char* name) {
  int id = OM_ask_class_id_of_name(name);
  if (id == 0) fail(std::string("class ") + name + " is not registered", 1);
  return id;
}

inline AttributeId attribute(int cls, const char* name) {
  AttributeId id = Vorn::OM::ClassRegistrant::Name2AttributeId(cls, name, false);
  if (!id.IsValid()) fail(std::string("class ") + OM_ask_class_name(cls) + " has no attribute " + name, 1);
  return id;
}

// A new object of the named class, for the attributes set by name.
struct Object {
  OM_object_t* object;
  int cls;
  explicit Object(const char* className) : object(CM_create_object(classId(className))), cls(0) {
    if (!object) fail(std::string("cannot create a ") + className, 1);
    cls = OM_ask_object_class(object);
  }
  Object& set(const char* name, OM_object_t* value) {
    OM_set_pointer(object, attribute(cls, name), value);
    return *this;
  }
  Object& set_int(const char* name, int value) {
    OM_set_int(object, attribute(cls, name), value);
    return *this;
  }
  Object& set_short(const char* name, short value) {
    OM_set_short(object, attribute(cls, name), value);
    return *this;
  }
};

// Runs one job of the host; a failed step, a raised error or another
// exception is printed and its code (at least 1) returned, 0 when it ran.
template <class Job>
int runJob(const char* name, Job job) {
  try {
    job();
    return 0;
  } catch (const StepFailure& f) {
    std::fprintf(stderr, "brenfold_host: failed: %s, code %d\n", f.what.c_str(), f.code);
    return f.code;
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    std::fprintf(stderr, "brenfold_host: the %s job raised code %d: %s\n", name, e.askCode(), e.what());
    return e.askCode() ? e.askCode() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brenfold_host: the %s job failed: %s\n", name, e.what());
    return 1;
  }
}

// A millimetre part of the given name, made the work part, holding a
// 100 x 60 x 40 mm kernel block at the origin and its body entity.
struct BlockPart {
  tag_t part = 0;
  int block = 0;
  tag_t body = 0;
};
inline BlockPart blockPart(const char* name, int entityType = 0) {
  BlockPart b;
  check("creating the part", PART_create(name, PART_units_millimetres, &b.part));
  check("making it the work part", CONTEXT_set_work_part(b.part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &b.block));
  check("the block's body entity", ES_create_solid_entity(b.part, static_cast<tag_t>(b.block), entityType, &b.body));
  return b;
}

inline std::string vec(const double v[3]) {
  char buffer[128];
  auto clean = [](double x) { return std::fabs(x) < 5e-10 ? 0.0 : x; };
  std::snprintf(buffer, sizeof buffer, "(%.6g, %.6g, %.6g)", clean(v[0]), clean(v[1]), clean(v[2]));
  return buffer;
}

// The kernel geometry of a job's part goes with the job, so that the
// process keeps the main part's alone; feature records carry their tool
// bodies in the file, so those go too.
inline void dropKernelGeometry(OM_file_t* file) {
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    int kernel = e ? static_cast<int>(e->kernelTag) : 0;
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId))
      kernel = FREC_ask_tool_body(static_cast<Vorn::FEATURE_RECORD*>(o));
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  }
  // The job is done with the file's objects: nothing of it waits for the
  // next job's update, whose geometry it no longer has.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) UPDATE_unlog_entity(OM_ask_object_tag(o), false);
}

// Whether the jobs that read their own part back in the first process leave
// the file where it is (a test that damages the saved parts keeps them).
inline bool& keepOwnReadBackFiles() {
  static bool keep = false;
  return keep;
}
// Removes a part file a job read back in the first process, unless kept.
inline void removeOwnReadBackFile(const std::string& partFile) {
  if (!keepOwnReadBackFiles()) std::remove(partFile.c_str());
}

// A part file of one job read back and removed: its part, made the work part
// with its units, and its last feature record of the type. The job fails
// when the file holds no such part or feature.
struct ReadBackPart {
  OM_file_t* file = nullptr;
  tag_t part = 0;
  Vorn::FEATURE_RECORD* feature = nullptr;
};
inline ReadBackPart readBackPart(const std::string& partFile, const std::string& type) {
  ReadBackPart read;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &read.file));
  std::remove(partFile.c_str());
  for (OM_object_t* o : Vorn::OM::FileObjects(read.file)) {
    if (OM_is_subclass(OM_ask_object_class(o), classId("Vorn::PART_part"))) read.part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    const char* t = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o));
    if (t && type == t) read.feature = static_cast<Vorn::FEATURE_RECORD*>(o);
  }
  if (!read.part || !read.feature) fail("the part of " + partFile + " or its " + type + " feature", 1);
  check("making the part read back the work part", CONTEXT_set_work_part(read.part));
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(read.part)));
  return read;
}

// The face of the block whose box is flat at the value (part units) in the
// coordinate axis.
inline int flatFace(int block, int axis, double value) {
  int n = 0;
  int* faces = nullptr;
  check("the block's faces", VX_BODY_ask_faces(block, &n, &faces));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces[i], &box) == 0 && std::fabs(box.coord[axis] - value * pxsfac[0]) < 1e-9 &&
        std::fabs(box.coord[axis + 3] - value * pxsfac[0]) < 1e-9)
      found = faces[i];
  }
  VX_MEMORY_free(faces);
  if (!found) fail("a face of the block", 1);
  return found;
}

// A profile of one new line between the ends (part units), made with the
// given distance tolerance.
inline Vorn::CM_profile* lineProfile(tag_t part, const double ends[6], double tolerance) {
  tag_t line = 0;
  check("a line", ES_create_line_in_part(part, ends, &line));
  CMP_string_list_s list{};
  check("a string", CMP_create_string_list(1, 1, &list));
  list.strings[0].num_curves = 1;
  list.strings[0].curves[0] = line;
  CMP_profile_s selection;
  CMP_reset_cmp_profile(&selection);
  CMP_create_cmp_profile(&selection);
  const double tolerances[3] = {0.01, 0.5, 0.02};
  int result = 0;
  CMP_validate_strings(3, nullptr, 1, 4, 0, &list, tolerances, &selection, &result);
  Vorn::CM_profile* profile = result == 0 ? CMP_set_cm_from_cmp(&selection, 0, 0, nullptr, tolerance, 1) : nullptr;
  CMP_free_cmp_profile(&selection);
  CMP_free_string_list(&list);
  if (!profile) fail("the profile of a line", result);
  return profile;
}

}  // namespace host
