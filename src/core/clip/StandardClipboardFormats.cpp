/*
 * Translates clipboard format ids to names and back. Standard formats come from a fixed table
 * ended by a zero-id row, and their names are made into strings once and matched by table
 * position. Any other non-empty name gets an id from a process-wide registry behind one mutex. The
 * registry maps each name to its id and keeps the names in id order, so an id finds its name by
 * index. Ids are never taken back.
 */
#include "core/clip/StandardClipboardFormats.h"

#include <mutex>
#include <unordered_map>
#include <vector>

// StandardNames and both lookups pair a name with the table row of the same index, and the closing
// {0, ""} row is what ends every loop over the table, so rows must stay in order with that row
// last.
const StandardClipboardFormat StandardClipboardFormats[23] = {
    {CF_TEXT, "CF_TEXT"},
    {CF_BITMAP, "CF_BITMAP"},
    {CF_METAFILEPICT, "CF_METAFILEPICT"},
    {CF_SYLK, "CF_SYLK"},
    {CF_DIF, "CF_DIF"},
    {CF_TIFF, "CF_TIFF"},
    {CF_OEMTEXT, "CF_OEMTEXT"},
    {CF_DIB, "CF_DIB"},
    {CF_PALETTE, "CF_PALETTE"},
    {CF_PENDATA, "CF_PENDATA"},
    {CF_RIFF, "CF_RIFF"},
    {CF_WAVE, "CF_WAVE"},
    {CF_UNICODETEXT, "CF_UNICODETEXT"},
    {CF_ENHMETAFILE, "CF_ENHMETAFILE"},
    {CF_HDROP, "CF_HDROP"},
    {CF_LOCALE, "CF_LOCALE"},
    {CF_DIBV5, "CF_DIBV5"},
    {CF_OWNERDISPLAY, "CF_OWNERDISPLAY"},
    {CF_DSPTEXT, "CF_DSPTEXT"},
    {CF_DSPBITMAP, "CF_DSPBITMAP"},
    {CF_DSPMETAFILEPICT, "CF_DSPMETAFILEPICT"},
    {CF_DSPENHMETAFILE, "CF_DSPENHMETAFILE"},
    {0, ""},
};

const char* const UnknownFormatName = "Unknown_Format_Name";

namespace {

// Registered ids share the range the Windows clipboard uses for them, so they never meet the standard ids.
constexpr std::uint32_t LastRegisteredFormatId = 0xFFFF;

struct FormatRegistry {
    std::mutex lock;
    std::unordered_map<std::wstring, std::uint32_t> ids;
    std::vector<wxString> names; // index = id - FirstRegisteredFormatId
};

FormatRegistry& Registry() {
    static FormatRegistry registry;
    return registry;
}

// The standard names as strings, made once: names are looked up for every format of every stored clip.
const std::vector<wxString>& StandardNames() {
    static const std::vector<wxString> names = [] {
        std::vector<wxString> list;
        for (const StandardClipboardFormat* row = StandardClipboardFormats; row->id != 0; ++row)
            list.push_back(wxString::FromAscii(row->name));
        return list;
    }();
    return names;
}

} // namespace

std::uint32_t GetFormatIdByName(const wxString& name) {
    const std::vector<wxString>& standard = StandardNames();
    for (std::size_t i = 0; i < standard.size(); ++i) {
        if (name == standard[i])
            return StandardClipboardFormats[i].id;
    }
    if (name.empty())
        return 0;

    FormatRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto key = name.ToStdWstring();
    if (auto found = registry.ids.find(key); found != registry.ids.end())
        return found->second;
    // The registry holds at most 0x4000 names, with ids 0xC000 to 0xFFFF. Once 0x4000 names are
    // held, the next id would be 0x10000, so 0 is returned instead.
    if (registry.names.size() > LastRegisteredFormatId - FirstRegisteredFormatId)
        return 0;
    // The first new name gets 0xC000, the second 0xC001, and so on.
    auto id = static_cast<std::uint32_t>(FirstRegisteredFormatId + registry.names.size());
    registry.names.push_back(name);
    registry.ids.emplace(std::move(key), id);
    return id;
}

wxString GetFormatNameById(std::uint32_t id) {
    const std::vector<wxString>& standard = StandardNames();
    for (std::size_t i = 0; i < standard.size(); ++i) {
        if (StandardClipboardFormats[i].id == id)
            return standard[i];
    }
    // An id below 0xC000 that no standard row carries goes straight to the unknown name without
    // taking the lock.
    if (id >= FirstRegisteredFormatId) {
        FormatRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        if (id - FirstRegisteredFormatId < registry.names.size())
            return registry.names[id - FirstRegisteredFormatId];
    }
    return wxString::FromAscii(UnknownFormatName);
}

wxArrayString GetStandardFormatNames() {
    wxArrayString names;
    for (const StandardClipboardFormat* row = StandardClipboardFormats; row->id != 0; ++row)
        names.Add(wxString::FromAscii(row->name));
    return names;
}
