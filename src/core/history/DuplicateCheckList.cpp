#include "core/history/DuplicateCheckList.h"

#include "core/history/MyDataProvider.h"

#include <algorithm>
#include <cstring>

DuplicateCheckList::DuplicateCheckList(size_t count, MyDataProvider* provider) : maxCount(count) {
    if (maxCount > 0)
        Refill(provider);
}

void DuplicateCheckList::Add(int id, const void* data, size_t length) {
    if (maxCount == 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    Entry entry{id, std::vector<unsigned char>(bytes, bytes + length)};
    while (entries.size() >= maxCount)
        entries.pop_back();
    entries.push_front(std::move(entry));
}

bool DuplicateCheckList::IsDuplicate(const void* data, size_t length) const {
    for (const Entry& e : entries) {
        if (e.blob.size() == length && (length == 0 || std::memcmp(e.blob.data(), data, length) == 0))
            return true;
    }
    return false;
}

void DuplicateCheckList::Refresh(int deletedId, MyDataProvider* provider) {
    if (maxCount == 0)
        return;
    // Ids only grow, so a clip older than the oldest remembered one cannot be in the list.
    if (!entries.empty() && deletedId < entries.back().id)
        return;
    for (const Entry& e : entries) {
        if (e.id == deletedId) {
            Refill(provider);
            return;
        }
    }
}

void DuplicateCheckList::Refill(MyDataProvider* provider) {
    entries.clear();
    if (maxCount == 0 || !provider)
        return;
    // The provider adds the newest clip first, each at the front, so the list comes back oldest first.
    provider->FillDuplicateList(this, static_cast<int>(std::min<size_t>(maxCount, INT32_MAX)));
    std::reverse(entries.begin(), entries.end());
}

void DuplicateCheckList::SetMaxCount(size_t newCount, MyDataProvider* provider) {
    maxCount = newCount;
    Refill(provider);
}
