// The password dialog's OK rule: the current field must match the database's state, the new password its
// repetition, exactly.
#include "ui/wizards/SetPasswordDlgRules.h"

#include <gtest/gtest.h>

using qm::wizards::IsPasswordOkEnabled;

TEST(SetPasswordDlgRules, OkFollowsTheEncryptionAndAnExactRepetition) {
    struct Case {
        bool encrypted;
        const char* current;
        const char* next;
        const char* repeat;
        bool enabled;
    } cases[] = {
        {false, "", "", "", true},           // plain, nothing typed
        {false, "", "new", "new", true},     // set a password
        {false, "x", "new", "new", false},   // plain with a current password typed
        {true, "", "new", "new", false},     // encrypted without the current one
        {true, "old", "", "", true},         // remove the password
        {true, "old", "old", "old", true},   // the same again is allowed
        {true, "old", "New", "new", false},  // case counts
        {true, "old", "new ", "new", false}, // no trimming
        {false, "", "new", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPasswordOkEnabled(c.encrypted, c.current, c.next, c.repeat), c.enabled)
            << c.encrypted << " '" << c.current << "' '" << c.next << "' '" << c.repeat << "'";
}
