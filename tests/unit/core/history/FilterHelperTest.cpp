/*
 * Tests FilterHelper, which builds a WHERE fragment alongside parallel lists of parameter types
 * and values. AddCondition appends text wrapped in spaces, joining it with AND when asked and
 * something is already there. Each Add…Parameter call appends one type code and the value as text,
 * so both vectors stay index-aligned with the ? placeholders.
 */
#include "core/history/FilterHelper.h"

#include <gtest/gtest.h>

#include <memory>

TEST(FilterHelper, ConditionsJoinAndParametersStayPaired) {
    auto filter = std::make_shared<FilterHelper>();
    EXPECT_FALSE(filter->IsSet());
    filter->AddCondition("starred = 1", true); // nothing to join yet
    EXPECT_EQ(filter->where, " starred = 1 ");
    filter->AddCondition("tags LIKE ?", true);
    filter->AddStringParameter("%,Work,%");
    // Passing false inserts no AND, so the condition supplies its own OR.
    filter->AddCondition("OR type = ?", false);
    filter->AddIntParameter(-5);
    EXPECT_EQ(filter->where, " starred = 1  AND tags LIKE ?  OR type = ? ");
    EXPECT_TRUE(filter->IsSet());
    // String parameters get type 0 and integers type 1; the integer is kept as the text "-5".
    EXPECT_EQ(filter->paramTypes, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(filter->paramValues, (std::vector<wxString>{"%,Work,%", "-5"}));

    filter->Clear();
    EXPECT_FALSE(filter->IsSet());
    EXPECT_TRUE(filter->paramTypes.empty());
    EXPECT_TRUE(filter->paramValues.empty());
}

// A date parameter is stored as "YYYY-MM-DDTHH:MM:SS" text built from the date's own fields, with
// no zone, and typed ParamDateTime.
TEST(FilterHelper, DateConditionUsesLocalTimeText) {
    FilterHelper filter;
    filter.AddDateCondition("created >= ?", wxDateTime(7, wxDateTime::Mar, 2024, 9, 5, 3), true);
    EXPECT_EQ(filter.where, " created >= ? ");
    ASSERT_EQ(filter.paramValues.size(), 1u);
    EXPECT_EQ(filter.paramValues[0], "2024-03-07T09:05:03");
    EXPECT_EQ(filter.paramTypes[0], FilterHelper::ParamDateTime);
}
