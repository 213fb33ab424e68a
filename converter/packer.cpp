#include "packer.hpp"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace strtab2c {

namespace {

using Symbols = std::vector<std::uint16_t>;
// The packer's own numbers, which index its tables: the bytes, the end, then the pairs; written
// as the decoder's (field()).
constexpr unsigned kPackEnd = 256;
constexpr unsigned kPackFirstPair = 257;
static_assert(STRTAB2C_END == -1 && STRTAB2C_FIRST_PAIR == -2, "the end, then the pairs down");
// The pairs' fields stop above the bytes.
constexpr unsigned kMaxPairs = (1u << STRTAB2C_PAIR_BITS) - kPackEnd - 1;

// Symbol s (a byte or a pair) as the decoder numbers it, in a field's 12 bits.
unsigned field(unsigned s) {
  const int symbol = s < kPackEnd ? static_cast<int>(s)
                                  : STRTAB2C_FIRST_PAIR - static_cast<int>(s - kPackFirstPair);
  return static_cast<unsigned>(symbol) & ((1u << STRTAB2C_PAIR_BITS) - 1);
}
// A pair pays for its three bytes from about this many uses on (measured on real catalogs with
// bench/compress_flash.py: fewer or more cost flash).
constexpr std::uint32_t kMinUses = 4;
constexpr std::size_t kPairsPerPass = 256;
constexpr std::uint16_t kNoMoreCodes = 0xffff;
// A pair nested d deep takes up to d places on the decoder's stack as it expands: two spare kept.
constexpr unsigned kDeepestPair = kPackDepth - 2;

std::uint32_t key(std::uint16_t a, std::uint16_t b) { return std::uint32_t{a} << 16 | b; }

// Byte pairs, then pairs of pairs: each pass counts the adjacent symbols of the strings (never
// across an end) and replaces the most used pairs, most used first, each one that overlaps none
// taken before it in the pass.
void replace_pairs(Symbols* text, Symbols* pairs) {
  std::vector<unsigned> depth(kPackFirstPair, 0);
  std::unordered_map<std::uint32_t, std::uint32_t> uses;
  while (pairs->size() / 2 < kMaxPairs) {
    uses.clear();
    for (std::size_t i = 0; i + 1 < text->size(); ++i) {
      if ((*text)[i] != kPackEnd && (*text)[i + 1] != kPackEnd)
        ++uses[key((*text)[i], (*text)[i + 1])];
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranked;  // uses, key
    for (const auto& [k, n] : uses) {
      if (n >= kMinUses) ranked.emplace_back(n, k);
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
      return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    // Replacing (a, b) changes the uses of pairs that overlap it in the text, those that end with
    // a or begin with b: a pass takes none of those.
    std::unordered_map<std::uint32_t, std::uint16_t> chosen;
    std::vector<bool> begins(depth.size(), false), ends(depth.size(), false);
    for (const auto& [n, k] : ranked) {
      const std::uint16_t a = static_cast<std::uint16_t>(k >> 16),
                          b = static_cast<std::uint16_t>(k);
      if (chosen.size() == kPairsPerPass || pairs->size() / 2 == kMaxPairs) break;
      if (ends[a] || begins[b] || std::max(depth[a], depth[b]) + 1 > kDeepestPair) {
        continue;
      }
      begins[a] = ends[b] = true;
      const auto symbol = static_cast<std::uint16_t>(kPackFirstPair + pairs->size() / 2);
      chosen.emplace(k, symbol);
      pairs->push_back(a);
      pairs->push_back(b);
      depth.push_back(std::max(depth[a], depth[b]) + 1);
      begins.push_back(false);
      ends.push_back(false);
    }
    if (chosen.empty()) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text->size(); ++i) {
      const auto found = i + 1 < text->size() && begins[(*text)[i]]
                             ? chosen.find(key((*text)[i], (*text)[i + 1]))
                             : chosen.end();
      if (found != chosen.end()) {
        (*text)[out++] = found->second;
        ++i;
      } else {
        (*text)[out++] = (*text)[i];
      }
    }
    text->resize(out);
  }
}

// Code lengths of a Huffman code for the used symbols, none longer than kPackMaxBits: where the
// code runs longer, the rarest uses are halved (at least 1) and the code made again.
std::vector<unsigned> code_lengths(std::vector<std::uint64_t> uses) {
  for (;;) {
    struct Node {
      std::uint64_t weight;
      std::uint32_t id;  // leaves first, by symbol: ties fall the same way every run
      bool operator>(const Node& o) const {
        return weight != o.weight ? weight > o.weight : id > o.id;
      }
    };
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    std::vector<std::uint32_t> parent(uses.size(), 0);
    for (std::uint32_t s = 0; s < uses.size(); ++s) {
      if (uses[s] > 0) queue.push({uses[s], s});
    }
    std::vector<unsigned> lengths(uses.size(), 0);
    if (queue.size() == 1) lengths[queue.top().id] = 1;
    while (queue.size() > 1) {
      const Node a = queue.top();
      queue.pop();
      const Node b = queue.top();
      queue.pop();
      const auto id = static_cast<std::uint32_t>(parent.size());
      parent.push_back(0);
      parent[a.id] = parent[b.id] = id;
      queue.push({a.weight + b.weight, id});
    }
    unsigned longest = 0;
    for (std::uint32_t s = 0; s < uses.size(); ++s) {
      if (uses[s] == 0 || queue.size() != 1) continue;
      for (std::uint32_t n = s; n != queue.top().id; n = parent[n]) ++lengths[s];
      longest = std::max(longest, lengths[s]);
    }
    if (longest <= kPackMaxBits) return lengths;
    for (auto& u : uses) {
      if (u > 0) u = (u + 1) / 2;
    }
  }
}

}  // namespace

PackedTable pack(const std::vector<std::string_view>& strings) {
  PackedTable p;
  p.count = static_cast<std::uint32_t>(strings.size());
  Symbols text;
  for (std::string_view s : strings) {
    for (unsigned char c : s) text.push_back(c);
    text.push_back(kPackEnd);
  }
  Symbols pairs;  // two symbols for each of kPackFirstPair, ..., as they were made
  replace_pairs(&text, &pairs);

  std::vector<std::uint64_t> uses(kPackFirstPair + pairs.size() / 2, 0);
  for (std::uint16_t s : text) ++uses[s];
  std::vector<unsigned> lengths = code_lengths(uses);
  // The end is the first pair of all (the decoder tells it by its number alone): no pair's code
  // shorter than its. A swap of two lengths keeps the code whole, at the cost of a few bits
  // where the pair is the more frequent.
  for (std::size_t s = kPackFirstPair; s < lengths.size(); ++s) {
    if (lengths[s] > 0 && lengths[s] < lengths[kPackEnd]) std::swap(lengths[s], lengths[kPackEnd]);
  }
  // Canonical, in the decoder's order: by length; within a length the literals (the bytes), then
  // the pairs (the end, then the pairs made), numbered in that order; the pairs no code stands
  // for after all.
  unsigned max_bits = 0;
  for (unsigned n : lengths) max_bits = std::max(max_bits, n);
  std::vector<std::uint16_t> order;  // the symbols, in the order of their codes
  std::vector<std::uint16_t> id(lengths.size());
  auto next_pair = static_cast<std::uint16_t>(kPackFirstPair);
  for (unsigned n = 1; n <= max_bits; ++n) {
    std::uint16_t literals = 0, pairs = 0;
    for (std::uint16_t s = 0; s < kPackEnd; ++s) {
      if (lengths[s] != n) continue;
      order.push_back(s);
      p.literals.push_back(static_cast<std::uint8_t>(s));
      ++literals;
    }
    for (std::size_t s = kPackEnd; s < lengths.size(); ++s) {
      if (lengths[s] != n) continue;
      order.push_back(static_cast<std::uint16_t>(s));
      if (s != kPackEnd) id[s] = next_pair++;
      ++pairs;
    }
    p.counts.push_back(literals);
    p.counts.push_back(pairs);
  }
  for (std::uint16_t s = 0; s < kPackFirstPair; ++s) id[s] = s;
  for (std::size_t s = kPackFirstPair; s < lengths.size(); ++s) {
    if (lengths[s] == 0) id[s] = next_pair++;
  }
  std::vector<std::uint16_t> made(next_pair - kPackFirstPair);  // each pair's symbol as made
  for (std::size_t s = kPackFirstPair; s < lengths.size(); ++s) {
    made[id[s] - kPackFirstPair] = static_cast<std::uint16_t>(s);
  }
  p.pairs.assign(3, 0);  // the end's place: the decoder counts the pairs from it
  for (const std::uint16_t s : made) {
    const unsigned left = field(id[pairs[2 * (s - kPackFirstPair)]]);
    const unsigned right = field(id[pairs[2 * (s - kPackFirstPair) + 1]]);
    p.pairs.push_back(static_cast<std::uint8_t>(left));
    p.pairs.push_back(static_cast<std::uint8_t>((left >> 8) | (right & 15) << 4));
    p.pairs.push_back(static_cast<std::uint8_t>(right >> 4));
  }
  std::vector<std::uint32_t> code(lengths.size(), 0);
  std::uint32_t next = 0;
  for (std::size_t i = 0, n = 1; i < order.size(); ++i) {
    for (; lengths[order[i]] > n; ++n) next <<= 1;
    code[order[i]] = next++;
  }

  // Past the longest code counts no code reaches: the decoder's loop ends there whatever the bits
  // (the code of a table of empty strings alone, "0", leaves "1" unused).
  p.counts.push_back(kNoMoreCodes);
  p.counts.push_back(kNoMoreCodes);

  // The strings' codes, one after another, each block's first string from a byte of its own.
  std::size_t at = 0;  // in bits
  std::size_t string_start = 0;
  std::size_t started = 0;
  bool starting = true;
  for (std::uint16_t s : text) {
    if (starting && started++ % kPackBlock == 0) {
      at = p.bits.size() * 8;
      p.blocks.push_back(static_cast<std::uint32_t>(p.bits.size()));
    }
    if (starting) string_start = at;
    starting = false;
    for (unsigned b = lengths[s]; b-- > 0;) {
      if (at % 8 == 0) p.bits.push_back(0);
      if ((code[s] >> b) & 1) p.bits.back() |= static_cast<std::uint8_t>(0x80u >> (at % 8));
      ++at;
    }
    if (s == kPackEnd) {
      p.string_bits.push_back(static_cast<std::uint32_t>(at - string_start));
      starting = true;
    }
  }
  return p;
}

}  // namespace strtab2c
