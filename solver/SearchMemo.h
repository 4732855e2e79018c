#pragma once
// Remembered inner searches. A search is a deterministic function of its
// three arguments and the two settings it reads (its tolerance and the
// iteration limit); when it raised nothing and said nothing on the console,
// repeating it only repeats its effects on the solver and the evaluator. The
// Brack3 bisection asks for the same total hundreds of times once its
// interval stops shrinking, so the latest few searches are kept.

#include <array>
#include <cstddef>
#include <cstdint>

struct SearchKey {
    std::array<long double, 3> arguments;
    long double tolerance;
    int maxIterations;
};

// What a finished search leaves behind.
struct SearchOutcome {
    long double result;
    int count;
    long double x, a, b;  // the evaluator's fields after its last evaluation
};

class SearchMemo {
  public:
    // The outcome remembered for key, or nullptr.
    const SearchOutcome* Find(const SearchKey& key) const;
    // Remembers an outcome, replacing the oldest one kept.
    void Keep(const SearchKey& key, const SearchOutcome& outcome);
    void Clear();

  private:
    static constexpr int kEntries = 8;
    struct Entry {
        SearchKey key{};
        SearchOutcome outcome{};
        bool filled = false;
    };
    std::array<Entry, kEntries> entries_{};
    int next_ = 0;
};

// Drops the remembered searches of both kinds; every solve starts afresh, so
// its cost does not depend on the solves before it.
void ForgetSearches();

// The fixed memory the remembered searches take, in bytes.
std::size_t SearchMemoryBytes();
