#pragma once
// Shared by the skin modules: the parameters of a record, reads of the
// kind's arrays, the walk over the strings and laws, and list holders.

#include <functional>
#include <vector>

#include "docshape/section.h"
#include "docshape/skin_engines.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "surfaces/freeform/skin.h"
#include "vorn/SKIN_PARMS.h"

namespace skin {

// The skin parameters of a record, null for any other.
Vorn::SKIN_PARMS* ParmsOf(const Vorn::FEATURE_RECORD* record);
bool IsSkinParms(const OM_object_t* object);

int Kind(const Vorn::SKIN_PARMS* p);
int Param(const Vorn::SKIN_PARMS* p, int i);                 // params[i]; raises past the length
int ParamCount(const Vorn::SKIN_PARMS* p);
double ExpValue(const Vorn::SKIN_PARMS* p, int i);          // exps[i]; a null entry reads as 0
double Tol(const Vorn::SKIN_PARMS* p, int i);               // tol[i]; a null entry reads as 0
short Sense(const Vorn::SKIN_PARMS* p);
// Writes sense with the object logged for undo.
void SetSense(Vorn::SKIN_PARMS* p, short sense);
int Version(const Vorn::SKIN_PARMS* p);

int SectionCount(const Vorn::SKIN_PARMS* p);
int GuideCount(const Vorn::SKIN_PARMS* p);
Vorn::CM_profile* Section(const Vorn::SKIN_PARMS* p, int i);
Vorn::CM_profile* Guide(const Vorn::SKIN_PARMS* p, int i);
Vorn::CM_profile* Spine(const Vorn::SKIN_PARMS* p);
Vorn::CM_profile* Orient(const Vorn::SKIN_PARMS* p);
Vorn::CM_profile* Scale(const Vorn::SKIN_PARMS* p);
int LawCount(const Vorn::SKIN_PARMS* p);
Vorn::MODL_law* Law(const Vorn::SKIN_PARMS* p, int i);

// The curve snapshots of a string's items (no record: the items' own
// curves); false when one is missing or the string is empty.
bool StringSnapshots(Vorn::FEATURE_RECORD* record, const CMP_STRING_s& string, std::vector<tag_t>& curves);

// The value of the first expression of an expression array (0 for none);
// false for a null out.
bool AskFirstExpression(const Vorn::OM::Object* o, const Vorn::OM::AttributeId& a, double* out);
// Sets the first expression of the array to the value (through the
// unjournaled expression interface). Answers true.
bool EditFirstExpression(const Vorn::OM::Object* o, const Vorn::OM::AttributeId& a, double value);

// The tag names a face collector that holds at least one face.
bool CollectorHoldsFaces(tag_t tag);

// A collector of one face-list rule over the tags (face entities or face
// references) for the owner (a part or an object of one), the rule checked
// against the model first when evaluate is set; 0, nothing left, when one
// is refused.
tag_t FaceListCollector(tag_t owner, const std::vector<tag_t>& tags, bool evaluate);
// The face references become what the collector holds: its inputs when it
// was built from inputs alone, else its only rule (a face list, its inputs
// dropped), so that it never holds both. Answers 0 or the collector's code.
int SetCollectorFaces(Vorn::SC_collector* collector, const std::vector<tag_t>& frefs);

// The input objects of a profile of the parameters (their owner the record).
std::vector<Vorn::OM::Object*> Inputs(Vorn::OM::Object* parms, Vorn::CM_profile* profile);
// A navigator folder at the top of the node holding the objects.
void Folder(Vorn::OM::Object* node, const char* name, const char* icon, const std::vector<Vorn::OM::Object*>& objects);

// Every profile in walk order: guides, sections, spine, orient, scale
// (null single profiles skipped).
void ForEachProfile(const Vorn::SKIN_PARMS* p, const std::function<void(Vorn::CM_profile*)>& f);
// Every non-null law.
void ForEachLaw(const Vorn::SKIN_PARMS* p, const std::function<void(Vorn::MODL_law*)>& f);

// A kernel-interface list deleted at scope exit unless released.
class List {
 public:
  explicit List(int type = 10001) { KI_crlist(type, &m_list); }
  ~List() { reset(); }
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  int get() const { return m_list; }
  int* slot() { return &m_list; }
  int release() { return std::exchange(m_list, 0); }
  void reset() {
    if (m_list) KI_delist(m_list);
    m_list = 0;
  }
  std::vector<int> values() const;
  bool contains(int value) const;
  void add(int value) { KI_ptinli(m_list, 0, 1, &value); }

 private:
  int m_list = 0;
};
std::vector<int> ListValues(int list);

// Kernel type of a body (5601 solid, 5602 sheet), 0 when it is no body.
int BodyType(int body);
bool KernelKnows(int entity);
// When the session has default grid counts, each face of the body whose
// entity shows none yet gets them (a face without an entity gets one).
void WriteDefaultGridCounts(int body);

// An engine's output record, freed with its arrays; the body stays.
struct Output {
  SKIN_OUT out{};
  explicit Output(void* owner) { out.owner = owner; }
  ~Output() { SKIN_OUT_free(&out); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
};

// Runs an engine with the kernel's local checks off; they come back on at
// scope exit, also when an error passes. Answers the engine's status.
template <class Call>
int RunEngine(Call&& call) {
  int saved = 0, status = 0;
  SKIN_set_local_checking(1, &saved);
  struct Back {
    int* saved;
    ~Back() { SKIN_set_local_checking(2, saved); }
  } back{&saved};
  call(&status);
  return status;
}

// Labels the engine's faces when the labels are the current scheme's.
int LabelNewFaces(SKIN_OUT& output, int new_labelling);

}  // namespace skin
