// Channel groups: destroying a group takes its subgroups along, innermost first.
#include <gtest/gtest.h>

#include <vector>

#include "host/parameters/channel_groups.h"

namespace quarn::test {
namespace {

TEST(ChannelGroups, DestroyingAGroupDestroysWhatItHolds) {
    host::ChannelGroups groups;
    std::vector<host::ChannelGroups::GroupID> destroyed;
    groups.onDestroy([&](host::ChannelGroups::GroupID group) { destroyed.push_back(group); });
    auto node = groups.create("Node 1");
    auto inner = groups.create("Opacity", node);
    auto other = groups.create("Other");
    EXPECT_EQ(groups.parent(inner), node);
    EXPECT_EQ(groups.name(inner), "Opacity");
    EXPECT_EQ(groups.children(node), std::vector<host::ChannelGroups::GroupID>{inner});
    groups.destroy(node);
    EXPECT_EQ(destroyed, (std::vector<host::ChannelGroups::GroupID>{inner, node}));
    EXPECT_FALSE(groups.contains(node));
    EXPECT_FALSE(groups.contains(inner));
    EXPECT_TRUE(groups.contains(other));
    groups.destroy(node);
    groups.destroy(nullptr);
    EXPECT_EQ(destroyed.size(), 2u);
    // A parent the host does not know puts the group at the top.
    auto orphan = groups.create("Orphan", node);
    EXPECT_EQ(groups.parent(orphan), nullptr);
}

} // namespace
} // namespace quarn::test
