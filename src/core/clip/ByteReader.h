// A bounds-checked little-endian reader over bytes that came from outside (stored blobs, clipboard data).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm {

class ByteReader {
public:
    // Reads the `size` bytes at `data`; nothing is ever read outside them.
    ByteReader(const void* data, std::size_t size) : m_data(static_cast<const std::uint8_t*>(data)), m_left(size) {
        if (!m_data)
            m_left = 0;
    }

    // Bytes not yet read.
    std::size_t Remaining() const { return m_left; }

    // Reads an unsigned 16-bit little-endian value; false (and nothing consumed) when fewer bytes remain.
    bool ReadU16(std::uint16_t& value) {
        if (m_left < 2)
            return false;
        value = static_cast<std::uint16_t>(m_data[0] | (m_data[1] << 8));
        Skip(2);
        return true;
    }

    // Reads an unsigned 32-bit little-endian value; false (and nothing consumed) when fewer bytes remain.
    bool ReadU32(std::uint32_t& value) {
        if (m_left < 4)
            return false;
        value = static_cast<std::uint32_t>(m_data[0]) | (static_cast<std::uint32_t>(m_data[1]) << 8) |
                (static_cast<std::uint32_t>(m_data[2]) << 16) | (static_cast<std::uint32_t>(m_data[3]) << 24);
        Skip(4);
        return true;
    }

    // Gives the next `count` bytes in place; false (and nothing consumed) when fewer bytes remain.
    bool Take(std::uint64_t count, const std::uint8_t*& bytes) {
        if (count > m_left)
            return false;
        bytes = m_data;
        Skip(static_cast<std::size_t>(count));
        return true;
    }

private:
    void Skip(std::size_t n) {
        m_data += n;
        m_left -= n;
    }

    const std::uint8_t* m_data;
    std::size_t m_left;
};

// Little-endian values at a fixed offset; the caller has checked that offset + width lies inside the data.
inline std::uint16_t PeekU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t PeekU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t PeekI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(PeekU32(p));
}

} // namespace qm
