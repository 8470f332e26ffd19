/*
 * Reads and writes one X selection. Open takes a snapshot of the owner and its formats, sorted
 * into our own offer (answered from memory), another widget of this process (fetched through GTK
 * in-process) or another program (fetched through the reader under one shared deadline). Reads
 * cache each converted format in that snapshot until the outermost Close drops it. Writes build a
 * heap Offer of formats and targets, with each target listed once, that GTK serves through
 * GetFunc, encoding each target on first request via ServeTarget, and frees through ClearFunc.
 */
#include "platform/x11/X11Clipboard.h"

#include "platform/x11/ImageConvert.h"

#include <wx/log.h>

#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace qm::platform::x11 {

// Our content while GTK serves it; GTK owns it from the set call until its clear callback.
struct X11Clipboard::Offer {
    // Back pointer used by ClearFunc and the request counter; the destructor nulls it, so every
    // callback must check it before use.
    X11Clipboard* owner = nullptr;
    std::vector<ClipFormat> formats;
    // One GTK target: its atom name and the index into formats that serves it; its position in
    // targets is the info number GTK hands to GetFunc.
    struct Target {
        std::string name;
        std::size_t format = 0;
    };
    std::vector<Target> targets;
    std::map<std::string, Bytes> served; // encoded answers, made on first request
};

namespace {

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Converts each path to a URI and puts the separator between them, none after the last; two paths
// joined with "\n" give "uri1\nuri2".
std::string JoinUris(const std::vector<std::string>& paths, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i)
            out += separator;
        out += FilePathToUri(paths[i]);
    }
    return out;
}

} // namespace

// The selection atom is interned only when the reader reached the display; otherwise it stays None
// and reads and writes return early on IsOpen.
X11Clipboard::X11Clipboard(std::string selection) : m_selectionName(std::move(selection)) {
    if (m_reader.IsOpen())
        m_selection = m_reader.Intern(m_selectionName);
}

X11Clipboard::~X11Clipboard() {
    // GTK may go on serving our last content after we are gone; it must not call back into us.
    if (m_offer)
        m_offer->owner = nullptr;
}

// A window counts as this process's own only if GDK knows it and it is not a foreign wrapper.
bool X11Clipboard::IsLocalWindow(Window window) const {
    if (window == None)
        return false;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    // GDK also wraps other programs' windows it has heard of (a new selection owner, for one): not ours.
    GdkWindow* known = gdk_x11_window_lookup_for_display(display, window);
    return known && gdk_window_get_window_type(known) != GDK_WINDOW_FOREIGN;
}

// For another program only the target list is asked here, under a deadline that starts now and
// also bounds every later fetch made through this snapshot.
X11Clipboard::Snapshot X11Clipboard::Take() {
    Snapshot snap;
    if (!m_reader.IsOpen())
        return snap;
    snap.owner = m_reader.GetOwner(m_selection);
    if (snap.owner == None)
        return snap;
    if (IsLocalWindow(snap.owner)) {
        // Only the window our last offer got can be answered from memory; any other local owner
        // falls through to GTK.
        if (m_offer && snap.owner == m_offerWindow) {
            // Asking ourselves over X would wait for the event loop we are blocking: answer from memory.
            snap.source = Snapshot::Source::Ours;
            snap.own = m_offer->formats;
            return snap;
        }
        // Another widget of this process: GTK answers in-process without a round trip.
        snap.source = Snapshot::Source::Local;
        GtkClipboard* cb =
            gtk_clipboard_get_for_display(gdk_display_get_default(), gdk_atom_intern(m_selectionName.c_str(), FALSE));
        GdkAtom* atoms = nullptr;
        gint count = 0;
        std::vector<std::string> targets;
        // A failed wait leaves the target list empty.
        if (gtk_clipboard_wait_for_targets(cb, &atoms, &count)) {
            for (gint i = 0; i < count; ++i) {
                gchar* name = gdk_atom_name(atoms[i]);
                if (name)
                    targets.emplace_back(name);
                g_free(name);
            }
            g_free(atoms);
        }
        snap.formats = MapTargetsToFormats(targets);
        return snap;
    }
    snap.source = Snapshot::Source::Remote;
    snap.deadline = X11SelectionReader::Clock::now() + m_readBudget;
    auto targets = m_reader.ReadTargets(m_selection, snap.deadline);
    // A failed target read leaves formats empty and stalls the snapshot, so later reads in this
    // opening ask nothing.
    if (!targets) {
        NoteTimeOut(snap, "TARGETS");
        return snap;
    }
    snap.formats = MapTargetsToFormats(*targets);
    return snap;
}

bool X11Clipboard::Open() {
    if (!m_reader.IsOpen())
        return false;
    // Nested openings share the outer one's snapshot, as a clipboard opened twice stays one opening.
    if (m_openDepth++ == 0)
        m_snapshot = Take();
    return true;
}

void X11Clipboard::Close() {
    // A Close without a matching Open is ignored; the snapshot and its cache go only when the
    // outermost opening closes.
    if (m_openDepth > 0 && --m_openDepth == 0)
        m_snapshot.reset();
}

// Our own offer lists the kept formats, other owners the mapped targets; with no opening active
// the list is empty.
std::vector<std::string> X11Clipboard::GetFormatNames() {
    std::vector<std::string> names;
    if (!m_snapshot)
        return names;
    if (m_snapshot->source == Snapshot::Source::Ours) {
        for (const auto& f : m_snapshot->own)
            names.push_back(f.name);
    } else {
        for (const auto& f : m_snapshot->formats)
            names.push_back(f.name);
    }
    return names;
}

// Outside an opening a throwaway snapshot is taken and dropped, so each call costs a target query
// for a remote owner.
bool X11Clipboard::HasFormat(const std::string& name) {
    if (m_snapshot)
        return Contains(GetFormatNames(), name);
    if (!m_reader.IsOpen())
        return false;
    m_snapshot = Take();
    bool has = Contains(GetFormatNames(), name);
    m_snapshot.reset();
    return has;
}

// Remote owners are read by the reader with the snapshot's deadline and cap; local owners go
// through GTK's blocking wait, whose branch only gives Refused, TooBig or Ok.
SelectionData X11Clipboard::Fetch(Snapshot& snap, const std::string& target, std::size_t maxBytes) {
    if (snap.source == Snapshot::Source::Remote)
        return m_reader.Read(m_selection, m_reader.Intern(target), maxBytes, snap.deadline);
    SelectionData out;
    GtkClipboard* cb =
        gtk_clipboard_get_for_display(gdk_display_get_default(), gdk_atom_intern(m_selectionName.c_str(), FALSE));
    GtkSelectionData* sd = gtk_clipboard_wait_for_contents(cb, gdk_atom_intern(target.c_str(), FALSE));
    if (!sd) {
        out.status = SelectionData::Outcome::Refused;
        return out;
    }
    gint length = gtk_selection_data_get_length(sd);
    // A negative length is GTK's sign that the owner refused the conversion.
    if (length < 0) {
        out.status = SelectionData::Outcome::Refused;
    } else if (static_cast<std::size_t>(length) > maxBytes) {
        out.status = SelectionData::Outcome::TooBig;
    } else {
        const guchar* p = gtk_selection_data_get_data(sd);
        out.data.assign(p, p + length);
        gchar* type = gdk_atom_name(gtk_selection_data_get_data_type(sd));
        out.type = type ? type : "";
        g_free(type);
        out.format = gtk_selection_data_get_format(sd);
        out.status = SelectionData::Outcome::Ok;
    }
    gtk_selection_data_free(sd);
    return out;
}

// Remembered per snapshot: an empty result is stored before fetching, so an owner that does not
// offer the URL, or fails to give it, is not asked again.
std::string X11Clipboard::GetSourceUrl(Snapshot& snap) {
    if (snap.sourceUrl)
        return *snap.sourceUrl;
    snap.sourceUrl = std::string();
    static const std::string kUrlTarget = "text/x-moz-url-priv";
    bool offered = std::any_of(snap.formats.begin(), snap.formats.end(),
                               [](const OfferedFormat& f) { return f.name == kUrlTarget; });
    if (!offered || snap.stalled)
        return {};
    auto r = Fetch(snap, kUrlTarget, 64 * 1024);
    if (r.status == SelectionData::Outcome::TimedOut)
        NoteTimeOut(snap, kUrlTarget);
    if (r.status != SelectionData::Outcome::Ok)
        return {};
    // Firefox writes it in UTF-16; others in UTF-8.
    bool wide =
        r.data.size() >= 2 && r.data.size() % 2 == 0 && std::find(r.data.begin(), r.data.end(), 0) != r.data.end();
    std::string url =
        wide ? Utf16LeToUtf8(r.data.data(), r.data.size())
             : GuessTextToUtf8(std::string_view(reinterpret_cast<const char*>(r.data.data()), r.data.size()));
    // Only the first line is kept: the cut falls at the first CR, LF or NUL, or nowhere if there
    // is none.
    url = url.substr(0, std::min(url.find_first_of(std::string("\r\n\0", 3)), url.size()));
    snap.sourceUrl = url;
    return url;
}

// Only the first time-out changes the snapshot; the log line appears only when the whole budget
// ran out, not when a single step timed out earlier.
void X11Clipboard::NoteTimeOut(Snapshot& snap, const std::string& what) {
    if (snap.stalled)
        return;
    snap.stalled = true;
    if (X11SelectionReader::Clock::now() >= snap.deadline)
        wxLogVerbose("The clipboard owner took longer than %lld ms in all: \"%s\" and the formats after it were "
                     "skipped",
                     static_cast<long long>(m_readBudget.count()), wxString::FromUTF8(what));
}

// Turns one fetched target into the format's bytes; a nullopt makes ReadFormat try the next
// target, and formats not named here pass through unchanged.
std::optional<Bytes> X11Clipboard::Convert(Snapshot& snap, const std::string& format, const std::string& target,
                                           const SelectionData& sel, std::size_t maxBytes) {
    const Bytes& d = sel.data;
    std::string_view raw(reinterpret_cast<const char*>(d.data()), d.size());
    if (format == kFormatUnicodeText) {
        std::string text;
        if (sel.type == "COMPOUND_TEXT") {
            XTextProperty prop{const_cast<unsigned char*>(d.data()), m_reader.Intern("COMPOUND_TEXT"), 8,
                               static_cast<unsigned long>(d.size())};
            char** list = nullptr;
            int count = 0;
            // A negative result means Xlib could not convert the compound text, so this target is
            // given up.
            if (Xutf8TextPropertyToTextList(m_reader.GetDisplay(), &prop, &list, &count) >= 0 && list) {
                for (int i = 0; i < count; ++i)
                    text += list[i];
                XFreeStringList(list);
            } else {
                return std::nullopt;
            }
        } else {
            // Text stops at the first NUL; STRING data that is not valid UTF-8 is read as Latin-1,
            // anything else is repaired as UTF-8.
            raw = raw.substr(0, std::min(raw.find('\0'), raw.size()));
            if (sel.type == "STRING" && !IsValidUtf8(raw))
                text = Latin1ToUtf8(raw);
            else
                text = RepairUtf8Text(raw);
        }
        return Utf8ToUnicodeText(text);
    }
    // Empty text was still converted above; for every other format empty data counts as a failed
    // target.
    if (d.empty())
        return std::nullopt;
    if (format == kFormatHtml)
        return WrapCfHtml(SelectionHtmlToUtf8(d), GetSourceUrl(snap));
    if (format == kFormatHdrop) {
        // The flag marks the GNOME copied-files target, whose text ServeTarget writes with a
        // leading "copy" line.
        auto paths = ParseUriList(raw, target == "x-special/gnome-copied-files");
        if (paths.empty())
            return std::nullopt;
        return MakeDropFiles(paths);
    }
    if (format == kFormatDib)
        return ImageFileToDib(d, target, maxBytes);
    return d;
}

// Opens temporarily when no opening is active; the guard below closes it again on every return
// path.
std::optional<Bytes> X11Clipboard::ReadFormat(const std::string& name, std::size_t maxBytes) {
    bool temporary = !m_snapshot;
    if (temporary && !Open())
        return std::nullopt;
    struct CloseIfTemporary {
        X11Clipboard* self;
        bool temporary;
        ~CloseIfTemporary() {
            if (temporary)
                self->Close();
        }
    } closer{this, temporary};

    Snapshot& snap = *m_snapshot;
    if (snap.source == Snapshot::Source::Nobody)
        return std::nullopt;
    if (snap.source == Snapshot::Source::Ours) {
        for (const auto& f : snap.own) {
            if (f.name != name)
                continue;
            // Our own empty or over-cap formats read as absent.
            if (f.data.empty() || f.data.size() > maxBytes)
                return std::nullopt;
            return f.data;
        }
        return std::nullopt;
    }
    auto offered =
        std::find_if(snap.formats.begin(), snap.formats.end(), [&](const OfferedFormat& f) { return f.name == name; });
    if (offered == snap.formats.end())
        return std::nullopt;
    // The cache entry is made on first look. A TooBig result is retried only under a larger cap:
    // refused at 1 MiB, a later read with 2 MiB fetches again, one with 1 MiB or less is refused
    // at once.
    Cached& cached = snap.cache[name];
    if (cached.data)
        return cached.data->size() <= maxBytes ? cached.data : std::nullopt;
    if (cached.failed || (cached.tooBigAt && maxBytes <= cached.tooBigAt) || snap.stalled)
        return std::nullopt;
    // Targets are tried in listed order; a time-out or a size refusal ends the search, while a
    // refused or unconvertible target moves on to the next.
    for (const auto& target : offered->targets) {
        auto r = Fetch(snap, target, maxBytes);
        if (r.status == SelectionData::Outcome::TimedOut) {
            NoteTimeOut(snap, target);
            return std::nullopt;
        }
        if (r.status == SelectionData::Outcome::TooBig) {
            cached.tooBigAt = maxBytes;
            return std::nullopt;
        }
        if (r.status != SelectionData::Outcome::Ok)
            continue;
        if (name == kFormatDib) {
            // A picture that would decode beyond the cap is too big, known from its header alone.
            auto header = ReadImageFileHeader(r.data, target);
            if (header && GetDibSize(*header) > maxBytes) {
                cached.tooBigAt = maxBytes;
                return std::nullopt;
            }
        }
        auto converted = Convert(snap, name, target, r, maxBytes);
        if (!converted)
            continue;
        // Conversion can make the data larger than what was fetched, so the cap is checked again
        // on the result.
        if (converted->size() > maxBytes) {
            cached.tooBigAt = maxBytes;
            return std::nullopt;
        }
        cached.data = std::move(converted);
        return cached.data;
    }
    // No target gave the format: remembered so later reads in this opening do not ask the owner
    // again.
    cached.failed = true;
    return std::nullopt;
}

// A format is offerable only if some target maps to it and its size fits GTK's int length; DIB
// data needs a readable bits offset and file drops must name at least one file.
bool X11Clipboard::CanOffer(const ClipFormat& format) {
    if (TargetsForFormat(format.name).empty())
        return false;
    if (format.data.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    if (format.data.empty())
        return true; // announced without data, like the marker formats
    if (format.name == kFormatDib || format.name == kFormatDibV5)
        return GetDibBitsOffset(format.data).has_value();
    if (format.name == kFormatHdrop) {
        auto names = ReadDropFiles(format.data);
        return names && !names->empty();
    }
    return true;
}

// Text is served as UTF-8 with LF line ends, HTML unwrapped, file drops as a URI list or GNOME
// copied-files text, DIBs as PNG or BMP file; empty data serves as empty, nullopt refuses.
std::optional<Bytes> X11Clipboard::ServeTarget(const ClipFormat& format, const std::string& target) {
    const Bytes& d = format.data;
    if (d.empty())
        return Bytes();
    auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    if (format.name == kFormatUnicodeText)
        return bytes(ToLfLineEnds(UnicodeTextToUtf8(d)));
    if (format.name == kFormatHtml)
        return bytes(UnwrapCfHtml(d));
    if (format.name == kFormatHdrop) {
        auto names = ReadDropFiles(d);
        if (!names)
            return std::nullopt;
        if (target == "x-special/gnome-copied-files")
            return bytes("copy\n" + JoinUris(*names, "\n"));
        return bytes(MakeUriList(*names));
    }
    if (format.name == kFormatDib || format.name == kFormatDibV5) {
        if (target == "image/png")
            return DibToPng(d);
        return DibToBmpFile(d);
    }
    return d;
}

// Each target is encoded once per offer and kept in served, so repeated requests reuse the same
// bytes.
void X11Clipboard::GetFunc(void*, void* selectionData, unsigned info, void* user) {
    auto* offer = static_cast<Offer*>(user);
    auto* sd = static_cast<GtkSelectionData*>(selectionData);
    if (!offer || info >= offer->targets.size())
        return;
    const auto& target = offer->targets[info];
    auto it = offer->served.find(target.name);
    if (it == offer->served.end()) {
        auto made = ServeTarget(offer->formats[target.format], target.name);
        if (!made)
            return; // GTK refuses the request
        it = offer->served.emplace(target.name, std::move(*made)).first;
    }
    GdkAtom type = gtk_selection_data_get_target(sd);
    // A TEXT request is answered with the type UTF8_STRING, since the text served is UTF-8.
    if (target.name == "TEXT")
        type = gdk_atom_intern_static_string("UTF8_STRING");
    // The one-byte buffer keeps the pointer non-null for an empty answer; the length passed stays
    // zero.
    static const guchar kNothing[1] = {0};
    const Bytes& b = it->second;
    gtk_selection_data_set(sd, type, 8, b.empty() ? kNothing : b.data(), static_cast<gint>(b.size()));
    if (offer->owner)
        ++offer->owner->m_requests;
}

// The clipboard's pointers are reset only if they still point at this offer, because a newer offer
// may already be in place when the old one is cleared.
void X11Clipboard::ClearFunc(void*, void* user) {
    auto* offer = static_cast<Offer*>(user);
    if (offer->owner && offer->owner->m_offer == offer) {
        offer->owner->m_offer = nullptr;
        offer->owner->m_offerWindow = None;
    }
    delete offer;
}

bool X11Clipboard::Write(const std::vector<ClipFormat>& formats) {
    return Put(formats, false);
}

bool X11Clipboard::ReplaceOwnWrite(const std::vector<ClipFormat>& formats) {
    return Put(formats, true);
}

// Skips formats that cannot be offered and lists each target once, served by the first format that
// gives it; an empty list still sets an empty offer, which is how Empty clears the selection.
bool X11Clipboard::Put(const std::vector<ClipFormat>& formats, bool overOwnWriteOnly) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display) || !m_reader.IsOpen())
        return false;
    auto offer = std::make_unique<Offer>();
    for (const auto& f : formats) {
        if (!CanOffer(f))
            continue;
        std::size_t index = offer->formats.size();
        offer->formats.push_back(f);
        for (const auto& t : TargetsForFormat(f.name)) {
            bool taken = std::any_of(offer->targets.begin(), offer->targets.end(),
                                     [&](const Offer::Target& x) { return x.name == t; });
            if (!taken)
                offer->targets.push_back({t, index});
        }
    }
    // If formats were given but none could be offered, the selection is left as it was.
    if (offer->formats.empty() && !formats.empty())
        return false;
    // One extra zeroed entry at the end; the count handed to GTK leaves it out.
    std::vector<GtkTargetEntry> entries(offer->targets.size() + 1);
    for (std::size_t i = 0; i < offer->targets.size(); ++i)
        entries[i] = GtkTargetEntry{const_cast<gchar*>(offer->targets[i].name.c_str()), 0, static_cast<guint>(i)};
    GtkClipboard* cb = gtk_clipboard_get_for_display(display, gdk_atom_intern(m_selectionName.c_str(), FALSE));
    // From here GTK owns the offer once the set succeeds; if it fails the offer is deleted below.
    Offer* raw = offer.release();
    raw->owner = this;
    const auto set = [&] {
        // GTK calls the clear callback of our previous content inside this call.
        return gtk_clipboard_set_with_data(cb, entries.data(), static_cast<guint>(raw->targets.size()),
                                           reinterpret_cast<GtkClipboardGetFunc>(&X11Clipboard::GetFunc),
                                           reinterpret_cast<GtkClipboardClearFunc>(&X11Clipboard::ClearFunc), raw);
    };
    bool written = false;
    if (overOwnWriteOnly) {
        // With the server grabbed no other program can take the clipboard between the check and the replacement.
        // Only GTK's connection is used meanwhile: the reader's would wait for the grab.
        gdk_x11_display_grab(display);
        const Window owner = XGetSelectionOwner(gdk_x11_display_get_xdisplay(display), m_selection);
        // Replaces only while the selection is still held by the window our last offer got.
        written = m_offer && m_offerWindow != None && owner == m_offerWindow && set();
        gdk_x11_display_ungrab(display);
    } else {
        written = set();
    }
    if (!written) {
        delete raw;
        return false;
    }
    m_offer = raw;
    // Make the new owner visible to other connections (ours included) before anyone asks.
    gdk_display_sync(display);
    // The owner is read back over the reader's connection, which sees it only after the sync
    // above.
    m_offerWindow = m_reader.GetOwner(m_selection);
    if (!IsLocalWindow(m_offerWindow))
        m_offerWindow = None; // someone took it back at once
    // An open snapshot is taken again so reads inside the same opening see the new content.
    if (m_snapshot)
        m_snapshot = Take();
    return true;
}

bool X11Clipboard::Empty() {
    return Write({});
}

// Inside an opening the snapshot's owner is given, so it stays fixed until Close; 0 when the
// display is unreachable.
WindowId X11Clipboard::GetOwnerWindow() {
    if (m_snapshot)
        return m_snapshot->owner;
    return m_reader.IsOpen() ? m_reader.GetOwner(m_selection) : 0;
}

bool X11Clipboard::IsOwnedByUs() {
    if (!m_reader.IsOpen())
        return false;
    return IsLocalWindow(m_reader.GetOwner(m_selection));
}

bool X11Clipboard::HoldsOwnWrite() {
    // Our offer is gone once GTK has handed the selection to another writer of this process; the server knows of
    // another program's ownership before GTK has heard of it.
    if (!m_offer || m_offerWindow == None || !m_reader.IsOpen())
        return false;
    return m_reader.GetOwner(m_selection) == m_offerWindow;
}

void X11Clipboard::SetChangeListener(std::function<void(const ClipboardChange&)> listener) {
    m_listener = std::move(listener);
    // The watcher stays once made: a listener may be replaced from inside its own call.
    if (m_listener && !m_watcher && m_reader.IsOpen()) {
        // The callback looks up m_listener at each change, so a replaced listener takes effect
        // without a new watcher; it reports the new owner and whether that window belongs to this
        // process.
        m_watcher = std::make_unique<X11SelectionWatcher>(m_selectionName, [this](Window owner) {
            if (auto listener = m_listener) // a copy: the call may replace m_listener
                listener(ClipboardChange{owner, IsLocalWindow(owner)});
        });
    }
}

} // namespace qm::platform::x11
