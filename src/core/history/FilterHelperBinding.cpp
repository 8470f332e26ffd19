// How a filter meets the database: binding its typed parameters and the starred-and-label part of the view.
#include "core/history/FilterHelper.h"

#include <wx/datetime.h>
#include <wx/wxsqlite3.h>

namespace {

// Codes the program raises itself inside a query; handled like the engine's own.
constexpr int BadFilterParameter = 103;

// A label is matched literally inside LIKE: its own wildcards and the escape character lose their meaning.
wxString EscapeLikeText(const wxString& text) {
    wxString escaped;
    escaped.reserve(text.length());
    for (wxUniChar c : text) {
        if (c == '\\' || c == '%' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

void FilterHelper::BindParameters(wxSQLite3Statement& statement) const {
    // Checked before anything is bound, so a malformed filter never runs half-bound.
    if (paramValues.size() < paramTypes.size())
        throw wxSQLite3Exception(BadFilterParameter, "Filter has more parameter types than values");
    for (size_t i = 0; i < paramTypes.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const wxString& value = paramValues[i];
        switch (paramTypes[i]) {
        case ParamText:
            statement.Bind(number, value);
            break;
        case ParamInteger: {
            long n = 0;
            value.ToLong(&n, 10);
            statement.Bind(number, wxLongLong(n));
            break;
        }
        case ParamDateTime: {
            // Bound in the layout of the `created` column, so that text comparison orders like time. Text that
            // does not parse binds NULL and matches nothing (this wrapper's BindDateTime refuses such a date).
            wxDateTime when;
            if (when.ParseISOCombined(value, 'T'))
                statement.Bind(number, when.Format("%Y-%m-%d %H:%M:%S"));
            else
                statement.BindNull(number);
            break;
        }
        default:
            throw wxSQLite3Exception(BadFilterParameter, "What is ParamType?");
        }
    }
}

void FilterHelper::SetFilterStarredTag(int mode, const wxString& label) {
    Clear();
    if (mode == 0)
        AddCondition("starred = 0", false);
    else if (mode == 1 || mode == 3)
        AddCondition("starred = 1", false);
    if (mode == 3) {
        AddCondition("tags LIKE ? ESCAPE '\\'", true);
        AddStringParameter("%," + EscapeLikeText(label) + ",%");
    }
}
