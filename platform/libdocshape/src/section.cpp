// Section, loop and collector classes, and the section's inputs, loops and
// output curves. Evaluation chains the inputs' curves end to start within
// the chaining tolerance: a chain grows at its end, then at its start, from
// the first unused curve in input order, which keeps its own direction.

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "document/part.h"
#include "document/update.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "section_internal.h"

namespace Vorn {

// Keeps a section's inputs and tolerances as attributes and derives its loops from them on demand.
// Changing the inputs, the tolerances or the directions deletes the loops and clears the evaluated
// flag, and the next query for loops evaluates again. Evaluation resolves the inputs into curves,
// chains these, turns and rotates the chains as the section asks, and stores one loop object per
// chain. Output curves are the loops flattened in order, and the feature core reaches them through
// a callback registered at load. Loop pointers handed out hold until the section is changed or
// evaluated again.
int SC_sectionClassId = 0, SC_loopClassId = 0, SC_collectorClassId = 0;
// These are references to the plain globals, so an id written through the pointer in the
// registration tables is seen under both names.
int& SC_section::ThisClassId = SC_sectionClassId;
int& SC_loop::ThisClassId = SC_loopClassId;
int& SC_collector::ThisClassId = SC_collectorClassId;
OM::AttributeId SC_section::inputsAttId, SC_section::distanceAttId, SC_section::chainingAttId,
    SC_section::angleAttId, SC_section::loopStartAttId, SC_section::loopsAttId, SC_section::evaluatedAttId,
    SC_section::seedAttId, SC_section::hasSeedAttId, SC_section::reversedAttId, SC_section::keepDirectionsAttId;
OM::AttributeId SC_loop::inputsAttId, SC_loop::subsAttId, SC_loop::reversedAttId, SC_loop::closedAttId;
OM::AttributeId SC_collector::inputsAttId, SC_collector::rulesAttId;

// The object is built in memory the caller has already obtained, so a null block gives null and
// nothing is allocated here.
OM::Object* SC_section::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SC_section(type, context) : nullptr;
}
OM::Object* SC_loop::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SC_loop(type, context) : nullptr;
}
OM::Object* SC_collector::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SC_collector(type, context) : nullptr;
}

// The accessors read through the attribute ids and do not check the index, so callers keep i below
// Count().
int SC_loop::Count() const { return OM_vask_array_length(this, inputsAttId); }
tag_t SC_loop::Input(int i) const { return OM_ask_tag_elem(this, inputsAttId, i); }
int SC_loop::Sub(int i) const { return OM_ask_int_elem(this, subsAttId, i); }
bool SC_loop::IsReversed(int i) const { return OM_ask_int_elem(this, reversedAttId, i) != 0; }

namespace {

using OM::ClassAttributeStruct;

// The schema also holds the link caches of the feature core (class 100).
const char* const kSchemaNames[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kSchemaVersion = 1;
constexpr unsigned kVariable = OM::AttCountVariable;
// The high bit keeps the numbers of the transient attributes, loops and evaluated, apart from the
// 301 to 309 of the other section attributes.
constexpr unsigned kTransient = 0x80000000u;

ClassAttributeStruct Att(int* cls, OM::AttributeId* id, const char* name, uint32_t number, size_t position,
                         uint32_t flags, uint32_t type, uint32_t count) {
  return OM::MemberAttribute(cls, id, name, number, position, flags, type, count);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The last argument is the element count: 0 for a single value, 3 for the seed's coordinates and
// kVariable for arrays whose length changes. The loops are flagged as owned and transient, the
// inputs as two-way links.
const ClassAttributeStruct kSection[] = {
    Att(&SC_sectionClassId, &SC_section::distanceAttId, "distance", 301, offsetof(SC_section, distance), 0,
        OM::AttTypeDouble, 0),
    Att(&SC_sectionClassId, &SC_section::chainingAttId, "chaining", 302, offsetof(SC_section, chaining), 0,
        OM::AttTypeDouble, 0),
    Att(&SC_sectionClassId, &SC_section::angleAttId, "angle", 303, offsetof(SC_section, angle), 0,
        OM::AttTypeDouble, 0),
    Att(&SC_sectionClassId, &SC_section::inputsAttId, "inputs", 304, offsetof(SC_section, inputs),
        OM::AttFlagVariable | OM::AttFlagTwoWay, OM::AttTypeTag, kVariable),
    Att(&SC_sectionClassId, &SC_section::loopsAttId, "loops", kTransient | 0, offsetof(SC_section, loops),
        OM::AttFlagVariable | OM::AttFlagOwned | OM::AttFlagTransient, OM::AttTypePointer, kVariable),
    Att(&SC_sectionClassId, &SC_section::loopStartAttId, "loop_start", 305, offsetof(SC_section, loopStart), 0,
        OM::AttTypeTag, 0),
    Att(&SC_sectionClassId, &SC_section::evaluatedAttId, "evaluated", kTransient | 1,
        offsetof(SC_section, evaluated), OM::AttFlagTransient, OM::AttTypeLogical, 0),
    Att(&SC_sectionClassId, &SC_section::seedAttId, "seed", 306, offsetof(SC_section, seed), 0, OM::AttTypeDouble,
        3),
    Att(&SC_sectionClassId, &SC_section::hasSeedAttId, "has_seed", 307, offsetof(SC_section, hasSeed), 0,
        OM::AttTypeLogical, 0),
    Att(&SC_sectionClassId, &SC_section::reversedAttId, "reversed", 308, offsetof(SC_section, reversed), 0,
        OM::AttTypeLogical, 0),
    Att(&SC_sectionClassId, &SC_section::keepDirectionsAttId, "keep_directions", 309,
        offsetof(SC_section, keepDirections), 0, OM::AttTypeLogical, 0),
};
// Inputs, subs and reversed are parallel arrays: element i of each describes the same member, so
// they must be resized and reordered together.
const ClassAttributeStruct kLoop[] = {
    Att(&SC_loopClassId, &SC_loop::inputsAttId, "inputs", 351, offsetof(SC_loop, inputs), OM::AttFlagVariable,
        OM::AttTypeTag, kVariable),
    Att(&SC_loopClassId, &SC_loop::subsAttId, "subs", 352, offsetof(SC_loop, subs), OM::AttFlagVariable,
        OM::AttTypeInt, kVariable),
    Att(&SC_loopClassId, &SC_loop::reversedAttId, "reversed", 353, offsetof(SC_loop, reversed), OM::AttFlagVariable,
        OM::AttTypeInt, kVariable),
    Att(&SC_loopClassId, &SC_loop::closedAttId, "closed", 354, offsetof(SC_loop, closed), 0, OM::AttTypeLogical, 0),
};
const ClassAttributeStruct kCollector[] = {
    Att(&SC_collectorClassId, &SC_collector::inputsAttId, "inputs", 401, offsetof(SC_collector, inputs),
        OM::AttFlagVariable | OM::AttFlagTwoWay, OM::AttTypeTag, kVariable),
    Att(&SC_collectorClassId, &SC_collector::rulesAttId, "rules", 402, offsetof(SC_collector, rules),
        OM::AttFlagVariable | OM::AttFlagOwned, OM::AttTypePointer, kVariable),
};
#pragma GCC diagnostic pop

// N is deduced from the table itself, so adding or removing a row corrects the registered count
// without another edit.
template <size_t N>
constexpr unsigned Count(const ClassAttributeStruct (&)[N]) {
  return N;
}

// The one static instance registers the classes while the library's statics are constructed and
// withdraws them when these are destroyed.
struct DocShapeRegistration {
  OM::ClassRegistrant* registrants[3] = {};
  DocShapeRegistration() {
    const OM::PlatformClass classes[3] = {
        {"Vorn::SC_section", &SC_sectionClassId, 300, 0, Count(kSection), kSection, "Vorn::RM_entity",
         SC_section::Create, SC_section::Size},
        // A loop is derived data of its section, held in a transient
        // attribute: it is never written, yet a sub-object like the others.
        {"Vorn::SC_loop", &SC_loopClassId, 350, OM::ClassFlagSubObject, Count(kLoop), kLoop, "Vorn::OM::SubObject", SC_loop::Create, SC_loop::Size},
        {"Vorn::SC_collector", &SC_collectorClassId, 400, 0, Count(kCollector), kCollector, "Vorn::RM_entity",
         SC_collector::Create, SC_collector::Size},
    };
    for (int i = 0; i < 3; ++i) registrants[i] = OM::BuildRegistrant(classes[i], kSchemaNames, kSchemaVersion);
  }
  ~DocShapeRegistration() {
    // Registrants go in the reverse of the order they were built in, and an entry left null is
    // skipped.
    for (int i = 2; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_registration;

using docshape::MemberGeometry;

// One resolved curve of an input. An input that resolves to several curves gives several pieces
// with the same tag, told apart by sub, the index within the resolved list.
struct Piece {
  tag_t input;
  int sub;
  MemberGeometry geometry;
  bool used = false;
};

// Points into the vector of pieces, which must therefore not grow or move while a chain is in use.
// Start and End follow the direction of the chain, so they swap when the member is reversed.
struct ChainMember {
  const Piece* piece;
  bool reversed;
  csf::Vector3d Start() const { return reversed ? piece->geometry.end : piece->geometry.start; }
  csf::Vector3d End() const { return reversed ? piece->geometry.start : piece->geometry.end; }
};

bool IsInput(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (!object) return false;
  const int cls = OM_ask_object_class(object);
  return OM_is_subclass(cls, EDGE_REFERENCE::ThisClassId) || OM_is_subclass(cls, FACE_REFERENCE::ThisClassId) ||
         docshape::IsCurveEntity(tag);
}

// The pointers are copied out and the array is emptied before any loop is deleted, so the section
// never holds a pointer to a deleted loop.
void DeleteLoops(SC_section* section) {
  std::vector<OM_object_t*> loops;
  for (int i = 0; i < OM_vask_array_length(section, SC_section::loopsAttId); ++i)
    loops.push_back(OM_ask_pointer_elem(section, SC_section::loopsAttId, i));
  if (!loops.empty()) OM_set_array_length(section, SC_section::loopsAttId, 0);
  for (OM_object_t* loop : loops)
    if (loop) OM_delete_object(loop);
}

// Called after a change to whatever evaluation reads. The flag is written only when set, which
// spares an attribute write on a section not evaluated yet.
void Invalidate(SC_section* section) {
  DeleteLoops(section);
  if (section->evaluated) OM_set_logical(section, SC_section::evaluatedAttId, false);
}

SC_loop* NewLoop(SC_section* section, const std::vector<ChainMember>& chain, bool closed) {
  auto* loop = static_cast<SC_loop*>(OM_create_object(SC_loopClassId));
  const int n = static_cast<int>(chain.size());
  OM_set_array_length(loop, SC_loop::inputsAttId, n);
  OM_set_array_length(loop, SC_loop::subsAttId, n);
  OM_set_array_length(loop, SC_loop::reversedAttId, n);
  for (int i = 0; i < n; ++i) {
    OM_set_tag_elem(loop, SC_loop::inputsAttId, i, chain[i].piece->input);
    OM_set_int_elem(loop, SC_loop::subsAttId, i, chain[i].piece->sub);
    OM_set_int_elem(loop, SC_loop::reversedAttId, i, chain[i].reversed ? 1 : 0);
  }
  OM_set_logical(loop, SC_loop::closedAttId, closed);
  // The index is the current length, so the loop is appended and the stored order is the order in
  // which the chains were made.
  const int at = OM_vask_array_length(section, SC_section::loopsAttId);
  OM_set_pointer_elem(section, SC_section::loopsAttId, at, loop);
  return loop;
}

// Grows a chain from the first unused piece; true when it closed. With the
// directions kept a piece joins only where it runs on from the chain.
bool GrowChain(std::vector<Piece>& pieces, double tol, bool keep, std::vector<ChainMember>* chain) {
  // At least one piece must still be unused, since first is dereferenced below without a check;
  // the loop in SC_section_evaluate sees to that.
  Piece* first = nullptr;
  for (Piece& p : pieces)
    if (!p.used) {
      first = &p;
      break;
    }
  first->used = true;
  chain->push_back({first, false});
  const auto near = [tol](const csf::Vector3d& a, const csf::Vector3d& b) { return (a - b).Length() <= tol; };
  // This also holds for a chain of one curve whose own ends meet, such as a full circle, and
  // neither growing loop then runs.
  const auto closed = [&] { return near(chain->back().End(), chain->front().Start()); };
  for (bool grew = true; grew && !closed();) {
    grew = false;
    // The scan restarts from the first piece after each join, because the end has moved. Among
    // several candidates the first in input order wins, not the nearest.
    for (Piece& p : pieces) {
      if (p.used) continue;
      const csf::Vector3d end = chain->back().End();
      // With tol 0.01 and the chain ending at x = 5, a piece from 5.004 to 9 joins as it stands.
      // One from 9 to 5.004 joins reversed, or is passed over when directions are kept.
      if (near(p.geometry.start, end) || (!keep && near(p.geometry.end, end))) {
        chain->push_back({&p, !near(p.geometry.start, end)});
        p.used = grew = true;
        break;
      }
    }
  }
  // The start is tried once nothing more fits at the end. The tests are mirrored: a piece joins
  // unreversed when its end, not its start, meets the chain.
  for (bool grew = true; grew && !closed();) {
    grew = false;
    for (Piece& p : pieces) {
      if (p.used) continue;
      const csf::Vector3d start = chain->front().Start();
      if (near(p.geometry.end, start) || (!keep && near(p.geometry.start, start))) {
        chain->insert(chain->begin(), {&p, !near(p.geometry.end, start)});
        p.used = grew = true;
        break;
      }
    }
  }
  return closed();
}

}  // namespace

namespace {

// The feature core rebuilds profiles from a section builder's output.
int OutputOfBuilder(tag_t builder, int* count, tag_t** curves, logical** reversed) {
  // A zero tag, a tag without an object and an object of another class all end in the same bad
  // input code with a count of 0.
  OM_object_t* o = builder ? TAG_ask_pointer_of_tag(builder) : nullptr;
  if (!o || !OM_is_subclass(OM_ask_object_class(o), SC_sectionClassId)) {
    *count = 0;
    return DOCSHAPE_ERR_bad_input;
  }
  return SC_section_ask_output_curves(static_cast<SC_section*>(o), count, curves, reversed);
}

// The comma expression makes the registration run as this constant is initialised; the value
// itself is not read.
[[maybe_unused]] const bool kOutputRegistered = (CMP_register_section_output(OutputOfBuilder), true);

}  // namespace

namespace {

// A new entity of the class in the part (0: the work part), or null.
OM_object_t* CreateInPart(tag_t part, int class_id, int subtype) {
  // Creation goes into the work part, so another part is made current for the call and the old one
  // put back before the result is looked at, even when creation failed.
  const tag_t work = CONTEXT_ask_work_part();
  const bool other = part != 0 && part != work;
  if (other && CONTEXT_set_work_part(part) != 0) return nullptr;
  tag_t tag = 0;
  const int code = RM_create_entity_of_class(class_id, RM_type_section, subtype, &tag);
  if (other) CONTEXT_set_work_part(work);
  return code == 0 ? TAG_ask_pointer_of_tag(tag) : nullptr;
}

}  // namespace

SC_section* SC_sectionFactory::object(tag_t part, double distance, double chaining, double angle) {
  auto* section = static_cast<SC_section*>(CreateInPart(part, SC_sectionClassId, 1));
  // Setting the tolerances does not check its section for null, hence the test here.
  if (section) SC_section_set_tolerances(section, distance, chaining, angle);
  return section;
}

SC_collector* SC_collectorFactory::object(tag_t part) {
  return static_cast<SC_collector*>(CreateInPart(part, SC_collectorClassId, 2));
}

}  // namespace Vorn

using namespace Vorn;

extern "C" {

// The input goes at the end, which matters because chains are seeded in input order. A tag already
// present is added again.
int SC_section_add_input(SC_section* section, tag_t input) {
  if (!section || !IsInput(input)) return DOCSHAPE_ERR_bad_input;
  const int n = OM_vask_array_length(section, SC_section::inputsAttId);
  OM_set_array_length(section, SC_section::inputsAttId, n + 1);
  OM_set_tag_elem(section, SC_section::inputsAttId, n, input);
  Invalidate(section);
  return 0;
}

int SC_section_set_inputs(SC_section* section, int count, const tag_t* inputs) {
  if (!section || count < 0 || (count > 0 && !inputs)) return DOCSHAPE_ERR_bad_input;
  // All tags are checked before the first write, so one bad tag leaves the old inputs and loops as
  // they were. A count of 0 passes and clears the section.
  for (int i = 0; i < count; ++i)
    if (!IsInput(inputs[i])) return DOCSHAPE_ERR_bad_input;
  OM_set_array_length(section, SC_section::inputsAttId, count);
  for (int i = 0; i < count; ++i) OM_set_tag_elem(section, SC_section::inputsAttId, i, inputs[i]);
  Invalidate(section);
  return 0;
}

// Both out pointers are written before any check and must not be null. The array comes from
// SM_alloc and passes to the caller; an empty section gives null and 0.
int SC_section_ask_inputs(SC_section* section, int* count, tag_t** inputs) {
  *count = 0;
  *inputs = nullptr;
  if (!section) return DOCSHAPE_ERR_bad_input;
  const int n = OM_vask_array_length(section, SC_section::inputsAttId);
  if (n == 0) return 0;
  *inputs = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  for (int i = 0; i < n; ++i) (*inputs)[i] = OM_ask_tag_elem(section, SC_section::inputsAttId, i);
  *count = n;
  return 0;
}

// Each out pointer may be null to skip that value, and a null section reads as zeros.
void SC_section_ask_tolerances(SC_section* section, double* distance, double* chaining, double* angle) {
  if (distance) *distance = section ? section->distance : 0.0;
  if (chaining) *chaining = section ? section->chaining : 0.0;
  if (angle) *angle = section ? section->angle : 0.0;
}

void SC_section_set_tolerances(SC_section* section, double distance, double chaining, double angle) {
  OM_set_real(section, SC_section::distanceAttId, distance);
  OM_set_real(section, SC_section::chainingAttId, chaining);
  OM_set_real(section, SC_section::angleAttId, angle);
  Invalidate(section);
}

// Rebuilds the loops from scratch, whether or not the flag is set. The code tells of inputs that
// resolved to nothing, but the loops of the others are made all the same.
int SC_section_evaluate(SC_section* section) {
  if (!section) return DOCSHAPE_ERR_bad_input;
  DeleteLoops(section);
  const double scale = docshape::PartToKernel(section);
  std::vector<Piece> pieces;
  int code = 0;
  for (int i = 0; i < OM_vask_array_length(section, SC_section::inputsAttId); ++i) {
    const tag_t input = OM_ask_tag_elem(section, SC_section::inputsAttId, i);
    std::vector<MemberGeometry> curves;
    if (!docshape::ResolveInput(input, scale, &curves)) {
      code = DOCSHAPE_ERR_input_gone;
      continue;
    }
    for (size_t k = 0; k < curves.size(); ++k) pieces.push_back({input, static_cast<int>(k), curves[k]});
  }
  // The larger tolerance decides, turned into kernel lengths like the curves. With chaining 0.02,
  // distance 0.01 and scale 0.001 the ends may lie 0.00002 apart.
  const double tol = std::max(section->chaining, section->distance) * scale;
  // Each pass marks at least one piece as used, so the loop ends, and a curve that meets no other
  // becomes a loop of its own.
  while (std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return !p.used; })) {
    std::vector<ChainMember> chain;
    const bool closed = GrowChain(pieces, tol, section->keepDirections != 0, &chain);
    if (section->reversed) {
      // Order and flags must turn together for the ends to keep meeting. A B C becomes C' B' A',
      // and for a closed chain the rotation below makes it A' C' B'.
      std::reverse(chain.begin(), chain.end());
      for (ChainMember& m : chain) m.reversed = !m.reversed;
      // A closed loop turned round starts where it started.
      if (closed) std::rotate(chain.begin(), chain.end() - 1, chain.end());
    }
    if (closed && section->loopStart) {
      // The first member from the start input becomes the head. A closed chain without that input
      // is rotated by nothing and keeps its order. This follows the reversal, so the chosen start
      // holds in either direction.
      const auto at = std::find_if(chain.begin(), chain.end(),
                                   [&](const ChainMember& m) { return m.piece->input == section->loopStart; });
      std::rotate(chain.begin(), at == chain.end() ? chain.begin() : at, chain.end());
    }
    NewLoop(section, chain, closed);
  }
  // Set even when an input was gone, so later queries use the loops at hand instead of resolving
  // again each time.
  OM_set_logical(section, SC_section::evaluatedAttId, true);
  return code;
}

// Resolves the inputs afresh and leaves loops and flag alone. Having unresolved inputs is a result
// here, not an error, so the return is still 0.
int SC_section_ask_unresolved_inputs(SC_section* section, int* count, tag_t** inputs) {
  *count = 0;
  *inputs = nullptr;
  if (!section) return DOCSHAPE_ERR_bad_input;
  const double scale = docshape::PartToKernel(section);
  std::vector<tag_t> gone;
  for (int i = 0; i < OM_vask_array_length(section, SC_section::inputsAttId); ++i) {
    const tag_t input = OM_ask_tag_elem(section, SC_section::inputsAttId, i);
    std::vector<MemberGeometry> curves;
    if (!docshape::ResolveInput(input, scale, &curves)) gone.push_back(input);
  }
  if (!gone.empty()) {
    *inputs = static_cast<tag_t*>(SM_alloc(gone.size() * sizeof(tag_t)));
    std::copy(gone.begin(), gone.end(), *inputs);
  }
  *count = static_cast<int>(gone.size());
  return 0;
}

int SC_section_ask_loops(SC_section* section, int* count, SC_loop*** loops) {
  *count = 0;
  if (loops) *loops = nullptr;
  if (!section) return DOCSHAPE_ERR_bad_input;
  // The evaluation code is dropped, so a missing input still returns 0 with the loops of the rest.
  // The array is the caller's to free, while the loops in it stay the section's.
  if (!section->evaluated) SC_section_evaluate(section);
  const int n = OM_vask_array_length(section, SC_section::loopsAttId);
  if (n > 0 && loops) {
    *loops = static_cast<SC_loop**>(SM_alloc(n * sizeof(SC_loop*)));
    for (int i = 0; i < n; ++i) (*loops)[i] = static_cast<SC_loop*>(OM_ask_pointer_elem(section, SC_section::loopsAttId, i));
  }
  *count = n;
  return 0;
}

int SC_section_ask_num_loops(SC_section* section) {
  int n = 0;
  // A null section leaves n at 0.
  SC_section_ask_loops(section, &n, nullptr);
  return n;
}

int SC_section_ask_builder_result(SC_section* section, logical* has_output, int* count, tag_t** curves) {
  *has_output = false;
  *count = 0;
  if (curves) *curves = nullptr;
  if (!section) return DOCSHAPE_ERR_bad_input;
  // An input gone is no failure of the builder: the section holds the rest.
  SC_section_evaluate(section);
  // The loops just made are reused, as the evaluation above has set the flag.
  if (const int code = SC_section_ask_output_curves(section, count, curves, nullptr); code != 0) return code;
  *has_output = *count > 0;
  return 0;
}

// Flattens the loops member by member into tags and matching flags. A tag repeats for each curve
// its input gave: an input with four curves appears four times. Either array may be declined with
// null, and the count is still returned.
int SC_section_ask_output_curves(SC_section* section, int* count, tag_t** curves, logical** reversed) {
  *count = 0;
  if (curves) *curves = nullptr;
  if (reversed) *reversed = nullptr;
  int n_loops = 0;
  SC_loop** loops = nullptr;
  if (const int code = SC_section_ask_loops(section, &n_loops, &loops); code != 0) return code;
  std::vector<tag_t> tags;
  std::vector<logical> flags;
  for (int l = 0; l < n_loops; ++l)
    for (int i = 0; i < loops[l]->Count(); ++i) {
      tags.push_back(loops[l]->Input(i));
      flags.push_back(loops[l]->IsReversed(i));
    }
  // Frees the array of pointers alone; the loops still belong to the section.
  SM_free(loops);
  const int n = static_cast<int>(tags.size());
  if (n && curves) {
    *curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
    std::copy(tags.begin(), tags.end(), *curves);
  }
  if (n && reversed) {
    *reversed = static_cast<logical*>(SM_alloc(n * sizeof(logical)));
    std::copy(flags.begin(), flags.end(), *reversed);
  }
  *count = n;
  return 0;
}

// Toggles the flag, so a second call restores the first direction. The loops are turned when they
// are next evaluated, not here.
int SC_section_reverse(SC_section* section) {
  if (!section) return DOCSHAPE_ERR_bad_input;
  OM_set_logical(section, SC_section::reversedAttId, !section->reversed);
  Invalidate(section);
  return 0;
}

logical SC_section_is_reversed(const SC_section* section) { return section && section->reversed; }

// May evaluate the section. It counts curves rather than inputs, so a section whose inputs all
// resolve to nothing is empty, and so is a null one.
logical SC_section_is_empty(SC_section* section) {
  int n = 0;
  SC_section_ask_output_curves(section, &n, nullptr, nullptr);
  return n == 0;
}

// Adds to the caller's set without clearing it. An edge reference brings in two feature records
// and a face reference one, while a curve entity brings in just its own tag.
void SC_section_ask_parents(SC_section* section, OM::Set* parents) {
  if (!section || !parents) return;
  for (int i = 0; i < OM_vask_array_length(section, SC_section::inputsAttId); ++i) {
    const tag_t input = OM_ask_tag_elem(section, SC_section::inputsAttId, i);
    OM_insert_into_tag_set(parents, input);
    OM_object_t* object = TAG_ask_pointer_of_tag(input);
    if (object && OM_is_subclass(OM_ask_object_class(object), EDGE_REFERENCE::ThisClassId)) {
      FEATURE_RECORD *first = nullptr, *second = nullptr;
      EREF_ask_frecs_of_eref(static_cast<EDGE_REFERENCE*>(object), &first, &second);
      OM_insert_into_set(parents, first);
      OM_insert_into_set(parents, second);
    } else if (object && OM_is_subclass(OM_ask_object_class(object), FACE_REFERENCE::ThisClassId)) {
      OM_insert_into_set(parents, FREF_ask_frec_of_fref(static_cast<FACE_REFERENCE*>(object)));
    }
  }
}

// Works in two modes: with deleting set the lost inputs are removed from the section, otherwise
// its inputs stay as they are. In both, a section that loses its last input joins the deleted set.
void SC_section_process_delete_links(SC_section* section, bool deleting, OM::Set* deleted) {
  if (!section || !deleted) return;
  std::vector<tag_t> kept;
  bool dropped = false;
  for (int i = 0; i < OM_vask_array_length(section, SC_section::inputsAttId); ++i) {
    const tag_t input = OM_ask_tag_elem(section, SC_section::inputsAttId, i);
    if (OM_is_member_of_set(deleted, input)) dropped = true;
    else kept.push_back(input);
  }
  // This also keeps a section that had no inputs to begin with out of the deleted set, since
  // nothing was dropped from it.
  if (!dropped) return;
  if (deleting) SC_section_set_inputs(section, static_cast<int>(kept.size()), kept.data());
  if (kept.empty()) OM_insert_into_set(deleted, section);
}

// Rotates the existing loop in place instead of invalidating the section, so the caller's loop
// pointer stays good. An open loop is refused, as its first member is fixed by its free end.
int SC_loop__set_start_of_closed_loop(SC_loop* loop, tag_t entity) {
  SC_section* section = docshape::OwningSection(loop);
  if (!section || !loop->IsClosed()) return DOCSHAPE_ERR_bad_input;
  const int n = loop->Count();
  int at = -1;
  for (int i = 0; i < n && at < 0; ++i)
    if (loop->Input(i) == entity) at = i;
  if (at < 0) return DOCSHAPE_ERR_bad_input;
  // Stored on the section so that later evaluations start the loop at the same input, even when no
  // rotation is needed now.
  OM_set_tag(section, SC_section::loopStartAttId, entity);
  if (at == 0) return 0;
  std::vector<tag_t> inputs(n);
  std::vector<int> subs(n), reversed(n);
  for (int i = 0; i < n; ++i) {
    // With n = 4 and at = 2 the members are taken in the order 2, 3, 0, 1. They are gathered into
    // copies first, since writing straight back would overwrite members still to be read.
    const int from = (i + at) % n;
    inputs[i] = loop->Input(from);
    subs[i] = loop->Sub(from);
    reversed[i] = loop->IsReversed(from) ? 1 : 0;
  }
  for (int i = 0; i < n; ++i) {
    OM_set_tag_elem(loop, SC_loop::inputsAttId, i, inputs[i]);
    OM_set_int_elem(loop, SC_loop::subsAttId, i, subs[i]);
    OM_set_int_elem(loop, SC_loop::reversedAttId, i, reversed[i]);
  }
  return 0;
}

// The first member with the tag decides, even if the input gave several curves. False also stands
// for a null loop or a curve that is not in it.
logical SC_loop__is_used_in_reverse_direction(SC_loop* loop, tag_t curve) {
  if (!loop) return false;
  for (int i = 0; i < loop->Count(); ++i)
    if (loop->Input(i) == curve) return loop->IsReversed(i);
  return false;
}

// Gives the same 1 and 2 that the factories pass as subtypes, and 0 for any other class or a tag
// without an object.
int SC_ask_sc_class(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (!object) return 0;
  if (OM_is_subclass(OM_ask_object_class(object), SC_section::ThisClassId)) return 1;
  if (OM_is_subclass(OM_ask_object_class(object), SC_collector::ThisClassId)) return 2;
  return 0;
}

}  // extern "C"

namespace Vorn {

void SC_section::SetKeepDirections(bool keep) {
  // An unchanged setting returns early, which spares the loops from being deleted and evaluated
  // again. The stored logical is compared as a bool, so any nonzero value counts as set.
  if ((keepDirections != 0) == keep) return;
  OM_set_logical(this, keepDirectionsAttId, keep);
  Invalidate(this);
}

// Clearing drops just the flag, after the point has been copied out; the stored coordinates remain
// but are no longer reported. A null point asks only whether there is a seed.
bool SC_section::GetSeedPoint(double point[3], bool clear) {
  if (!hasSeed) return false;
  if (point)
    for (int i = 0; i < 3; ++i) point[i] = seed[i];
  if (clear) OM_set_logical(this, hasSeedAttId, false);
  return true;
}

// Null withdraws the seed. The coordinates are written before the flag, so the flag is not raised
// over a half-written point. The loops stay valid, since evaluation does not read the seed.
void SC_section::SetSeedPoint(const double point[3]) {
  if (!point) {
    if (hasSeed) OM_set_logical(this, hasSeedAttId, false);
    return;
  }
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, seedAttId, i, point[i]);
  OM_set_logical(this, hasSeedAttId, true);
}

}  // namespace Vorn
