#pragma once
// The list base classes every list of the engine and the game is built on: a node of a doubly
// linked list, a named node, the list with its two sentinels and search hint, and a free list of
// reusable nodes.

#include <cstdint>
#include <string>
#include <utility>

class TContainer;
class TCache;
class TItem;

// A class reference for items: makes one new item of a TItem class.
using TItemClass = TItem* (*)();
template <class T>
TItem* CreateItemOf() {
  return new T();
}

class TItem {
 public:
  TContainer* Container = nullptr;
  TItem* Prev = nullptr;
  TItem* Next = nullptr;

  TItem() = default;
  TItem(const TItem&) = delete;
  TItem& operator=(const TItem&) = delete;
  virtual ~TItem() = default;

  // Called by TContainer::Add after Container is set, before the item is linked or compared.
  virtual void Added() {}
  // Called by TContainer::Remove after the item is unlinked, before Container is cleared.
  virtual void Removed() {}
  // True when this item belongs before item or ties with it. A plain item precedes nothing,
  // except the head sentinel of a container, which precedes everything.
  virtual bool Precedes(const TItem* item) const;

  TItem* GetNext() const;  // nullptr at the end of the list
  TItem* GetPrev() const;  // nullptr at the start of the list
  bool IsLast() const;
  // Removes the item from its container with Free set.
  void Delete();
  TItem* DeleteAndGetNext();
  TItem* DeleteAndGetPrev();
  // Moves the item to its sorted place after its key changed; true when it moved.
  bool Reposition();
};

class TNamedItem : public TItem {
 public:
  std::string Name;

  TNamedItem() = default;
  explicit TNamedItem(std::string name) : Name(std::move(name)) {}

  // Byte order of names, ties counting as preceding; a plain TItem is never preceded.
  bool Precedes(const TItem* item) const override;
  // Called after a rename.
  virtual void NameChanged() {}

  // Renames and repositions in a sorted container; an equal name changes nothing.
  void SetName(const std::string& name);
};

class TContainer {
 public:
  bool Sorted = false;
  bool OwnsItems = false;
  bool OwnsCache = false;
  int32_t Count = 0;
  TItem* Head = nullptr;
  TItem* Tail = nullptr;
  TItem* Hint = nullptr;
  TCache* Cache = nullptr;

  TContainer(bool sorted, bool ownsItems);
  // A container with a cache of its own, which it owns (not its items).
  TContainer(bool sorted, TItemClass itemClass, int32_t initialCount);
  // A container that shares a cache owned by someone else.
  TContainer(bool sorted, TCache* cache);
  TContainer(const TContainer&) = delete;
  TContainer& operator=(const TContainer&) = delete;
  ~TContainer();

  void Add(TItem* item, bool keepSorted);
  // Takes an item from the cache and adds it.
  TItem* AddNew(bool keepSorted);
  // Unlinks the item; it goes back to the cache when there is one, else is destroyed when the
  // container owns its items and free is set.
  void Remove(TItem* item, bool free);
  // Removes every item with free set, last to first.
  void Clear();

  TItem* GetFirst() const;
  TItem* GetLast() const;
  // 1-based; nullptr outside 1..Count.
  TItem* GetItem(int32_t index) const;
  // 1-based; 0 when the item is not in this container.
  int32_t IndexOf(const TItem* item) const;
  // Exact byte-equal name, searched from the hint; the match becomes the hint.
  TNamedItem* Find(const std::string& name);
  bool IsAllNamed() const;
};

class TCache {
 public:
  TItemClass ItemClass = nullptr;
  int32_t Count = 0;          // every item this cache ever made
  TItem* FreeList = nullptr;  // free items, chained through Next

  TCache(TItemClass itemClass, int32_t initialCount);
  TCache(const TCache&) = delete;
  TCache& operator=(const TCache&) = delete;
  // Frees the free items only; items in use are their holders' business.
  ~TCache();

  // Takes a free item, first making max(Count / 4, 4) more when none is free.
  TItem* Get();
  // Pushes an item back on the free list.
  void Put(TItem* item);
};
