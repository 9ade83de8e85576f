// Look-ups by type come from an index the world keeps as components come and go: they must see
// exactly what a scan of the live objects would, in the same order.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/World.h"

using namespace ak;

namespace {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};
// Not a component itself: the index must hand back the interface's own address.
struct Marked {
    virtual ~Marked() = default;
    int mark = 7;
};
class MarkedThing : public Other, public Marked {};

template <typename T>
std::vector<Component*> asComponents(const std::vector<T*>& v) {
    std::vector<Component*> out;
    for (T* t : v) out.push_back(t);
    return out;
}

TEST(TypeLookup, FollowsAddsDestroysTemplatesAndSceneChangesInCreationOrder) {
    World w;
    // Looked up before anything exists: the index is made empty and must still learn of later adds.
    EXPECT_TRUE(w.findObjectsOfType<Base>().empty());

    SceneObject* a = w.createObject("a");
    Base* aBase = a->addComponent<Base>();
    SceneObject* b = w.createObject("b");
    Derived* bDerived = b->addComponent<Derived>();
    w.createObject("c")->addComponent<Other>();
    SceneObject* d = w.createObject("d");
    Derived* dDerived = d->addComponent<Derived>();
    d->setActive(false);

    EXPECT_EQ(asComponents(w.findObjectsOfType<Base>()), (std::vector<Component*>{aBase, bDerived}));
    EXPECT_EQ(asComponents(w.findObjectsOfType<Base>(true)),
              (std::vector<Component*>{aBase, bDerived, dDerived}));
    EXPECT_EQ(w.findObjectOfType<Derived>(), bDerived);

    // A component added later to an earlier object comes before the later object's.
    Derived* aDerived = a->addComponent<Derived>();
    EXPECT_EQ(asComponents(w.findObjectsOfType<Derived>()), (std::vector<Component*>{aDerived, bDerived}));
    EXPECT_EQ(w.findObjectOfType<Derived>(), aDerived);

    // Destroyed: gone at once from the answers, and freed at the end of the frame without a trace.
    w.destroy(b);
    w.destroy(aDerived);
    w.frame(1.0 / 60.0);
    EXPECT_EQ(asComponents(w.findObjectsOfType<Base>()), (std::vector<Component*>{aBase}));
    EXPECT_EQ(w.findObjectOfType<Derived>(), nullptr);

    // A template is never found; its copy is, in the copy's place.
    SceneObject* tpl = w.createTemplate("tpl");
    tpl->addComponent<MarkedThing>();
    EXPECT_TRUE(w.findObjectsOfType<Marked>().empty());
    SceneObject* copy = w.instantiate(*tpl);
    auto marked = w.findObjectsOfType<Marked>();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0], dynamic_cast<Marked*>(copy->getComponent<MarkedThing>()));
    EXPECT_EQ(marked[0]->mark, 7);

    // A new scene: its objects are found first, then what was kept across the load.
    w.registerScene("Next", [](World& world) {
        world.createObject("n1")->addComponent<Base>();
        world.createObject("n2")->addComponent<Derived>();
    });
    w.dontDestroyOnLoad(a);
    ASSERT_TRUE(w.loadSceneNow("Next"));
    auto found = w.findObjectsOfType<Base>();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->object().name(), "n1");
    EXPECT_EQ(found[1]->object().name(), "n2");
    EXPECT_EQ(found[2], aBase);
    EXPECT_EQ(w.findObjectOfType<Derived>()->object().name(), "n2");
    EXPECT_TRUE(w.findObjectsOfType<Marked>().empty()) << "the old scene's copy went with it";
}

}  // namespace
