// libFuzzer target for the key decoder: any bytes a terminal may send, cut
// anywhere, must decode to keys the program can read (a plain key is never
// the 0 that announces a scan code, an extended key is one of the table's),
// always make progress, and give the same keys whether the bytes come all
// at once or one by one.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace cl50 {

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool KnownScan(uint8_t scan) {
  static const std::set<uint8_t> scans = [] {
    std::set<uint8_t> all;
    for (const KeySequence& row : KeySequences()) all.insert(row.scan);
    return all;
  }();
  return scans.count(scan) > 0;
}

// Decodes what is pending as the console does; with `atEnd` nothing more
// comes (the console's wait for the rest of a sequence ran out).
void DecodePending(std::string& pending, bool atEnd, std::vector<KeyEvent>& keys) {
  while (!pending.empty()) {
    const KeyDecoding d = DecodeKey(pending, !atEnd);
    if (d.outcome == KeyDecoding::NeedMore) {
      Require(!atEnd);
      return;
    }
    Require(d.used >= 1 && d.used <= pending.size());
    if (d.outcome == KeyDecoding::Key) {
      Require(d.key.extended ? KnownScan(d.key.code) : d.key.code != 0);
      keys.push_back(d.key);
    }
    pending.erase(0, d.used);
  }
}

std::vector<KeyEvent> KeysOf(std::string_view bytes, size_t piece) {
  std::vector<KeyEvent> keys;
  std::string pending;
  for (size_t i = 0; i < bytes.size(); i += piece) {
    pending.append(bytes.substr(i, piece));
    DecodePending(pending, false, keys);
  }
  DecodePending(pending, true, keys);
  Require(pending.empty());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<KeyEvent> whole = KeysOf(bytes, bytes.size() + 1);
  Require(whole == KeysOf(bytes, 1));
  return 0;
}

}  // namespace cl50
