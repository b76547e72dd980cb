#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// A series description as stored: code page 1250, hard line breaks CR LF, and the automatic wraps
// of the description box as CR CR LF, so the protocol and the report show the lines the operator saw.

// At most this many characters are typed (a hard break counts two, as CR LF) ...
constexpr size_t MaxTypedDescription = 1000;
// ... and at most this many bytes are stored, soft breaks included.
constexpr size_t MaxStoredDescription = 1023;

// The text without its soft breaks, hard breaks as "\n". A lone CR is dropped.
std::string DescriptionContent(std::string_view stored);
// Characters the content takes in the box: a hard break counts two.
size_t TypedDescriptionSize(std::string_view content);

// The content cut into paragraphs (at hard breaks) and each paragraph into its displayed lines.
using WrappedDescription = std::vector<std::vector<std::string>>;
// Bytes of the stored form with every soft break.
size_t StoredDescriptionSize(const WrappedDescription &wrapped);
// The stored form. When the soft breaks do not all fit in `limit`, the last ones are left out: a
// reader wraps the text again anyway, while a cut would lose what was typed. Content longer than
// `limit` is the caller's to prevent; it is then cut at a character, never inside a break.
std::string StoreDescription(const WrappedDescription &wrapped, size_t limit = MaxStoredDescription);

} // namespace hk240
