/*
 * Accumulates a WHERE fragment together with parallel lists of "?" values and their types. The
 * parameter adders never touch `where`, so the caller's conditions must hold their matching "?".
 */
#include "core/history/FilterHelper.h"

// Example: "a" and then "b" joined with AND give " a  AND b ".
void FilterHelper::AddCondition(const wxString& condition, bool joinWithAnd) {
    where += (joinWithAnd && !where.empty()) ? " AND " : " ";
    where += condition;
    where += " ";
}

void FilterHelper::AddDateCondition(const wxString& condition, const wxDateTime& when, bool joinWithAnd) {
    AddCondition(condition, joinWithAnd);
    // An invalid date still takes its place, so values and "?" stay paired.
    paramValues.push_back(when.IsValid() ? when.Format("%Y-%m-%dT%H:%M:%S") : wxString());
    paramTypes.push_back(ParamDateTime);
}

void FilterHelper::AddStringParameter(const wxString& value) {
    paramValues.push_back(value);
    paramTypes.push_back(ParamText);
}

void FilterHelper::AddIntParameter(int value) {
    paramValues.push_back(wxString::Format("%i", value));
    paramTypes.push_back(ParamInteger);
}

void FilterHelper::Clear() {
    where.clear();
    paramTypes.clear();
    paramValues.clear();
}
