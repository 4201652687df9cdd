/*
 * Exercises the engine's linked list containers on small hand-built lists. Items sit between a
 * head and a tail sentinel, and a hint remembers a position from which sorted insertion and name
 * lookup start. Test items record in their hooks what the container looks like at that moment, and
 * their destructors raise a global counter, so the tests can tell unlinking from freeing. The
 * cases go from ordering and lookup through removal, renaming and walking to containers whose
 * items are recycled through a cache.
 */
#include "engine/EngineClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Raised by the destructors of both item classes below. Tests that run several cases or phases set
// it back to 0 themselves, since SetUp does so just once for each test.
int gDestroyed = 0;
std::vector<std::string> gRemovedLog;

// A named item that counts its hooks and its destructions.
class TNode : public TNamedItem {
 public:
  // The starting values of the Removed fields, true and -1, differ from what the tests expect, so
  // a hook that never ran cannot pass for one that did.
  int AddedCalls = 0;
  int RemovedCalls = 0;
  int NameChangedCalls = 0;
  TContainer* ContainerInAdded = nullptr;
  bool LinkedInAdded = false;
  bool LinkedInRemoved = true;
  int32_t CountInRemoved = -1;

  TNode() = default;
  explicit TNode(std::string name) : TNamedItem(std::move(name)) {}
  ~TNode() override { gDestroyed++; }

  // IndexOf gives 0 for an item that is not in the list, so this records whether the item was
  // already linked when the hook ran.
  void Added() override {
    AddedCalls++;
    ContainerInAdded = Container;
    LinkedInAdded = Container->IndexOf(this) != 0;
  }
  // Runs while Container is still set, which is why the hook can ask it for the position and the
  // count.
  void Removed() override {
    RemovedCalls++;
    LinkedInRemoved = Container->IndexOf(this) != 0;
    CountInRemoved = Container->Count;
    gRemovedLog.push_back(Name);
  }
  void NameChanged() override { NameChangedCalls++; }
};

// Has no name and can be default constructed, so CreateItemOf can make it for a cache while its
// destruction is still counted.
class TCountedItem : public TItem {
 public:
  ~TCountedItem() override { gDestroyed++; }
};

// Lists the names in list order. An item without a name shows up as "<plain>", so mixed lists can
// be compared as well.
std::vector<std::string> Names(const TContainer& container) {
  std::vector<std::string> names;
  for (TItem* item = container.GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* named = dynamic_cast<TNamedItem*>(item);
    names.push_back(named != nullptr ? named->Name : "<plain>");
  }
  return names;
}

// The returned pointer is borrowed when the container owns its items. With a container that
// doesn't, the caller has to delete the node.
TNode* AddNode(TContainer& container, const std::string& name, bool keepSorted = true) {
  auto* node = new TNode(name);
  container.Add(node, keepSorted);
  return node;
}

class EngineClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDestroyed = 0;
    gRemovedLog.clear();
  }
};

TEST_F(EngineClassesTest, NewContainerIsEmptyWithHintAtHead) {
  TContainer container(true, true);
  EXPECT_EQ(container.Count, 0);
  EXPECT_EQ(container.Head->Next, container.Tail);
  EXPECT_EQ(container.Tail->Prev, container.Head);
  EXPECT_EQ(container.Head->Prev, nullptr);
  EXPECT_EQ(container.Tail->Next, nullptr);
  EXPECT_EQ(container.Hint, container.Head);
  EXPECT_EQ(container.GetFirst(), nullptr);
  EXPECT_EQ(container.GetLast(), nullptr);
  EXPECT_EQ(container.Cache, nullptr);
  EXPECT_EQ(container.Find("A"), nullptr);
  // An empty container does not count as all named.
  EXPECT_FALSE(container.IsAllNamed());
}

// The second B goes behind the first, giving A, B, B, and the hint ends on the item inserted last.
TEST_F(EngineClassesTest, EqualNamesStayInInsertionOrder) {
  TContainer container(true, true);
  TNode* first = AddNode(container, "B");
  TNode* a = AddNode(container, "A");
  TNode* second = AddNode(container, "B");
  EXPECT_EQ(container.GetItem(1), a);
  EXPECT_EQ(container.GetItem(2), first);
  EXPECT_EQ(container.GetItem(3), second);
  EXPECT_EQ(container.Hint, second);
  EXPECT_EQ(container.Count, 3);
}

TEST_F(EngineClassesTest, SortedInsertionFromAnyHint) {
  struct Case {
    std::vector<std::string> added;
    std::vector<std::string> expected;
  };
  // The orders of adding put the new item now before, now after the one inserted last. In the last
  // case "\xC3\xA9" must end up behind "b", which holds only if bytes are compared as unsigned: as
  // a signed char 0xC3 is negative and would come before "A".
  const Case cases[] = {
      {{"C", "A", "B", "D", "A"}, {"A", "A", "B", "C", "D"}},
      {{"E", "D", "C", "B", "A"}, {"A", "B", "C", "D", "E"}},
      {{"A", "E", "B", "D", "C"}, {"A", "B", "C", "D", "E"}},
      // Byte order: upper case before lower case, a prefix before its extensions, bytes above
      // 0x7F last.
      {{"b", "B", "\xC3\xA9", "a", "Ab", "Abc", "A"},
       {"A", "Ab", "Abc", "B", "a", "b", "\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    TContainer container(true, true);
    for (const std::string& name : c.added) AddNode(container, name);
    EXPECT_EQ(Names(container), c.expected);
    EXPECT_EQ(container.Count, static_cast<int32_t>(c.expected.size()));
  }
}

TEST_F(EngineClassesTest, AppendsWhenNotKeptSorted) {
  TContainer sorted(true, true);
  AddNode(sorted, "B");
  TItem* hint = sorted.Hint;
  AddNode(sorted, "A", false);
  EXPECT_EQ(Names(sorted), (std::vector<std::string>{"B", "A"}));
  // An append that skips sorting leaves the hint where it was, here on B.
  EXPECT_EQ(sorted.Hint, hint);

  // In an unsorted container the request to keep the order has no effect: A still lands behind B,
  // and the hint never leaves the head.
  TContainer unsorted(false, true);
  AddNode(unsorted, "B");
  AddNode(unsorted, "A");
  EXPECT_EQ(Names(unsorted), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(unsorted.Hint, unsorted.Head);
}

TEST_F(EngineClassesTest, PlainItemGoesToTheFront) {
  // Once with a named item as the hint, once with the head as the hint.
  TContainer container(true, true);
  // After these two additions the hint is A, a named item.
  AddNode(container, "B");
  AddNode(container, "A");
  container.Add(new TItem(), true);
  EXPECT_EQ(Names(container), (std::vector<std::string>{"<plain>", "A", "B"}));
  EXPECT_FALSE(container.IsAllNamed());

  TContainer fresh(true, true);
  // Appended without sorting so that the hint is still the head when the plain item arrives.
  AddNode(fresh, "A", false);
  fresh.Add(new TItem(), true);
  EXPECT_EQ(Names(fresh), (std::vector<std::string>{"<plain>", "A"}));
}

TEST_F(EngineClassesTest, NamedPrecedesByByteOrder) {
  struct Case {
    const char* self;
    const char* other;
    bool precedes;
  };
  // Equal names precede each other, and the empty name precedes "a". A prefix precedes its
  // extension but not the reverse.
  const Case cases[] = {
      {"a", "b", true},    {"b", "a", false},    {"a", "a", true},        {"B", "a", true},
      {"ab", "abc", true}, {"abc", "ab", false}, {"z", "\xC3\xA9", true}, {"", "a", true},
  };
  for (const Case& c : cases) {
    TNamedItem self(c.self);
    TNamedItem other(c.other);
    EXPECT_EQ(self.Precedes(&other), c.precedes) << c.self << " / " << c.other;
  }
  TNamedItem named("A");
  TItem plain;
  // Without two names there is nothing to compare, so the answer is false both ways round.
  EXPECT_FALSE(named.Precedes(&plain));
  EXPECT_FALSE(plain.Precedes(&named));
}

TEST_F(EngineClassesTest, SentinelsPrecedeAsHeadAndTail) {
  TContainer container(true, true);
  TNode* node = AddNode(container, "A");
  EXPECT_TRUE(container.Head->Precedes(node));
  EXPECT_FALSE(container.Tail->Precedes(node));
}

TEST_F(EngineClassesTest, HooksSeeTheContainer) {
  // The container must not own its items here, because the node lives on the stack and is removed
  // below with free set to true.
  TContainer container(false, false);
  TNode node("A");
  container.Add(&node, true);
  EXPECT_EQ(node.AddedCalls, 1);
  EXPECT_EQ(node.ContainerInAdded, &container);
  // Added runs after Container is set but before the item is linked.
  EXPECT_FALSE(node.LinkedInAdded);
  EXPECT_EQ(node.Container, &container);

  container.Remove(&node, true);
  EXPECT_EQ(node.RemovedCalls, 1);
  // Removed runs after the item is unlinked but before the count drops: the hook sees position 0
  // and a count of 1, and only afterwards is the count 0 and Container null.
  EXPECT_FALSE(node.LinkedInRemoved);
  EXPECT_EQ(node.CountInRemoved, 1);
  EXPECT_EQ(node.Container, nullptr);
  EXPECT_EQ(container.Count, 0);
  EXPECT_EQ(gDestroyed, 0);
}

TEST_F(EngineClassesTest, RemovingTheHintMovesItToItsPredecessor) {
  TContainer container(true, false);
  TNode a("A"), b("B"), c("C");
  container.Add(&a, true);
  container.Add(&b, true);
  container.Add(&c, true);
  ASSERT_EQ(container.Hint, &c);
  container.Remove(&c, false);
  EXPECT_EQ(container.Hint, &b);
  // A is not the hint, so removing it leaves the hint on B. With A gone, B's predecessor is the
  // head, where the hint goes next.
  container.Remove(&a, false);
  EXPECT_EQ(container.Hint, &b);
  container.Remove(&b, false);
  EXPECT_EQ(container.Hint, container.Head);
  EXPECT_EQ(container.Count, 0);
}

TEST_F(EngineClassesTest, RemoveFreesOnlyOwnedItemsWithFree) {
  struct Case {
    bool ownsItems;
    bool free;
    int destroyed;
  };
  // An item is destroyed only if the container owns its items and the caller also asks for the
  // free.
  const Case cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    gDestroyed = 0;
    TContainer container(false, c.ownsItems);
    auto* node = AddNode(container, "A");
    container.Remove(node, c.free);
    EXPECT_EQ(gDestroyed, c.destroyed) << c.ownsItems << c.free;
    // A count of 0 means the node outlived its removal and belongs to the test again. The delete
    // raises the counter, which the next case resets.
    if (gDestroyed == 0) delete node;
  }
}

TEST_F(EngineClassesTest, FindFromEveryHint) {
  struct Case {
    bool sorted;
    const char* hint;  // nullptr: the head
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {true, nullptr, "E", true},  // from the head
      {true, "A", "E", true},      // hint before the target
      {true, "E", "E", true},      // hint equal
      {true, "G", "C", true},      // hint after the target
      {true, "G", "A", true},     {true, "A", "G", true},  {true, nullptr, "D", false},
      {true, "A", "D", false},    {true, "G", "D", false}, {true, "C", "B", false},
      {false, "G", "E", true},  // an unsorted list is searched both ways
      {false, "G", "C", true},    {false, "A", "E", true}, {false, nullptr, "C", true},
      {false, "A", "D", false},
  };
  for (const Case& c : cases) {
    TContainer container(c.sorted, true);
    // Unsorted: E A G C; sorted: A C E G.
    for (const char* name : {"E", "A", "G", "C"}) AddNode(container, name);
    // The hint is placed by hand, because adding the nodes leaves it in a different place for
    // sorted and unsorted lists.
    container.Hint = c.hint != nullptr ? container.Find(c.hint) : container.Head;
    TItem* hint = container.Hint;
    TNamedItem* found = container.Find(c.name);
    std::string where = std::string(c.sorted ? "sorted " : "unsorted ") +
                        (c.hint != nullptr ? c.hint : "head") + " -> " + c.name;
    if (c.found) {
      ASSERT_NE(found, nullptr) << where;
      EXPECT_EQ(found->Name, c.name) << where;
      // A hit moves the hint to the item found, while a miss must leave it exactly where it was.
      EXPECT_EQ(container.Hint, found) << where;
    } else {
      EXPECT_EQ(found, nullptr) << where;
      EXPECT_EQ(container.Hint, hint) << where;
    }
  }
}

TEST_F(EngineClassesTest, FindAfterClearStartsFromTheFirstItem) {
  TContainer container(false, true);
  AddNode(container, "A");
  AddNode(container, "B");
  // Moves the hint onto B, which Clear is about to destroy. Unless Clear put the hint back on the
  // head, the next Find would start from a freed item.
  ASSERT_NE(container.Find("B"), nullptr);
  container.Clear();
  EXPECT_EQ(container.Hint, container.Head);
  EXPECT_EQ(container.Count, 0);
  EXPECT_EQ(container.Find("B"), nullptr);
  TNode* b = AddNode(container, "B");
  EXPECT_EQ(container.Find("B"), b);
}

TEST_F(EngineClassesTest, ClearRemovesLastToFirst) {
  TContainer container(true, true);
  for (const char* name : {"C", "A", "B"}) AddNode(container, name);
  container.Clear();
  // The log holds the names in the order of the Removed calls. The list was A, B, C, so clearing
  // works from its end.
  EXPECT_EQ(gRemovedLog, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(gDestroyed, 3);
  EXPECT_EQ(container.Head->Next, container.Tail);
}

TEST_F(EngineClassesTest, PositionsCountFromOne) {
  TContainer container(false, true);
  TNode* a = AddNode(container, "A");
  TNode* b = AddNode(container, "B");
  TNode* c = AddNode(container, "C");
  TContainer other(false, true);
  TNode* foreign = AddNode(other, "A");
  // Belongs to no container, while the node above belongs to another one. Both share the name "A"
  // with an item of this container, so IndexOf has to go by identity, not by name.
  TNode loose("A");

  EXPECT_EQ(container.GetItem(0), nullptr);
  EXPECT_EQ(container.GetItem(-1), nullptr);
  EXPECT_EQ(container.GetItem(4), nullptr);
  EXPECT_EQ(container.GetItem(1), a);
  EXPECT_EQ(container.GetItem(3), c);
  EXPECT_EQ(container.IndexOf(b), 2);
  EXPECT_EQ(container.IndexOf(foreign), 0);
  EXPECT_EQ(container.IndexOf(&loose), 0);
  // The sentinels are not items: IndexOf gives 0 for the head, and GetPrev and GetNext below give
  // null at the ends instead of a sentinel.
  EXPECT_EQ(container.IndexOf(container.Head), 0);

  EXPECT_EQ(container.GetFirst(), a);
  EXPECT_EQ(container.GetLast(), c);
  EXPECT_EQ(a->GetPrev(), nullptr);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(c->GetPrev(), b);
  EXPECT_EQ(c->GetNext(), nullptr);
  EXPECT_TRUE(c->IsLast());
  EXPECT_FALSE(b->IsLast());
  EXPECT_TRUE(container.IsAllNamed());
}

TEST_F(EngineClassesTest, DeleteWhileWalking) {
  TContainer container(false, true);
  for (const char* name : {"1", "2", "3", "4", "5"}) AddNode(container, name);
  for (TItem* item = container.GetFirst(); item != nullptr;) {
    const std::string name = static_cast<TNode*>(item)->Name;
    // The deleting call hands back the neighbour, so the loop never reads a destroyed item. Items
    // 2 and 3 test two deletions in a row, and 5 tests one at the end, where null stops the loop.
    item = name == "2" || name == "3" || name == "5" ? item->DeleteAndGetNext() : item->GetNext();
  }
  EXPECT_EQ(Names(container), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(gDestroyed, 3);

  TItem* item = container.GetLast();
  while (item != nullptr) item = item->DeleteAndGetPrev();
  EXPECT_EQ(container.Count, 0);
  EXPECT_EQ(gDestroyed, 5);
}

TEST_F(EngineClassesTest, SetNameWithTheSameNameDoesNothing) {
  TContainer container(true, true);
  AddNode(container, "A");
  TNode* b = AddNode(container, "B");
  AddNode(container, "B");
  // Treated as a rename, this would move the node behind the other B, from position 2 to 3.
  b->SetName("B");
  EXPECT_EQ(b->NameChangedCalls, 0);
  EXPECT_EQ(container.GetItem(2), b);
}

TEST_F(EngineClassesTest, RenameMovesAfterEqualNames) {
  struct Case {
    int index;  // 1-based, among A B C
    const char* name;
    std::vector<std::string> expected;
    int newIndex;
  };
  const Case cases[] = {
      {1, "B", {"B", "B", "C"}, 2},  // forward, after the B that was there
      {3, "B", {"A", "B", "B"}, 3},  // backward, still after it
      {3, "0", {"0", "A", "B"}, 1}, {1, "Z", {"B", "C", "Z"}, 3}, {2, "BB", {"A", "BB", "C"}, 2},
  };
  for (const Case& c : cases) {
    TContainer container(true, true);
    for (const char* name : {"A", "B", "C"}) AddNode(container, name);
    auto* node = static_cast<TNode*>(container.GetItem(c.index));
    node->SetName(c.name);
    EXPECT_EQ(Names(container), c.expected) << c.name;
    // Two nodes may now have the same name, so only the position shows which one moved. In the
    // first case the renamed A must be the second B.
    EXPECT_EQ(container.IndexOf(node), c.newIndex) << c.name;
    EXPECT_EQ(node->NameChangedCalls, 1);
  }

  TContainer unsorted(false, true);
  for (const char* name : {"A", "B", "C"}) AddNode(unsorted, name);
  auto* a = static_cast<TNode*>(unsorted.GetFirst());
  a->SetName("Z");
  // An unsorted container leaves the renamed item in place but still runs its hook.
  EXPECT_EQ(Names(unsorted), (std::vector<std::string>{"Z", "B", "C"}));
  EXPECT_EQ(a->NameChangedCalls, 1);
}

TEST_F(EngineClassesTest, RepositionReportsAMove) {
  struct Case {
    int index;
    const char* name;
    bool moved;
    std::vector<std::string> expected;
  };
  // Reposition reports a move only if the order is broken. B renamed to "A" already stands behind
  // the equal A and stays, but renamed to "C" it has to pass the C that was there.
  const Case cases[] = {
      {2, "B", false, {"A", "B", "C", "D"}},  {2, "C", true, {"A", "C", "C", "D"}},
      {2, "A", false, {"A", "A", "C", "D"}},  {2, "0", true, {"0", "A", "C", "D"}},
      {1, "E", true, {"B", "C", "D", "E"}},   {4, "Ca", false, {"A", "B", "C", "Ca"}},
      {4, "Bb", true, {"A", "B", "Bb", "C"}},
  };
  for (const Case& c : cases) {
    TContainer container(true, true);
    for (const char* name : {"A", "B", "C", "D"}) AddNode(container, name);
    TItem* hint = container.Hint;
    auto* node = static_cast<TNode*>(container.GetItem(c.index));
    // Set directly and not through SetName, so the item is out of order until Reposition is
    // called.
    node->Name = c.name;
    EXPECT_EQ(node->Reposition(), c.moved) << c.name;
    EXPECT_EQ(Names(container), c.expected) << c.name;
    // The hint is D, the node added last. It stays on that node even in the cases where D itself
    // is renamed and moved.
    EXPECT_EQ(container.Hint, hint);
  }
}

TEST_F(EngineClassesTest, CacheGrowsByAQuarterAtLeastFour) {
  struct Case {
    int32_t initial;
    int32_t afterGrowth;
  };
  // A quarter of 16 is 4, giving 20, and a quarter of 20 is 5, giving 25. For 2 and 0 the quarter
  // is below the minimum, so 4 are added, giving 6 and 4.
  const Case cases[] = {{16, 20}, {2, 6}, {1536, 1920}, {0, 4}, {20, 25}};
  for (const Case& c : cases) {
    TContainer container(false, CreateItemOf<TItem>, c.initial);
    ASSERT_NE(container.Cache, nullptr);
    EXPECT_TRUE(container.OwnsCache);
    EXPECT_FALSE(container.OwnsItems);
    // Uses up every item made in advance, so that the next AddNew has to make the cache grow.
    for (int32_t i = 0; i < c.initial; i++) ASSERT_NE(container.AddNew(false), nullptr);
    EXPECT_EQ(container.Cache->Count, c.initial);
    EXPECT_EQ(container.Cache->FreeList, nullptr);
    container.AddNew(false);
    EXPECT_EQ(container.Cache->Count, c.afterGrowth) << c.initial;
    // The cache counts all the items it has made, free ones included, while the container counts
    // only those in its list.
    EXPECT_EQ(container.Count, c.initial + 1);
  }
}

TEST_F(EngineClassesTest, CachedRemoveNeverFrees) {
  {
    TContainer container(false, CreateItemOf<TCountedItem>, 2);
    TItem* item = container.AddNew(false);
    // Even with free set to true the item goes back to the cache's free list and is not destroyed.
    container.Remove(item, true);
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(container.Cache->FreeList, item);
    EXPECT_EQ(item->Container, nullptr);
    EXPECT_EQ(container.AddNew(false), item);  // recycled, not made again
    // Delete takes the same way back to the cache, so nothing is destroyed here either.
    item->Delete();
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(container.Cache->Count, 2);
  }
  EXPECT_EQ(gDestroyed, 2);  // the owned cache frees them all with the container

  gDestroyed = 0;
  // Declared outside the block so that it outlives both containers, which borrow it and return
  // their items to it.
  auto cache = std::make_unique<TCache>(CreateItemOf<TCountedItem>, 4);
  {
    TContainer first(true, cache.get());
    TContainer second(false, cache.get());
    EXPECT_FALSE(first.OwnsCache);
    TItem* a = first.AddNew(true);
    TItem* b = second.AddNew(false);
    first.Remove(a, true);
    second.Remove(b, true);
    EXPECT_EQ(cache->FreeList, b);
    // The free list is a stack chained through the items' own Next pointers: b came back last and
    // is on top, with a beneath it.
    EXPECT_EQ(b->Next, a);
    // Leaves one item in use when the containers go, and it must survive them too.
    second.AddNew(false);
  }
  EXPECT_EQ(gDestroyed, 0);  // a shared cache stays with its owner
  cache.reset();
  EXPECT_EQ(gDestroyed, 4);
}

TEST_F(EngineClassesTest, ContainerWithoutOwnershipLeavesItsItems) {
  // Declared before the container so that it can be examined once the container is gone.
  TNode a("A");
  {
    TContainer container(false, false);
    container.Add(&a, true);
  }
  EXPECT_EQ(gDestroyed, 0);
  // The container's destructor still detaches the items it does not own and runs their Removed
  // hook, so no item keeps a pointer to a dead container.
  EXPECT_EQ(a.Container, nullptr);
  EXPECT_EQ(a.RemovedCalls, 1);
}

}  // namespace
