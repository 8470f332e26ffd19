// The condition of a history query with its typed parameters, built by the search and filter controls and the
// cleanup wizard and bound by the history provider. Always held by std::shared_ptr.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class wxSQLite3Statement;

class FilterHelper {
public:
    // Types of the "?" parameters.
    enum ParamType : std::int32_t {
        ParamText = 0,     // bound as text
        ParamInteger = 1,  // decimal text, bound as an integer
        ParamDateTime = 2, // "%Y-%m-%dT%H:%M:%S" in local time
    };

    wxString where;                       // conditions, each preceded by " " or " AND " and followed by " "
    std::vector<std::int32_t> paramTypes; // the type of each "?" in order
    std::vector<wxString> paramValues;    // the value of each "?" in order; as many as paramTypes

    // True when there is a condition.
    bool IsSet() const { return !where.empty(); }

    // Appends the condition, preceded by " AND " when `joinWithAnd` is set and there is already a condition, else
    // by " ", and followed by " ".
    void AddCondition(const wxString& condition, bool joinWithAnd);

    // Appends a condition with one "?" and its date-and-time parameter.
    void AddDateCondition(const wxString& condition, const wxDateTime& when, bool joinWithAnd);

    // Appends a text parameter.
    void AddStringParameter(const wxString& value);

    // Appends an integer parameter (held as its decimal text).
    void AddIntParameter(int value);

    // Removes the condition and every parameter.
    void Clear();

    // Binds the parameters to the prepared statement in order. Throws wxSQLite3Exception (code 103) for an unknown
    // type or for a type without its value, before anything is bound.
    void BindParameters(wxSQLite3Statement& statement) const;

    // Replaces the filter by the view's condition: 0 unstarred, 1 starred, 2 all clips, 3 starred with `label`.
    void SetFilterStarredTag(int mode, const wxString& label);
};
