#include <gtest/gtest.h>

#include "planet/ModifierGrids.h"

using namespace planet;
using S = SurfacePosition;

namespace {

// A copy (constructed or assigned) and its source never see each other's later writes, whichever
// side writes, and whether or not the other side still exists.
TEST(ModifierGridsReview, CopiesNeverShareLaterWrites) {
    struct Case {
        bool assign;       // copy-assign instead of copy-construct
        bool writeSource;  // write the source instead of the copy
    };
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "assign " << c.assign << " writeSource " << c.writeSource);
        ModifierGrids source;
        source.Clear(4);
        (*source.Writable(S::RIGHT))[5] = 1.0f;
        ModifierGrids copy;
        if (c.assign) {
            copy.Clear(2);
            copy = source;
        } else {
            copy = ModifierGrids(source);
        }
        ModifierGrids& writer = c.writeSource ? source : copy;
        const ModifierGrids& reader = c.writeSource ? copy : source;
        (*writer.Writable(S::RIGHT))[5] = 7.0f;
        EXPECT_EQ(writer.GetModifierAt(1, 1, S::RIGHT), 7.0f);
        EXPECT_EQ(reader.GetModifierAt(1, 1, S::RIGHT), 1.0f);
        EXPECT_EQ(copy.resolution(), 4);
    }
}

// A grid handed to a copy is copied once for writing, not on every write of a stroke; the other
// faces are not copied until they are written.
TEST(ModifierGridsReview, SharedGridIsCopiedOnceThenWrittenInPlace) {
    ModifierGrids g;
    g.Clear(8);
    const float* before = g.Get(S::TOP)->data();
    const float* otherBefore = g.Get(S::BACK)->data();
    { const ModifierGrids snapshot = g; }
    float* first = g.Writable(S::TOP)->data();
    EXPECT_NE(first, before);
    EXPECT_EQ(g.Writable(S::TOP)->data(), first);
    EXPECT_EQ(g.Get(S::BACK)->data(), otherBefore);
    // Fresh grids (Clear, Set) belong to the object alone.
    g.Clear(8);
    float* fresh = g.Writable(S::FRONT)->data();
    EXPECT_EQ(g.Writable(S::FRONT)->data(), fresh);
    ASSERT_TRUE(g.Set(S::LEFT, ModifierGrids::Grid(64, 2.0f)));
    float* set = g.Writable(S::LEFT)->data();
    EXPECT_EQ(g.Writable(S::LEFT)->data(), set);
    EXPECT_EQ(g.GetModifierAt(3, 3, S::LEFT), 2.0f);
}

}  // namespace
