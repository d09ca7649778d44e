// Texts and index lists on the wire.
#include "net_proto/wire.h"

#include "util/utf8.h"

namespace brunvalder::net {

void push_string(Bytes& out, std::string_view s) {
  push_count(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}

void push_id_list(Bytes& out, std::span<const Index> ids) {
  push_count(out, ids.size());
  for (Index i : ids) push_index(out, i);
}

std::optional<std::string> MsgReader::read_string() {
  const auto n = read_count();
  if (!n || !need(*n)) return std::nullopt;
  const std::string_view raw(reinterpret_cast<const char*>(data_ + pos_), *n);
  pos_ += *n;
  if (utf8::valid(raw)) return std::string(raw);
  // Each byte that starts no valid sequence becomes one U+FFFD.
  std::string text;
  text.reserve(raw.size() + 8);
  for (size_t i = 0; i < raw.size();) utf8::append(text, utf8::next(raw, i));
  return text;
}

std::optional<std::vector<Index>> MsgReader::read_id_list() {
  const auto n = read_count();
  // The indices must all be there before the list is made.
  if (!n || !need(size_t{*n} * 4)) return std::nullopt;
  std::vector<Index> ids;
  ids.reserve(*n);
  for (uint32_t k = 0; k < *n; ++k) ids.push_back(take_u32());
  return ids;
}

}  // namespace brunvalder::net
