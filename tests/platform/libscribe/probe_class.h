#pragma once
// A journaled class of the tests, "Test.Probe", written as the generated
// units are: each wrapper records its arguments, runs its adapter (which
// notes what it received) and closes the call; each replay callback calls
// the wrapper again with the recorded values.

#include <string>
#include <vector>

#include "foundry/types.h"
#include "scribe/jam.h"

extern "C" typedef struct TEXT_s TEXT_s;

namespace probe {

struct Thing {
  int serial = 0;
};

// What the adapters received, one line per call.
std::vector<std::string>& Seen();
// The next adapter fails: with a raised code, or a foreign exception (-1).
void FailNext(int code);

int EchoTag(tag_t tag);
int EchoInt(int value);
int EchoDouble(double value);
int EchoLogical(logical value);
int EchoEnum(int value);
int EchoString(const char* text);
int EchoUtf8(const TEXT_s* text);
int EchoPoint(const double point[3]);
int EchoDoubles(int count, const double* values);
int EchoPoints(int count, const double* values);
int EchoTags(int count, const tag_t* tags);
int EchoThings(int count, Thing* const* things);
// Results: a new thing (or the reused one), a tag, two things in a new array.
int MakeThing(Thing** thing);
int MakeTag(tag_t* tag);
int MakePair(int* count, Thing*** things);
int UseThing(Thing* thing);
int DropThing(Thing* thing);
// The adapter of Outer calls MakeThing journaled, so it is Outer's child.
int Outer(Thing** made);
// One result of every other kind: values from the counter given.
int Report(int seed, int* i, double* d, logical* l, int* e, char** s, double p[3], int* count, tag_t** tags,
           char** out, int* points, double** values);
// Records an input after the argument list closed.
int OutOfOrder();
// Thing storage is reused: MakeThing hands out the same address after DropThing.
void Reset();

}  // namespace probe

namespace probe {
// "Test.Parent" with a child property (flag 1) and a reference (flag 0):
// the getters' replay callbacks answer the tags given.
void DeclareParent(tag_t child, tag_t reference);
JAM_type_class_s* ParentClass();
}  // namespace probe
