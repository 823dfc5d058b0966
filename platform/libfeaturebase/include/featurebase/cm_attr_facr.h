#pragma once
// The feature core's kernel attribute definitions of face labels and of
// split faces: each labelled or split face carries attributes of them.

extern "C" {

// The definitions, found by name or made on the first call of a session
// that has none; 0 when the kernel refuses them.
int CM_ATTR_ask_facr_attribute(void);
int CM_ATTR_ask_splt_attribute(void);

}  // extern "C"
