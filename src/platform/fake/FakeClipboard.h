// In-memory clipboard for tests: holds formats, counts changes, can be told to fail.
#pragma once

#include "platform/api/Clipboard.h"

namespace qm::platform {

class FakeClipboard : public Clipboard {
public:
    bool Open() override;
    void Close() override;
    std::vector<std::string> GetFormatNames() override;
    bool HasFormat(const std::string& name) override;
    std::optional<Bytes> ReadFormat(const std::string& name, std::size_t maxBytes) override;
    bool CanOffer(const ClipFormat& format) override;
    bool Write(const std::vector<ClipFormat>& formats) override;
    bool Empty() override;
    WindowId GetOwnerWindow() override { return m_owner; }
    bool IsOwnedByUs() override { return m_ownedByUs; }
    bool HoldsOwnWrite() override { return m_ownedByUs; }
    bool ReplaceOwnWrite(const std::vector<ClipFormat>& formats) override { return m_ownedByUs && Write(formats); }
    std::uint64_t GetRequestCount() override { return m_requests; }
    void SetChangeListener(std::function<void(const ClipboardChange&)> listener) override {
        m_listener = std::move(listener);
    }

    // Test side: another program puts `formats` on the clipboard from `owner`; fires the change listener.
    void PushFromOtherProgram(std::vector<ClipFormat> formats, WindowId owner = 1000);
    // Test side: another program fetches the content we wrote.
    void SimulateRequest() { ++m_requests; }
    const std::vector<ClipFormat>& GetContent() const { return m_formats; }
    bool IsOpen() const { return m_openDepth > 0; }
    int GetOpenCount() const { return m_openCount; }
    int GetWriteCount() const { return m_writeCount; }
    int GetReadCount() const { return m_readCount; }
    void SetFailOpen(bool fail) { m_failOpen = fail; }
    // Every Write fails (the desktop refuses the ownership).
    void SetFailWrite(bool fail) { m_failWrite = fail; }
    // Names of formats the fake refuses to store on Write (a format the system would reject).
    void SetRefusedFormats(std::vector<std::string> names) { m_refused = std::move(names); }
    // Window id the fake reports for the program's own writes.
    static constexpr WindowId kOwnWindow = 1;

private:
    void Changed();

    std::vector<ClipFormat> m_formats;
    std::vector<std::string> m_refused;
    std::function<void(const ClipboardChange&)> m_listener;
    WindowId m_owner = 0;
    std::uint64_t m_requests = 0;
    bool m_ownedByUs = false;
    int m_openDepth = 0;
    bool m_failOpen = false;
    bool m_failWrite = false;
    int m_openCount = 0;
    int m_writeCount = 0;
    int m_readCount = 0;
};

} // namespace qm::platform
