#pragma once
// The modelling attributes of kernel bodies: the feature tags (kernel
// groups keyed by their record, feature_record.h) a body holds.

extern "C" {

// Merges the modelling attributes of a kernel body, as after its feature
// tag was rebuilt: tags of one key that the body holds several of (handed
// to it by sewing or made for several result bodies since joined) become
// the earliest, holding all their members. The kernel keeps no other
// attribute to merge: an attribute (vx_attrib.h) hangs on one entity and
// stays with it.
// Codes: 0; FEATBASE_ERR_bad_argument for anything that is no live kernel
// body; a kernel code, with every member still in a tag of its key.
int CM_merge_attributes(int body);

}  // extern "C"
