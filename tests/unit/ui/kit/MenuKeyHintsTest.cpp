/*
 * A key text comes back as a hint only when it starts with a space, and the space is dropped. Text
 * without it, and text of spaces alone, give an empty string.
 */
#include "ui/kit/MenuKeyHints.h"

#include <gtest/gtest.h>

TEST(MenuKeyHint, KeysTheToolkitCannotBindAreHintsTheOthersItShowsItself) {
    const struct {
        const char* keys;
        const char* hint;
    } cases[] = {
        {" Enter \\ Space \\ Arrow Right", "Enter \\ Space \\ Arrow Right"},
        {" Ctrl+C \\ Arrow Left", "Ctrl+C \\ Arrow Left"},
        {" Ctrl + C", "Ctrl + C"},
        {" Shift + Enter", "Shift + Enter"},
        {" Ctrl + Shift + Insert", "Ctrl + Shift + Insert"},
        {" Ctrl + F1", "Ctrl + F1"},
        {"Ctrl+Z", ""},
        {"F2", ""},
        {"Alt+4", ""},
        {"Ctrl+Shift+4", ""},
        {"", ""},
        {" ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuKeyHint(wxString::FromUTF8(c.keys)), wxString::FromUTF8(c.hint)) << c.keys;
}
