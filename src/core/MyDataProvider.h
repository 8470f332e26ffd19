// The provider of a clipboard history database ("vorbel.db"): tables `log` (one row per clip) and `options`
// (key-value pairs of the database), created or brought up to the current layout by Open.
#pragma once

#include "core/MyDataProviderBase.h"

class MyDataProvider : public MyDataProviderBase {
public:
    // Rows deleted since the last VACUUM; the history tab vacuums when it grows past its limit.
    int deletedSinceVacuum = 0;

    // Opens or creates the history database and brings an older layout up to the current one.
    // False (provider closed) on any failure; a wrong or missing key is not logged.
    bool Open(const wxString& path, const wxString& key) override;

    // Re-encrypts the open database with `newKey` ("" decrypts); a failure reaches the caller as an exception.
    void ReKey(const wxString& newKey) override;

    // Fills the `url` column from the stored HTML clips, all rows or none; run once by Open on an older file.
    void ProcessDatabaseAndFillUrlField();

    // The value stored under `key` in `options`, "" when missing or on failure.
    wxString ReadOptionsString(const wxString& key);

    // Stores `value` under `key` in `options`, replacing an existing value.
    bool WriteOptionsString(const wxString& key, const wxString& value);
};
