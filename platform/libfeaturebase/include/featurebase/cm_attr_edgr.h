#pragma once
// The feature core's kernel attribute definition of edge labels: each face
// that labels an edge hangs one attribute of it on the edge, its integer
// values {record, record, face label index, label, 0}.

extern "C" {

// The definition, made on the first call of a session that has none; 0 when
// the kernel refuses it.
int CM_ATTR_ask_edgr_attribute(void);

}  // extern "C"
