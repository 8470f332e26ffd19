// Connects the cleanup wizard to the main window's command 10121 and the export wizard and job to the history tab's
// save-to-file command.
#pragma once

void RegisterCleanupAndExportServices();
