// Plugs the snippets tabs into the main window: its kind-2 tab groups become SNFrame pages, it saves their
// databases before the options dialog, and the tabs reach the main window through SnippetsTabHost. Called once at
// start-up, before the main window is made.
#pragma once

void RegisterSnippetsServices();
