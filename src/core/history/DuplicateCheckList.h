// The blobs of the most recently stored clips, most recent first, so that a capture can be refused as a
// duplicate without reading the database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class MyDataProvider;

class DuplicateCheckList {
public:
    struct Entry {
        int id;
        std::vector<unsigned char> blob;
    };

    // An empty list remembering up to `maxCount` clips; filled from the provider when that is above 0.
    DuplicateCheckList(size_t maxCount, MyDataProvider* provider);

    // Remembers a stored blob at the front, dropping the oldest entry when the list is full. Nothing when off.
    void Add(int id, const void* data, size_t length);

    // True when one of the remembered blobs has exactly these bytes.
    bool IsDuplicate(const void* data, size_t length) const;

    // Called for each deleted clip id: refills the list when that clip was remembered.
    void Refresh(int deletedId, MyDataProvider* provider);

    // Reloads the newest clips from the provider.
    void Refill(MyDataProvider* provider);

    // Changes how many clips are remembered (0 turns the check off) and reloads.
    void SetMaxCount(size_t maxCount, MyDataProvider* provider);

    size_t GetMaxCount() const { return maxCount; }
    const std::deque<Entry>& GetEntries() const { return entries; }

private:
    std::deque<Entry> entries;
    size_t maxCount;
};
