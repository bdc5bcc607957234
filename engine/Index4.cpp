// Tags of the compound index beside a table (".CDX" in the table's letter case): keys made of
// field bytes, kept current as records are appended, changed and packed, walked in key order,
// sought, rebuilt, and stored on every flush.
//
// The image of the tags that the index file holds (IndexFile4.cpp keeps the file around it),
// little-endian:
//   u32      the table's record count when the image was written (another count: rebuilt)
//   u32      number of tags, then per tag:
//     u16 + bytes  name;  u16 + bytes  key expression;  u16 + bytes  filter
//     u8 unique, u8 descending, u32 key length, u32 entry count,
//     entries: key (key length bytes) then u32 record number, in the tag's order.
// The whole index is held in memory while the table is open.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include <new>

#include "engine/Engine4.h"

using namespace engine4;

namespace {

// Strips spaces only, so tabs and other blanks stay. Text made up of nothing but spaces comes back
// empty, which the callers treat as missing.
std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Case is ignored because parseTag looks up filter names in upper case, whatever case the table
// uses. The first match wins.
int fieldIndex(const DATA4* data, const std::string& name) {
  for (size_t i = 0; i < data->fields.size(); ++i)
    if (::strcasecmp(data->fields[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

// Key expressions: field names joined by '+'. Filters: none, DELETED(), a logical field, each
// of them negated by a leading '!' or ".NOT.". Answers why the tag cannot be used.
std::string parseTag(DATA4* data, TAG4* tag) {
  tag->keyFields.clear();
  tag->keyLength = 0;
  std::string expression = tag->expression;
  size_t start = 0;
  // The bound is <= so that an empty expression, or the empty part after a trailing '+', still
  // gets a pass. "NAME+" has a last part of "" starting at 5, which no field matches, and the tag
  // is refused instead of quietly losing a part.
  while (start <= expression.size()) {
    size_t plus = expression.find('+', start);
    std::string part = trimmed(
        expression.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    int index = fieldIndex(data, part);
    if (index < 0) return "Tag Expression: " + expression;
    const FIELD4& field = data->fields[static_cast<size_t>(index)];
    if (field.type == 'M') return "Memo Field in Tag Expression: " + expression;
    tag->keyFields.push_back(index);
    // Field widths simply add up, with no separator between the parts: fields of 10 and 5 bytes
    // make a key of 15.
    tag->keyLength += field.len;
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  // Upper case lets ".not." and "deleted()" match below. One negation is taken off; a second stays
  // in the text and fails the field lookup.
  std::string filter = upperCase(trimmed(tag->filter));
  tag->filterField = -1;
  tag->filterNot = false;
  tag->filterDeleted = false;
  if (filter.empty()) return {};
  if (filter[0] == '!') {
    tag->filterNot = true;
    filter = trimmed(filter.substr(1));
  } else if (filter.rfind(".NOT.", 0) == 0) {
    tag->filterNot = true;
    filter = trimmed(filter.substr(5));
  }
  if (filter == "DELETED()") {
    tag->filterDeleted = true;
    return {};
  }
  int index = fieldIndex(data, filter);
  if (index < 0 || data->fields[static_cast<size_t>(index)].type != 'L')
    return "Tag Filter: " + tag->filter;
  tag->filterField = index;
  return {};
}

// A cursor over the index image whose failure sticks: once ok is false, reads give 0 or empty text
// and move nothing. openIndex can therefore read a run of values and test ok once after it. The
// bytes are held by reference and must outlive the reader.
struct Reader {
  const std::vector<unsigned char>& bytes;
  size_t at = 0;
  bool ok = true;
  bool need(size_t n) {
    // Compares with what is left rather than adding to at, so a huge n cannot wrap round. This
    // relies on at never passing the end, so whoever moves at directly must have called need
    // first.
    if (!ok || bytes.size() - at < n) ok = false;
    return ok;
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = getLe32(&bytes[at]);
    at += 4;
    return v;
  }
  unsigned u8() {
    if (!need(1)) return 0;
    return bytes[at++];
  }
  std::string text(size_t n) {
    if (!need(n)) return {};
    std::string t(reinterpret_cast<const char*>(&bytes[at]), n);
    at += n;
    return t;
  }
  std::string shortText() {
    if (!need(2)) return {};
    size_t n = getLe16(&bytes[at]);
    at += 2;
    return text(n);
  }
};

// The length and the bytes are cut at the same limit, so a text of 70000 bytes is stored as 65535
// of both and the reader stays in step.
void putText(std::vector<unsigned char>& out, const std::string& text) {
  unsigned char length[2];
  putLe16(length, static_cast<uint16_t>(std::min<size_t>(text.size(), 65535)));
  out.insert(out.end(), length, length + 2);
  out.insert(out.end(), text.begin(),
             text.begin() + static_cast<long>(std::min<size_t>(text.size(), 65535)));
}

using EntryIterator = std::set<IndexEntry, EntryOrder>::iterator;

// A unique tag still holds an entry for each admitted record; duplicates are passed over only
// while walking. This steps back to the first entry of the key, which is the lowest record number.
// The iterator must not be end(), since its key is read.
EntryIterator groupStart(TAG4* tag, EntryIterator it) {
  if (!tag->unique) return it;
  while (it != tag->entries.begin() && std::prev(it)->key == it->key) --it;
  return it;
}

// The first entry at or after the current position; exact tells whether it is the position.
EntryIterator currentEntry(DATA4* data, TAG4* tag, bool& exact) {
  // The remembered position serves only the tag it was made with. For another tag the place is
  // worked out from the record buffer and the current record number.
  IndexEntry position = data->positionTag == tag
                            ? data->tagPosition
                            : IndexEntry{tagKey(tag, data->record.data()), data->recNo};
  auto it = tag->entries.lower_bound(position);
  exact = it != tag->entries.end() && it->record == position.record && it->key == position.key;
  return it;
}

// The entry is copied before the record is loaded, and the position moves only once that succeeds,
// so a failed load leaves the old position standing.
int loadEntry(DATA4* data, TAG4* tag, EntryIterator it) {
  IndexEntry entry = *it;
  int rc = loadRecord(data, entry.record);
  if (rc < 0) return rc;
  data->tagPosition = std::move(entry);
  data->positionTag = tag;
  return 0;
}

}  // namespace

namespace engine4 {

// Descending turns round the keys but not the record numbers: B/7, A/1 and B/2 sort as B/2, B/7,
// A/1. The record number also keeps equal keys apart, so the set holds them all.
bool EntryOrder::operator()(const IndexEntry& a, const IndexEntry& b) const {
  int c = a.key.compare(b.key);
  if (c != 0) return descending ? c > 0 : c < 0;
  return a.record < b.record;
}

// The key is the raw field bytes, padding included, so its length is always keyLength. The stored
// entries and the padding in d4seek depend on that.
std::string tagKey(const TAG4* tag, const char* recordImage) {
  std::string key;
  key.reserve(tag->keyLength);
  for (int index : tag->keyFields) {
    const FIELD4& field = tag->data->fields[static_cast<size_t>(index)];
    key.append(recordImage + field.offset, field.len);
  }
  return key;
}

// The image's first byte is the deletion mark. A logical field counts as true only for Y or T in
// either case, so a blank one is false and a negated filter lets it in.
bool tagAdmits(const TAG4* tag, const char* recordImage) {
  bool in = true;
  if (tag->filterDeleted) {
    in = recordImage[0] == '*';
  } else if (tag->filterField >= 0) {
    char c = recordImage[tag->data->fields[static_cast<size_t>(tag->filterField)].offset];
    in = c == 'Y' || c == 'y' || c == 'T' || c == 't';
  } else {
    return true;
  }
  return tag->filterNot ? !in : in;
}

// Entries are cleared before the scan, so a scan that stops early leaves the tag partly filled.
int buildTag(TAG4* tag) {
  tag->entries.clear();
  return scanRecordImages(tag->data, [tag](long recordNumber, const char* image) {
    if (tagAdmits(tag, image)) tag->entries.insert(IndexEntry{tagKey(tag, image), recordNumber});
    return 0;
  });
}

// The remembered position is dropped first; the next skip finds its place from the record buffer.
// The first tag that fails ends the rebuild, with indexDirty left as it was.
int rebuildIndex(DATA4* data) {
  data->positionTag = nullptr;
  for (auto& tag : data->tags) {
    int rc = buildTag(tag.get());
    if (rc < 0) return rc;
  }
  data->indexDirty = !data->tags.empty();
  return 0;
}

// Needs the old image as well as the new one, because an entry can be found only by its old key:
// record 7 going from ADAMS to BAKER erases ADAMS/7 and inserts BAKER/7. If the record leaves the
// tag, the position keeps the old key, and tagSkip goes on from there.
void indexRecordChanged(DATA4* data, long recordNumber, const char* oldImage,
                        const char* newImage) {
  for (auto& owned : data->tags) {
    TAG4* tag = owned.get();
    bool wasIn = tagAdmits(tag, oldImage);
    bool isIn = tagAdmits(tag, newImage);
    std::string oldKey = tagKey(tag, oldImage);
    std::string newKey = tagKey(tag, newImage);
    if (wasIn == isIn && oldKey == newKey) continue;
    if (wasIn) tag->entries.erase(IndexEntry{oldKey, recordNumber});
    if (isIn) tag->entries.insert(IndexEntry{newKey, recordNumber});
    // The position follows its record to the new key.
    if (isIn && data->positionTag == tag && data->tagPosition.record == recordNumber)
      data->tagPosition.key = newKey;
    data->indexDirty = true;
  }
}

void indexRecordAdded(DATA4* data, long recordNumber, const char* image) {
  for (auto& owned : data->tags) {
    TAG4* tag = owned.get();
    if (tagAdmits(tag, image)) tag->entries.insert(IndexEntry{tagKey(tag, image), recordNumber});
    // Set even when no tag admits the record: the stored image carries the table's record count,
    // and an outdated count would force a rebuild at the next open.
    data->indexDirty = true;
  }
}

// The order of the fields here must match what openIndex reads. The record count goes first
// because it decides whether the stored entries can be used at all.
int writeIndex(DATA4* data, bool newFile) {
  std::vector<unsigned char> out;
  appendLe(out, static_cast<uint32_t>(data->recCount), 4);
  appendLe(out, static_cast<uint32_t>(data->tags.size()), 4);
  for (auto& owned : data->tags) {
    const TAG4* tag = owned.get();
    putText(out, tag->name);
    putText(out, tag->expression);
    putText(out, tag->filter);
    out.push_back(tag->unique ? 1 : 0);
    out.push_back(tag->descending ? 1 : 0);
    appendLe(out, tag->keyLength, 4);
    appendLe(out, static_cast<uint32_t>(tag->entries.size()), 4);
    for (const IndexEntry& entry : tag->entries) {
      // Keys go out without a length of their own; the reader cuts them by the tag's key length.
      out.insert(out.end(), entry.key.begin(), entry.key.end());
      appendLe(out, static_cast<uint32_t>(entry.record), 4);
    }
  }
  if (!writeIndexFile(data->indexName, out, newFile))
    return report(data->code, e4write, data->indexName);
  // Cleared only after the file was written, so a failed write leaves the index marked as unsaved.
  data->indexDirty = false;
  return 0;
}

// Sets up the tags from a list that ends at a null name, leaving their entries empty. It is all or
// nothing: one bad tag, or an existing index file while safety is on, drops every tag.
int defineTags(DATA4* data, const TAG4INFO* tags) {
  data->indexName = siblingName(data->fileName, "CDX");
  for (const TAG4INFO* info = tags; info->name != nullptr; ++info) {
    auto tag = std::make_unique<TAG4>();
    tag->data = data;
    tag->name = upperCase(trimmed(info->name)).substr(0, 10);
    tag->expression = info->expression != nullptr ? info->expression : "";
    tag->filter = info->filter != nullptr ? info->filter : "";
    tag->unique = info->unique != 0;
    tag->descending = info->descending != 0;
    // A set takes its order when it is constructed, so it is replaced here, once the direction is
    // known and before anything is inserted.
    tag->entries = std::set<IndexEntry, EntryOrder>(EntryOrder{tag->descending});
    std::string why =
        tag->name.empty() ? std::string("Tag Name Missing") : parseTag(data, tag.get());
    if (!why.empty()) {
      data->tags.clear();
      return report(data->code, e4info, data->indexName, why);
    }
    data->tags.push_back(std::move(tag));
  }
  if (data->code->safety && ::access(data->indexName.c_str(), F_OK) == 0) {
    data->tags.clear();
    return report(data->code, e4create, data->indexName, "File Exists");
  }
  return 0;
}

namespace {

// FoxPro's own index cannot be kept current here, and a change to the table would leave it
// wrong for FoxPro: the table opens without its tags and takes no changes.
int openWithoutForeignIndex(DATA4* data) {
  notice(e4info, data->indexName, "FoxPro Index, Not Used: " + data->fileName + " Is Read-Only");
  if (!data->file.reopenReadOnly(data->fileName)) return report(data->code, e4open, data->fileName);
  return 0;
}

}  // namespace

int openIndex(DATA4* data) {
  std::vector<unsigned char> bytes;
  switch (readIndexFile(data->indexName, bytes)) {
    case IndexFileKind::missing: return missingCompanion(data, data->indexName);
    case IndexFileKind::foxPro: return openWithoutForeignIndex(data);
    case IndexFileKind::unknown:
      return report(data->code, e4info, data->indexName, "Not an Index of This Engine");
    case IndexFileKind::damaged:
      return report(data->code, e4info, data->indexName, "Index Damaged");
    case IndexFileKind::ours: break;
  }
  Reader in{bytes};
  bool stale = false;
  uint32_t counted = in.u32();
  // With another record count the entries are passed over, but the tag definitions are still read,
  // since the rebuild needs them.
  stale = counted != static_cast<uint32_t>(data->recCount);
  uint32_t tagCount = in.u32();
  for (uint32_t t = 0; in.ok && t < tagCount; ++t) {
    auto tag = std::make_unique<TAG4>();
    tag->data = data;
    tag->name = in.shortText();
    tag->expression = in.shortText();
    tag->filter = in.shortText();
    tag->unique = in.u8() != 0;
    tag->descending = in.u8() != 0;
    uint32_t keyLength = in.u32();
    uint32_t entries = in.u32();
    if (!in.ok) break;
    tag->entries = std::set<IndexEntry, EntryOrder>(EntryOrder{tag->descending});
    std::string why = parseTag(data, tag.get());
    if (!why.empty()) return report(data->code, e4info, data->indexName, why);
    // The key length worked out from the table's present fields must agree with the stored one, or
    // the entries would be cut in the wrong places.
    if (keyLength != tag->keyLength)
      return report(data->code, e4info, data->indexName, "Key Length");
    // Checks room for all entries at once, in 64 bits, before the loop trusts the count: 1000
    // entries with 10-byte keys need 14000 bytes.
    if (!in.need(static_cast<uint64_t>(entries) * (keyLength + 4))) break;
    if (!stale) {
      for (uint32_t e = 0; e < entries; ++e) {
        std::string key = in.text(keyLength);
        long record = static_cast<long>(in.u32());
        // A record number outside the table makes the index stale, not damaged. Reading goes on to
        // keep the cursor in step, and the rebuild discards what was inserted.
        if (record < 1 || record > data->recCount) stale = true;
        // Entries were stored in the tag's order, so the hint at the end makes each insert cheap;
        // one out of order would still land in its right place.
        tag->entries.insert(tag->entries.end(), IndexEntry{std::move(key), record});
      }
    } else {
      in.at += static_cast<size_t>(entries) * (keyLength + 4);
    }
    data->tags.push_back(std::move(tag));
  }
  if (!in.ok) {
    data->tags.clear();
    return report(data->code, e4info, data->indexName, "Index Truncated");
  }
  // An index left behind while the table changed without it is rebuilt from the table.
  if (stale) return rebuildIndex(data);
  return 0;
}

int tagTop(DATA4* data) {
  TAG4* tag = data->selected;
  if (tag->entries.empty()) {
    positionEof(data);
    return r4eof;
  }
  return loadEntry(data, tag, tag->entries.begin());
}

// For a unique tag the last entry may be a duplicate: if the last key belongs to records 3 and 9,
// this loads record 3, the one a forward walk would show.
int tagBottom(DATA4* data) {
  TAG4* tag = data->selected;
  if (tag->entries.empty()) {
    positionEof(data);
    return r4eof;
  }
  return loadEntry(data, tag, groupStart(tag, std::prev(tag->entries.end())));
}

// Moves by count entries of the selected tag, or by count distinct keys when it is unique. Running
// off the end goes to end of file; running off the front loads the first entry and sets atBof.
int tagSkip(DATA4* data, long count) {
  TAG4* tag = data->selected;
  if (tag->entries.empty()) {
    positionEof(data);
    return r4eof;
  }
  EntryIterator it;
  long steps = count;
  if (data->atEof) {
    if (count >= 0) return r4eof;
    // From end of file the walk back starts behind the last entry, so a skip of -1 lands on the
    // last one.
    it = tag->entries.end();
  } else {
    bool exact = false;
    it = currentEntry(data, tag, exact);
    // A position that has left the tag (its record changed or filtered out): the entry after
    // it is one step on.
    if (!exact && count > 0) {
      if (it == tag->entries.end()) {
        positionEof(data);
        return r4eof;
      }
      // The entry found already lies past the lost position, so a skip of 1 leaves no steps to
      // take and loads it as it is.
      --steps;
    } else if (it == tag->entries.end() && count >= 0) {
      positionEof(data);
      return r4eof;
    }
  }
  for (long i = 0; i < steps; ++i) {
    // A copy, because the iterator moves on before the key is compared with those that follow.
    const std::string key = it->key;
    ++it;
    if (tag->unique)
      while (it != tag->entries.end() && it->key == key) ++it;
    if (it == tag->entries.end()) {
      positionEof(data);
      return r4eof;
    }
  }
  // Counts against count, not steps, since steps differs only on a forward skip. A lost position
  // needs no correction here: the entry before the one found is already one step back.
  for (long i = 0; i > count; --i) {
    if (it == tag->entries.begin()) {
      int rc = loadEntry(data, tag, it);
      if (rc < 0) return rc;
      data->atBof = true;
      return r4bof;
    }
    it = groupStart(tag, std::prev(it));
  }
  return loadEntry(data, tag, it);
}

}  // namespace engine4

// The tag returned stays owned by the table, and the pointer lasts only as long as the table keeps
// its tags.
TAG4* d4tag(DATA4* data, const char* name) {
  if (data == nullptr || name == nullptr) return nullptr;
  std::string wanted = trimmed(name);
  for (auto& tag : data->tags)
    if (::strcasecmp(tag->name.c_str(), wanted.c_str()) == 0) return tag.get();
  return nullptr;
}

// Falls back to the first tag without selecting it, so d4seek works with no tag selected while the
// selection stays empty.
TAG4* d4tagDefault(DATA4* data) {
  if (data == nullptr) return nullptr;
  if (data->selected != nullptr) return data->selected;
  return data->tags.empty() ? nullptr : data->tags.front().get();
}

void d4tagSelect(DATA4* data, TAG4* tag) {
  if (data == nullptr) return;
  // A null tag, or one that belongs to another table, clears the selection.
  data->selected = tag != nullptr && tag->data == data ? tag : nullptr;
}

TAG4* d4tagSelected(DATA4* data) { return data != nullptr ? data->selected : nullptr; }

// Answers 0 when an entry starts with the key, 2 when it stops at the next entry in tag order,
// r4eof when there is none, and a negative value for a null argument or a table without tags.
int d4seek(DATA4* data, const char* key) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  TAG4* tag = d4tagDefault(data);
  if (tag == nullptr || key == nullptr) return -1;
  // The current record is written first, so that the search runs over an index that knows its
  // changes.
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  // A shorter key finds the first entry that starts with it.
  std::string wanted(key, std::min<size_t>(std::strlen(key), tag->keyLength));
  std::string bound = wanted;
  // Pads the key to sort ahead of every entry that starts with it. With a key length of 5, "SM"
  // gets zero bytes and comes before SMITH in ascending order; in descending order larger keys
  // come first, so it takes 0xFF bytes instead. Record 0 then puts it ahead of equal keys.
  bound.resize(tag->keyLength, tag->descending ? '\xFF' : '\0');
  auto it = tag->entries.lower_bound(IndexEntry{bound, 0});
  if (it == tag->entries.end()) {
    positionEof(data);
    return r4eof;
  }
  rc = loadEntry(data, tag, it);
  if (rc < 0) return rc;
  // Only the given characters count: seeking "SM" and landing on SNOW gives 2. An empty key
  // matches whatever entry it lands on.
  return it->key.compare(0, wanted.size(), wanted) == 0 ? 0 : 2;
}

static int reindexTable(DATA4* data) {
  if (data == nullptr) return -1;
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  return rebuildIndex(data);
}

// Tag description lists.

struct Tag4info::Impl {
  // A deque, because adding at its end leaves the earlier strings where they are, and the list
  // keeps pointers into them. A growing vector would move them and leave those pointers dangling.
  std::deque<std::string> texts;
  // Holds the closing null entry from the start, so tags() is a valid empty list before the first
  // add.
  std::vector<TAG4INFO> list{TAG4INFO{nullptr, nullptr, nullptr, 0, 0}};
};

Tag4info::Tag4info(CODE4&) : impl(new Impl) {}
Tag4info::~Tag4info() { delete impl; }

int Tag4info::add(const char* name, const char* expression, const char* filter, short unique,
                  unsigned short descending) {
  if (name == nullptr || expression == nullptr) return -1;
  impl->texts.emplace_back(name);
  const char* n = impl->texts.back().c_str();
  impl->texts.emplace_back(expression);
  const char* e = impl->texts.back().c_str();
  const char* f = nullptr;
  if (filter != nullptr) {
    impl->texts.emplace_back(filter);
    f = impl->texts.back().c_str();
  }
  // The new tag takes the place of the closing entry, and a fresh one is put behind it.
  impl->list.back() = TAG4INFO{n, e, f, unique, descending};
  impl->list.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
  return 0;
}

// The pointer holds until the next add, which may move the list, or until this object is
// destroyed.
const TAG4INFO* Tag4info::tags() const { return impl->list.data(); }

// Building entries allocates for each record, so running out of memory is caught here and reported
// as an error code instead of reaching the caller as an exception. A null table returns before
// anything is allocated, so the handler can use data.
int d4reindex(DATA4* data) {
  try {
    return reindexTable(data);
  } catch (const std::bad_alloc&) {
    return report(data->code, e4memory, data->fileName);
  }
}
