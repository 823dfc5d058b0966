#pragma once
// The host's job for projected curves: a line projected onto the block's
// top face along a vector and along the face's normals, and onto the plane
// of that face the same two ways, with a point projected along the vector,
// all as projected curve features; the read-back process moves the inputs
// and updates them.

#include <vector>

#include "foundry/om.h"

namespace Vorn {
class FEATURE_RECORD;
}

// First process, before the save: the face projections (their code is
// printed: the face projection is not merged yet) and three features onto
// the top face's plane, whose ends and lengths are printed. `topFace` is the
// reference of the block's top face, at z = `height`.
std::vector<Vorn::FEATURE_RECORD*> buildCprojFeatures(void* library, tag_t part, tag_t topFace, double height);
// Second process (`objects`: the part file's objects now): the features
// read back, their inputs moved 10 mm along x and the part updated; prints
// the outputs after, then deletes the features.
void readCprojFeatures(void* library, const std::vector<OM_object_t*>& objects);
// The features and their outputs deleted, once the part is saved.
void dropCprojFeatures(const std::vector<Vorn::FEATURE_RECORD*>& records);
