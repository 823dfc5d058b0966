#pragma once
// Links between parts. A link is an object of one part standing for an
// object of another: it is stored with its part and names its source by the
// source part's name and the source's identifier within that part's file,
// so that read back it finds the source again once that part is loaded.
// Links are made through a link repository, which a referencer (a builder)
// registers with the part it works in: the links it makes are embedded into
// the feature it commits, and those no feature took are removed when it
// ends. A repository tells its observers of every link made, embedded or
// removed through it.

#include <vector>

#include "foundry/om.h"

namespace Vorn {

extern int LinkClassId;

class Link : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::Link"; }
  static OM::AttributeId sourcePartAttId, sourceIdAttId, featureAttId;

  OM::ValueVla* sourcePart = nullptr;  // name of the source's part
  int sourceId = 0;                    // the source's identifier in its part's file
  tag_t feature = 0;                   // the feature the link is embedded in; 0 none

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(Link); }

 protected:
  Link(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

namespace Part {

struct LinkNotice {
  enum Event { kLinkCreated = 1, kLinkEmbedded = 2, kLinkRemoved = 3 };
  Event event;
  tag_t part;  // the repository's part
  tag_t link;  // for a removed link, its tag before it went
};

class ILinkObserver {
 public:
  virtual ~ILinkObserver() = default;
  virtual void Notify(const LinkNotice& notice) = 0;
};

class LinkRepository {
 public:
  // The referencer's repository in a live part, made on the first
  // registration; registering again with another part starts afresh (the
  // links made so far stay as they are). Null for a referencer that is no
  // live tagged object or a part that is no live part.
  static LinkRepository* Register(const OM::Object* referencer, tag_t part);
  // The live referencer's repository; null when it has none.
  static LinkRepository* Of(const OM::Object* referencer);
  // Ends the referencer's registration; its links stay.
  static void Unregister(const OM::Object* referencer);

  tag_t GetPart() const { return m_part; }
  // A link in the repository's part to a live tagged object of another
  // live part; the one made before for the same source is answered again.
  // Codes: 0 with *link set; LINK_ERR_bad_source, LINK_ERR_same_part,
  // LINK_ERR_no_part when the repository's part is gone (*link 0, nothing made).
  int CreateLink(tag_t source, tag_t* link);
  // The live links made through the repository, in order.
  std::vector<tag_t> GetLinks() const;
  // Every link of the repository not embedded yet goes into the feature, a
  // live object of the repository's part. Codes: 0; LINK_ERR_bad_feature
  // (nothing changed).
  int EmbedLinks(tag_t feature);
  // Deletes the repository's links that no live feature holds; answers how many went.
  int RemoveUnusedLinks();

  // An observer is told once per registration; removing forgets every one.
  void AddObserver(ILinkObserver* observer);
  void RemoveObserver(ILinkObserver* observer);

  explicit LinkRepository(tag_t part) : m_part(part) {}

 private:
  void Tell(LinkNotice::Event event, tag_t link) const;

  tag_t m_part;
  std::vector<tag_t> m_links;
  std::vector<ILinkObserver*> m_observers;
};

}  // namespace Part
}  // namespace Vorn

extern "C" {

enum LINK_error_e {
  LINK_ERR_bad_source = 1400201,   // not a live tagged object of a live part
  LINK_ERR_same_part = 1400202,    // the source is in the link's own part
  LINK_ERR_bad_feature = 1400203,  // not a live object of the link's part
  LINK_ERR_no_part = 1400204,      // the repository's part is gone
  LINK_ERR_not_link = 1400205,     // the tag is no live link
};

// The links of a live part in creation order, a caller-freed (SM_free)
// array; null with *count 0 when none.
tag_t* LINK_ask_links_of_part(tag_t part, int* count);
// The link's source when its part is loaded and still holds it; 0 for a
// broken link or a tag that is no live link.
tag_t LINK_ask_source(tag_t link);
// The live feature the link is embedded in; 0 for none.
tag_t LINK_ask_feature(tag_t link);
// Deletes the part's links that no live feature holds. Codes: 0 with
// *removed set (null: not wanted); PART_ERR_no_part.
int LINK_remove_unused_links(tag_t part, int* removed);

}  // extern "C"
