// "Test.Probe": hand-written wrappers in the frame of the generated units.

#include "probe_class.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/text.h"

namespace probe {

namespace {

using Vorn::JAM::Call;

// Gives the journal tests small calls whose effects can be watched. Apart from OutOfOrder and the
// property getters, the journaled calls go through Wrap, which opens a call, records the
// arguments, runs the body and ends the call with its code. The body reports to Adapter, which
// adds a line to Seen() or fails once on request. On replay, a callback unpacks the recorded
// arguments by position and enters the same wrapper again. The failure request, counters and Thing
// storage are shared by the whole process, so tests that count on serials or tags call Reset
// first.
int g_fail = 0;
Thing g_slot;  // MakeThing's record: the same address each time
bool g_slot_used = false;
int g_serial = 0;
// MakeTag raises this before use, so the first tag after a Reset is 7001.
tag_t g_next_tag = 7000;

// The class is created on first use and not at load, when the journal's own tables might not be
// ready; later calls return the kept pointer.
JAM_type_class_s* Cls() {
  static JAM_type_class_s* cls = JAM_create_class("Test.Probe", "TaggedObject");
  return cls;
}
JAM_type_class_s* ThingClass() {
  static JAM_type_class_s* cls = JAM_create_class("Test.Thing", "TransientObject");
  return cls;
}
JAM_type_enum_s* Colour() {
  // The lambda runs once and adds the members before the pointer is handed out, so no caller sees
  // the enumeration without them.
  static JAM_type_enum_s* e = [] {
    JAM_type_enum_s* made = JAM_lookup_or_create_enum("Test.Probe.Colour", 4);
    JAM_add_enum_member(made, "Red", 1);
    JAM_add_enum_member(made, "Green", 2);
    return made;
  }();
  return e;
}

int Adapter(const std::string& seen) {
  if (g_fail != 0) {
    const int code = g_fail;
    // Cleared before the failure is raised, so one FailNext fails one adapter and the call after
    // it works again.
    g_fail = 0;
    // A plain standard exception plays the part of an error that did not come from ERROR_raise, so
    // both ways into Wrap's catch can be tested.
    if (code < 0) throw std::runtime_error("foreign failure");
    ERROR_raise(__FILE__, __LINE__, code, "%s", "probe failure");
  }
  Seen().push_back(seen);
  return 0;
}

// The record and run lambdas capture the wrapper's parameters by reference. That holds because
// Wrap calls both before it returns, while those parameters are still alive.
template <class Record, class Run>
int Wrap(const char* name, JAM_replay_fn_t replay, Record record, Run run) {
  int code = 0;
  try {
    JAM_start_call(Cls(), name, replay);
    record();
    // The argument list must be closed before the body runs, because a body may open a call of its
    // own, as Outer does with MakeThing.
    JAM_end_of_arguments();
    code = run();
  } catch (const std::exception& e) {  // the frame's catch: a claimed code passes on
    code = Vorn::JAM::CatchInWrapper(e, "probe_class.cpp", __LINE__);
  }
  // Outside the try block, so the call is closed with a code whether the body returned or threw;
  // otherwise the next call would be taken for a child of this one.
  JAM_end_call(code);
  return code;
}

// A null string gets a text of its own, so Seen() can tell it from an empty one.
std::string Text(const char* s) { return s != nullptr ? s : "(null)"; }

// Each value brings its own leading space, so the label before it has none and a count of zero
// adds nothing: {1, 0.5} gives " 1.000000 0.500000".
std::string Reals(int count, const double* v) {
  std::string s;
  for (int i = 0; i < count; ++i) s += " " + std::to_string(v[i]);
  return s;
}

// The count behind the pointer wins over the stored one when there is a pointer. A negative count
// becomes 0, so the callbacks pass on a length that can be looped over.
int Count(const Vorn::JAM::CallArgument& e) {
  const int n = e.count_pointer != nullptr ? *e.count_pointer : e.count;
  return n > 0 ? n : 0;
}

}  // namespace

std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}

// Zero withdraws a request that has not been used yet.
void FailNext(int code) { g_fail = code; }

// The Thing records keep their old serials, which MakeThing overwrites as it hands them out. The
// tags set by DeclareParent are not touched.
void Reset() {
  g_slot_used = false;
  g_serial = 0;
  g_next_tag = 7000;
  g_fail = 0;
  Seen().clear();
}

int EchoTag(tag_t tag) {
  // The callback captures nothing, which lets it convert to the plain function pointer Wrap takes.
  // The recorded value arrives as an address, so a scalar is cast and read through it.
  return Wrap("EchoTag", [](Call& c) { c.result_code = EchoTag(*static_cast<tag_t*>(c.arguments[0].value)); },
              [&] { JAM_in_tag(Cls(), &tag, "tag"); }, [&] { return Adapter("tag " + std::to_string(tag)); });
}

int EchoInt(int value) {
  return Wrap("EchoInt", [](Call& c) { c.result_code = EchoInt(*static_cast<int*>(c.arguments[0].value)); },
              [&] { JAM_in_int(&value, "value"); }, [&] { return Adapter("int " + std::to_string(value)); });
}

int EchoDouble(double value) {
  return Wrap("EchoDouble", [](Call& c) { c.result_code = EchoDouble(*static_cast<double*>(c.arguments[0].value)); },
              [&] { JAM_in_double(&value, "value", 0); }, [&] {
                char text[40];
                // Seventeen significant digits tell any two doubles apart, where std::to_string
                // would stop at six decimals: 0.1 is noted as 0.10000000000000001.
                std::snprintf(text, sizeof text, "double %.17g", value);
                return Adapter(text);
              });
}

int EchoLogical(logical value) {
  return Wrap("EchoLogical",
              [](Call& c) { c.result_code = EchoLogical(*static_cast<logical*>(c.arguments[0].value)); },
              [&] { JAM_in_logical(&value, "value"); }, [&] { return Adapter(value ? "logical 1" : "logical 0"); });
}

int EchoEnum(int value) {
  return Wrap("EchoEnum", [](Call& c) { c.result_code = EchoEnum(*static_cast<int*>(c.arguments[0].value)); },
              [&] { JAM_in_enum(Colour(), &value, "colour"); }, [&] { return Adapter("enum " + std::to_string(value)); });
}

int EchoString(const char* text) {
  // For a string the recorded value is the text pointer itself, so it is cast and not read
  // through; a null text comes back as null.
  return Wrap("EchoString",
              [](Call& c) { c.result_code = EchoString(static_cast<const char*>(c.arguments[0].value)); },
              [&] { JAM_in_string(text, "text"); }, [&] { return Adapter("string " + Text(text)); });
}

int EchoUtf8(const TEXT_s* text) {
  return Wrap("EchoUtf8", [](Call& c) { c.result_code = EchoUtf8(static_cast<const TEXT_s*>(c.arguments[0].value)); },
              [&] { JAM_in_utf8_string(text, "text"); },
              [&] { return Adapter("utf8 " + Text(text != nullptr ? TEXT_ask_utf8(text) : nullptr)); });
}

int EchoPoint(const double point[3]) {
  return Wrap("EchoPoint", [](Call& c) { c.result_code = EchoPoint(static_cast<const double*>(c.arguments[0].value)); },
              [&] { JAM_in_struct(JAM_lookup_struct("Point3d"), point, "point"); },
              [&] { return Adapter("point" + Reals(3, point)); });
}

int EchoDoubles(int count, const double* values) {
  return Wrap("EchoDoubles",
              [](Call& c) {
                // An array and its length share one recorded argument, so both are taken from
                // entry 0.
                c.result_code = EchoDoubles(Count(c.arguments[0]), static_cast<const double*>(c.arguments[0].value));
              },
              [&] { JAM_in_double_array(count, values, "values"); },
              [&] { return Adapter("doubles" + Reals(count, values)); });
}

int EchoPoints(int count, const double* values) {
  // The count is in points while the values are plain doubles, three to a point: a count of 2
  // reads six numbers.
  return Wrap("EchoPoints",
              [](Call& c) {
                c.result_code = EchoPoints(Count(c.arguments[0]), static_cast<const double*>(c.arguments[0].value));
              },
              [&] { JAM_in_struct_array(JAM_lookup_struct("Point3d"), count, values, "points"); },
              [&] { return Adapter("points" + Reals(3 * count, values)); });
}

int EchoTags(int count, const tag_t* tags) {
  return Wrap("EchoTags",
              [](Call& c) {
                c.result_code = EchoTags(Count(c.arguments[0]), static_cast<const tag_t*>(c.arguments[0].value));
              },
              [&] { JAM_in_tag_array(Cls(), count, tags, "tags"); },
              [&] {
                std::string s = "tags";
                for (int i = 0; i < count; ++i) s += " " + std::to_string(tags[i]);
                return Adapter(s);
              });
}

int EchoThings(int count, Thing* const* things) {
  return Wrap("EchoThings",
              [](Call& c) {
                c.result_code = EchoThings(Count(c.arguments[0]), static_cast<Thing* const*>(c.arguments[0].value));
              },
              [&] { JAM_in_ptr_array(ThingClass(), count, reinterpret_cast<void* const*>(things), "things"); },
              [&] {
                std::string s = "things";
                // The serial is read through each pointer, so every element has to point to a
                // Thing.
                for (int i = 0; i < count; ++i) s += " " + std::to_string(things[i]->serial);
                return Adapter(s);
              });
}

int MakeThing(Thing** thing) {
  return Wrap("MakeThing", [](Call& c) { c.result_code = MakeThing(static_cast<Thing**>(c.arguments[0].value)); },
              [&] { JAM_result_ptr(ThingClass(), thing, "thing"); },
              [&] {
                // Adapter is asked before anything is handed out, so a requested failure leaves
                // the slot, the serial and the caller's pointer as they were.
                const int code = Adapter("make");
                if (code == 0) {
                  static Thing pool[64];
                  // The index uses the serial before it is raised. After a Reset the first call
                  // gives g_slot with serial 1, the second pool[1] with serial 2. With the slot
                  // still taken, the 66th call comes round to pool[1] again and overwrites its
                  // serial.
                  Thing* t = g_slot_used ? &pool[g_serial % 64] : &g_slot;  // the slot first, then the pool
                  g_slot_used = true;
                  t->serial = ++g_serial;
                  *thing = t;
                }
                return code;
              });
}

int MakeTag(tag_t* tag) {
  return Wrap("MakeTag", [](Call& c) { c.result_code = MakeTag(static_cast<tag_t*>(c.arguments[0].value)); },
              [&] { JAM_result_tag(Cls(), tag, "tag"); },
              [&] {
                *tag = ++g_next_tag;
                // The tag is written and the counter raised before Adapter is asked, so a
                // requested failure here still uses up a number, unlike in MakeThing.
                return Adapter("made tag");
              });
}

int MakePair(int* count, Thing*** things) {
  return Wrap("MakePair",
              [](Call& c) {
                // On replay there is no caller's variable for the count, so the argument's own
                // count field takes it.
                c.arguments[0].count_pointer = &c.arguments[0].count;
                c.result_code = MakePair(c.arguments[0].count_pointer, static_cast<Thing***>(c.arguments[0].value));
              },
              [&] { JAM_result_ptr_array(ThingClass(), count, things, "things"); },
              [&] {
                // The array is allocated anew on each call, but the two Things in it are static:
                // every call hands out the same addresses, with serials 100 and 101.
                auto** array = static_cast<Thing**>(SM_alloc(2 * sizeof(Thing*)));
                static Thing pair[2];
                pair[0].serial = 100;
                pair[1].serial = 101;
                array[0] = &pair[0];
                array[1] = &pair[1];
                *count = 2;
                *things = array;
                return Adapter("pair");
              });
}

int UseThing(Thing* thing) {
  return Wrap("UseThing", [](Call& c) { c.result_code = UseThing(static_cast<Thing*>(c.arguments[0].value)); },
              [&] { JAM_in_ptr(ThingClass(), thing, "thing"); },
              [&] { return Adapter("use " + std::to_string(thing != nullptr ? thing->serial : 0)); });
}

int DropThing(Thing* thing) {
  return Wrap("DropThing", [](Call& c) { c.result_code = DropThing(static_cast<Thing*>(c.arguments[0].value)); },
              [&] { JAM_destroy_ptr(thing); },
              [&] {
                // Giving back the slot is what lets the next MakeThing return the same address. A
                // Thing from the pool is noted as dropped and nothing more.
                if (thing == &g_slot) g_slot_used = false;
                return Adapter("drop");
              });
}

int Outer(Thing** made) {
  return Wrap("Outer", [](Call& c) { c.result_code = Outer(static_cast<Thing**>(c.arguments[0].value)); },
              [&] { JAM_result_ptr(ThingClass(), made, "made"); },
              [&] {
                Adapter("outer");
                // MakeThing runs while Outer's call is still open and writes through the same
                // pointer, so parent and child both record the same object as their result.
                return MakeThing(made);
              });
}

int Report(int seed, int* i, double* d, logical* l, int* e, char** s, double p[3], int* count, tag_t** tags,
           char** out, int* points, double** values) {
  return Wrap("Report",
              [](Call& c) {
                // Positions follow the order of recording below. Entry 7 holds both count and
                // tags, entry 10 both points and values, and entry 9 is the second record of seed,
                // which is not needed here. Moving a record line shifts these numbers.
                auto& a = c.arguments;
                a[7].count_pointer = &a[7].count;
                a[10].count_pointer = &a[10].count;
                c.result_code = Report(*static_cast<int*>(a[0].value), static_cast<int*>(a[1].value),
                                       static_cast<double*>(a[2].value), static_cast<logical*>(a[3].value),
                                       static_cast<int*>(a[4].value), static_cast<char**>(a[5].value),
                                       static_cast<double*>(a[6].value), a[7].count_pointer,
                                       static_cast<tag_t**>(a[7].value), static_cast<char**>(a[8].value),
                                       a[10].count_pointer, static_cast<double**>(a[10].value));
              },
              [&] {
                JAM_in_int(&seed, "seed");
                JAM_result_int(i, "i");
                JAM_result_double(d, "d");
                JAM_result_logical(l, "l");
                JAM_result_enum(Colour(), e, "e");
                JAM_result_string(s, "s");
                JAM_result_struct(JAM_lookup_struct("Point3d"), p, "p");
                JAM_result_tag_array(Cls(), count, tags, "tags", 0);
                JAM_out_string(out, "out");
                JAM_in_int(&seed, "late");  // stays an input: recorded in its place
                JAM_out_struct_array(JAM_lookup_struct("Point3d"), points, values, "points");
              },
              [&] {
                *i = seed;
                *d = seed / 3.0;
                *l = seed % 2 == 1;
                *e = 2;
                *s = SM_string_copy(("s" + std::to_string(seed)).c_str());
                // A seed of 7 gives i = 7, d = 2.333, l true, s "s7", p = (7, -7, 0.5), tags 9007
                // and 0, and the point (1, 2, 7). A negative odd seed gives l false, since -3 % 2
                // is -1.
                p[0] = seed, p[1] = -seed, p[2] = 0.5;
                *count = 2;
                *tags = static_cast<tag_t*>(SM_alloc(2 * sizeof(tag_t)));
                (*tags)[0] = 9000 + static_cast<tag_t>(seed);
                (*tags)[1] = 0;
                *out = SM_string_copy("out");
                *points = 1;
                *values = static_cast<double*>(SM_alloc(3 * sizeof(double)));
                (*values)[0] = 1, (*values)[1] = 2, (*values)[2] = seed;
                return Adapter("report " + std::to_string(seed));
              });
}

int OutOfOrder() {
  int late = 3;
  int code = 0;
  // Wrap is bypassed because it records before it closes the list, and this call needs the
  // opposite order. It is also journaled without a replay callback.
  JAM_start_call(Cls(), "OutOfOrder", nullptr);
  JAM_end_of_arguments();
  JAM_in_int(&late, "late");
  code = Adapter("out of order");
  JAM_end_call(code);
  return code;
}

}  // namespace probe

namespace probe {

namespace {

tag_t g_child = 0, g_reference = 0;

// The getter writes the value between closing the argument list and ending the call, and does not
// go through Adapter. Reading a property therefore adds no line to Seen() and ignores FailNext.
int GetTagOf(tag_t self, const char* name, JAM_type_class_s* cls, tag_t value, JAM_replay_fn_t replay, tag_t* out) {
  JAM_start_property_call(ParentClass(), 1, name, replay);
  JAM_this(self);
  JAM_result_tag(cls, out, "value");
  JAM_end_of_arguments();
  *out = value;
  JAM_end_call(0);
  return 0;
}

void ReplayChild(Vorn::JAM::Call& c) {
  // The callback hands its own address on, so a replayed getter is recorded with the same
  // callback. Creating the class again by name returns the one already declared.
  c.result_code = GetTagOf(c.tag, "Child", JAM_create_class("Test.Child", "TaggedObject"), g_child, &ReplayChild,
                           static_cast<tag_t*>(c.arguments[0].value));
}

void ReplayReference(Vorn::JAM::Call& c) {
  c.result_code = GetTagOf(c.tag, "Reference", JAM_create_class("Test.Other", "TaggedObject"), g_reference,
                           &ReplayReference, static_cast<tag_t*>(c.arguments[0].value));
}

}  // namespace

JAM_type_class_s* ParentClass() {
  static JAM_type_class_s* cls = JAM_create_class("Test.Parent", "Builder");
  return cls;
}

// The tags are kept outside the accessors, so a later call changes what the getters answer. The
// last argument marks Child as a child to walk into and Reference as one to pass over.
void DeclareParent(tag_t child, tag_t reference) {
  g_child = child;
  g_reference = reference;
  JAM_declare_tag_property_accessor(ParentClass(), "Child", &ReplayChild, 0, 1);
  JAM_declare_tag_property_accessor(ParentClass(), "Reference", &ReplayReference, 0, 0);
}

}  // namespace probe
