// Window, timer and command ids of a snippets tab, shared by the tab's windows and the rules that decide what its
// keys and commands do.
#pragma once

enum SnippetsTabId : int {
    TREE_ID_SN = 12002,
    MENU_ID_SN_PASTE = 12003,
    MENU_ID_SN_COPY = 12004,
    MENU_ID_SN_ADD = 12005,
    MENU_ID_SN_EDIT = 12006,
    MENU_ID_SN_MOVE_UP = 12007,
    MENU_ID_SN_MOVE_DOWN = 12008,
    MENU_ID_SN_DELETE = 12009,
    SEARCH_ID_SN = 12010,
    MENU_ID_SN_CLEAR_FILTER = 12011,
    MENU_ID_SN_SHOW_CURRENT = 12012,
    TIMER_ID_SN_FILTER = 12013,
    TIMER_ID_SN_BACKUP = 12014,
    TIMER_ID_SN_TOOLTIP = 12015,
    MENU_ID_SN_LOCK_DATABASE = 12016,
    MENU_ID_SN_COLLAPSE_AFTER_PASTING = 12017,
    MENU_ID_SN_SHORTCUTS = 12018,
    MENU_ID_SN_TYPE_IN = 12019,
    MENU_ID_SN_BACKUP = 12020,
    MENU_ID_SN_RESTORE = 12021,
    MENU_ID_SN_COPY_TO_DATABASE = 12022,
};

// Commands of the main window that the snippets tab's menus carry (the main window handles them).
enum SnippetsTabMainWindowCommand : int {
    SN_MAIN_EXIT = 5006,
    SN_MAIN_HELP = 5009,
    SN_MAIN_ABOUT = 5014,
    SN_MAIN_OPTIONS = 5022,
    SN_MAIN_HOME_PAGE = 5122,
    SN_MAIN_HIDE_TO_TRAY = 10107,
    SN_MAIN_ALWAYS_ON_TOP = 10111,
    SN_MAIN_HIDE_AFTER_PASTE = 10112,
    SN_MAIN_RUN_TUTORIAL = 10113,
    SN_MAIN_FEEDBACK = 10117,
    SN_MAIN_SOCIAL_PAGE = 10118,
    SN_MAIN_SHARE = 10119,
    SN_MAIN_CHECK_FOR_UPDATES = 10120,
    SN_MAIN_LOCK_ALL_DATABASES = 10123,
};
