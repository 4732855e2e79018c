#include "solver/SearchMemo.h"

#include "numerics/MemoSlot.h"

namespace {

bool SameKey(const SearchKey& a, const SearchKey& b) {
    for (std::size_t i = 0; i < a.arguments.size(); ++i) {
        if (!memo::SameBits(a.arguments[i], b.arguments[i])) return false;
    }
    return memo::SameBits(a.tolerance, b.tolerance) && a.maxIterations == b.maxIterations;
}

}  // namespace

const SearchOutcome* SearchMemo::Find(const SearchKey& key) const {
    for (const Entry& e : entries_) {
        if (e.filled && SameKey(e.key, key)) return &e.outcome;
    }
    return nullptr;
}

void SearchMemo::Keep(const SearchKey& key, const SearchOutcome& outcome) {
    entries_[next_] = {key, outcome, true};
    next_ = (next_ + 1) % kEntries;
}

void SearchMemo::Clear() {
    for (Entry& e : entries_) e.filled = false;
    next_ = 0;
}
