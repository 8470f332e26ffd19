// The snippets tab's dialogs, editors and backups as this program makes them, behind the tab's SnippetDialogs seam.
#pragma once

// Registers them with the snippets tabs (once, at start-up).
void RegisterSnippetWindows();
