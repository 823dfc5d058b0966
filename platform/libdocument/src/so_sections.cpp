// Sections and collectors of smart objects: none is kept.

#include "document/so_sections.h"

extern "C" {
tag_t SO_ask_section_of_so(tag_t) { return 0; }
tag_t SO_ask_collector_of_so(tag_t) { return 0; }
}
