// Process-wide folders, links and the main window, set once at start-up.
#pragma once

#include <wx/string.h>

class MainFrame;

// Folders, each ending with the path separator.
extern wxString ProgramFolder;
extern wxString DataFolder;
// File-system URL of "resource.bin" beside the program; readers append "#zip:" and a member path.
extern wxString ResourceArchiveUrl;
// The one main window; null until StartMainFrame and after it is destroyed.
extern MainFrame* pMainFrame;
extern wxString HomePageLink;
extern wxString FeedbackPageLink;
extern wxString HelpCenterLink;
extern wxString UpdatesPageLink;
extern wxString MacrosHelpLink;
