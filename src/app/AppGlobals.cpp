/*
 * Storage for the process-wide folders, links and main-window pointer the header declares; empty
 * or null until start-up sets them.
 */
#include "app/AppGlobals.h"

wxString ProgramFolder;
wxString DataFolder;
wxString ResourceArchiveUrl;
MainFrame* pMainFrame = nullptr;
wxString HomePageLink;
wxString FeedbackPageLink;
wxString HelpCenterLink;
wxString UpdatesPageLink;
wxString MacrosHelpLink;
