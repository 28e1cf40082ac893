#pragma once
// RecordIndex: the first record of each ID in a registry list, so a lookup by ID costs
// the same however many textures or palettes an archive holds.
//
// The index lives beside its list and follows it: a lookup first indexes the records
// appended since the last one (an earlier record of the same ID keeps its place, as a
// walk from the head would find it), and Clear() forgets everything when the list is
// emptied or refilled (ReleaseTextures and ReleasePalettes do). A record's ID is set
// before the record joins its list. Should the list hold fewer records than were
// indexed, or another record where the last indexed one stood, or a hit name a record
// whose ID no longer matches, the index is built anew from the list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace TexGlobals {

template <typename Record> class RecordIndex {
  public:
    using List = std::vector<std::unique_ptr<Record>>;

    // The first record in list with that ID, or null.
    Record* Find(const List& list, int64_t id) {
        CatchUp(list);
        const auto hit = first_.find(id);
        if (hit == first_.end()) {
            return nullptr;
        }
        if (static_cast<int64_t>(hit->second->ID) != id) {
            Clear();
            CatchUp(list);
            const auto again = first_.find(id);
            return again != first_.end() ? again->second : nullptr;
        }
        return hit->second;
    }

    void Clear() {
        first_.clear();
        indexed_ = 0;
        lastIndexed_ = nullptr;
    }

  private:
    void CatchUp(const List& list) {
        if (indexed_ > list.size() || (indexed_ > 0 && list[indexed_ - 1].get() != lastIndexed_)) {
            Clear();
        }
        for (; indexed_ < list.size(); ++indexed_) {
            if (Record* record = list[indexed_].get()) {
                first_.try_emplace(static_cast<int64_t>(record->ID), record);
            }
        }
        lastIndexed_ = indexed_ > 0 ? list[indexed_ - 1].get() : nullptr;
    }

    std::unordered_map<int64_t, Record*> first_;
    std::size_t indexed_ = 0;             // records of the list looked at so far
    const Record* lastIndexed_ = nullptr; // the last of them
};

} // namespace TexGlobals
