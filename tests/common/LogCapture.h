// Records what code under test logs and asserts, so tests can check messages (and their absence).
#pragma once

#include <wx/debug.h>
#include <wx/log.h>

#include <string>
#include <vector>

namespace qm::test {

// Replaces the active log target for its lifetime; every record is kept as UTF-8 with its level.
class LogCapture : public wxLog {
public:
    struct Entry {
        wxLogLevel level;
        std::string text;
    };

    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }

    const std::vector<Entry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

    // True when any record contains `needle`.
    bool Contains(const std::string& needle) const {
        for (const Entry& e : m_entries)
            if (e.text.find(needle) != std::string::npos)
                return true;
        return false;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        m_entries.push_back({level, std::string(msg.utf8_str())});
    }

private:
    wxLog* m_previous;
    std::vector<Entry> m_entries;
};

// Collects failed debug assertions (their condition and message) instead of stopping the test.
class AssertCapture {
public:
    struct Entry {
        std::string condition;
        std::string message;
    };

    AssertCapture() : m_previous(wxSetAssertHandler(&AssertCapture::Handle)) { Current() = this; }
    ~AssertCapture() {
        wxSetAssertHandler(m_previous);
        Current() = nullptr;
    }

    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    static AssertCapture*& Current() {
        static AssertCapture* current = nullptr;
        return current;
    }
    static void Handle(const wxString&, int, const wxString&, const wxString& cond, const wxString& msg) {
        if (AssertCapture* self = Current())
            self->m_entries.push_back({std::string(cond.utf8_str()), std::string(msg.utf8_str())});
    }

    wxAssertHandler_t m_previous;
    std::vector<Entry> m_entries;
};

} // namespace qm::test
