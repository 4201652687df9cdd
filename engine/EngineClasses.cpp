#include "engine/EngineClasses.h"

#include <algorithm>

namespace {

void LinkBefore(TItem* item, TItem* next) {
  item->Prev = next->Prev;
  item->Next = next;
  next->Prev->Next = item;
  next->Prev = item;
}

void LinkAfter(TItem* item, TItem* prev) {
  LinkBefore(item, prev->Next);
}

// Leaves the item's own Prev and Next as they were: a recycled item keeps them stale.
void Unlink(TItem* item) {
  item->Prev->Next = item->Next;
  item->Next->Prev = item->Prev;
}

// Forward from start while nodes precede the item, then link it before the first that does not.
// The tail ends the walk since it precedes nothing.
void InsertForward(TItem* item, TItem* start) {
  TItem* node = start;
  while (node->Precedes(item)) node = node->Next;
  LinkBefore(item, node);
}

// Backward from start while nodes do not precede the item, then link it after the first that
// does. The head ends the walk since it precedes everything.
void InsertBackward(TItem* item, TItem* start) {
  TItem* node = start;
  while (!node->Precedes(item)) node = node->Prev;
  LinkAfter(item, node);
}

const TNamedItem* AsNamed(const TItem* item) {
  return dynamic_cast<const TNamedItem*>(item);
}

}  // namespace

// TItem

bool TItem::Precedes(const TItem* /*item*/) const {
  return Container != nullptr && this == Container->Head;
}

TItem* TItem::GetNext() const {
  if (Container == nullptr || Next == Container->Tail) return nullptr;
  return Next;
}

TItem* TItem::GetPrev() const {
  if (Container == nullptr || Prev == Container->Head) return nullptr;
  return Prev;
}

bool TItem::IsLast() const {
  return Container != nullptr && Next == Container->Tail;
}

void TItem::Delete() {
  if (Container != nullptr) Container->Remove(this, true);
}

TItem* TItem::DeleteAndGetNext() {
  TItem* next = GetNext();
  Delete();
  return next;
}

TItem* TItem::DeleteAndGetPrev() {
  TItem* prev = GetPrev();
  Delete();
  return prev;
}

bool TItem::Reposition() {
  if (Container == nullptr) return false;
  if (Next->Precedes(this)) {
    TItem* start = Next->Next;
    Unlink(this);
    InsertForward(this, start);
    return true;
  }
  if (!Prev->Precedes(this)) {
    TItem* start = Prev->Prev;
    Unlink(this);
    InsertBackward(this, start);
    return true;
  }
  return false;
}

// TNamedItem

bool TNamedItem::Precedes(const TItem* item) const {
  // std::string compares as unsigned bytes, which is the order names are kept in.
  const TNamedItem* named = AsNamed(item);
  return named != nullptr && Name <= named->Name;
}

void TNamedItem::SetName(const std::string& name) {
  if (name == Name) return;
  Name = name;
  if (Container != nullptr && Container->Sorted) Reposition();
  NameChanged();
}

// TContainer

TContainer::TContainer(bool sorted, bool ownsItems)
    : Sorted(sorted), OwnsItems(ownsItems), Head(new TItem()), Tail(new TItem()) {
  Head->Container = this;
  Tail->Container = this;
  Head->Next = Tail;
  Tail->Prev = Head;
  Hint = Head;
}

TContainer::TContainer(bool sorted, TItemClass itemClass, int32_t initialCount)
    : TContainer(sorted, false) {
  Cache = new TCache(itemClass, initialCount);
  OwnsCache = true;
}

TContainer::TContainer(bool sorted, TCache* cache) : TContainer(sorted, false) {
  Cache = cache;
}

TContainer::~TContainer() {
  Clear();
  delete Head;
  delete Tail;
  if (OwnsCache) delete Cache;
}

void TContainer::Add(TItem* item, bool keepSorted) {
  Count++;
  item->Container = this;
  item->Added();
  if (!Sorted || !keepSorted) {
    LinkBefore(item, Tail);
    return;
  }
  if (Hint->Precedes(item)) {
    InsertForward(item, Hint->Next);
  } else {
    InsertBackward(item, Hint->Prev);
  }
  Hint = item;
}

TItem* TContainer::AddNew(bool keepSorted) {
  if (Cache == nullptr) return nullptr;
  TItem* item = Cache->Get();
  Add(item, keepSorted);
  return item;
}

void TContainer::Remove(TItem* item, bool free) {
  if (Hint == item) Hint = item->Prev;
  Unlink(item);
  item->Removed();
  item->Container = nullptr;
  Count--;
  if (Cache != nullptr) {
    // Cached items are recycled whatever the caller asked for; the cache frees them at the end.
    Cache->Put(item);
  } else if (OwnsItems && free) {
    delete item;
  }
}

void TContainer::Clear() {
  while (Tail->Prev != Head) Remove(Tail->Prev, true);
  Hint = Head;
}

TItem* TContainer::GetFirst() const {
  return Head->Next == Tail ? nullptr : Head->Next;
}

TItem* TContainer::GetLast() const {
  return Tail->Prev == Head ? nullptr : Tail->Prev;
}

TItem* TContainer::GetItem(int32_t index) const {
  if (index < 1 || index > Count) return nullptr;
  TItem* node = Head->Next;
  for (int32_t i = 1; i < index; i++) node = node->Next;
  return node;
}

int32_t TContainer::IndexOf(const TItem* item) const {
  int32_t index = 1;
  for (TItem* node = Head->Next; node != Tail; node = node->Next, index++) {
    if (node == item) return index;
  }
  return 0;
}

TNamedItem* TContainer::Find(const std::string& name) {
  // Only named items are looked at; a plain item never matches and never serves as a hint.
  auto scanForward = [&](TItem* from) -> TNamedItem* {
    for (TItem* node = from; node != Tail; node = node->Next) {
      auto* named = dynamic_cast<TNamedItem*>(node);
      if (named != nullptr && named->Name == name) return named;
    }
    return nullptr;
  };
  auto scanBackward = [&](TItem* from) -> TNamedItem* {
    for (TItem* node = from; node != Head; node = node->Prev) {
      auto* named = dynamic_cast<TNamedItem*>(node);
      if (named != nullptr && named->Name == name) return named;
    }
    return nullptr;
  };

  TNamedItem* found = nullptr;
  auto* hint = dynamic_cast<TNamedItem*>(Hint);
  if (hint == nullptr) {
    found = scanForward(Head->Next);
  } else if (hint->Name == name) {
    return hint;
  } else {
    if (!Sorted || name > hint->Name) found = scanForward(hint->Next);
    if (found == nullptr && (!Sorted || name < hint->Name)) found = scanBackward(hint->Prev);
  }
  if (found != nullptr) Hint = found;
  return found;
}

bool TContainer::IsAllNamed() const {
  if (Count == 0) return false;
  for (TItem* node = Head->Next; node != Tail; node = node->Next) {
    if (AsNamed(node) == nullptr) return false;
  }
  return true;
}

// TCache

TCache::TCache(TItemClass itemClass, int32_t initialCount) : ItemClass(itemClass) {
  for (int32_t i = 0; i < initialCount; i++) Put(ItemClass());
  Count = initialCount;
}

TCache::~TCache() {
  while (FreeList != nullptr) {
    TItem* item = FreeList;
    FreeList = item->Next;
    delete item;
  }
}

TItem* TCache::Get() {
  if (FreeList == nullptr) {
    const int32_t growth = std::max(Count / 4, 4);
    for (int32_t i = 0; i < growth; i++) {
      Put(ItemClass());
      Count++;
    }
  }
  TItem* item = FreeList;
  FreeList = item->Next;
  return item;
}

void TCache::Put(TItem* item) {
  item->Next = FreeList;
  FreeList = item;
}
