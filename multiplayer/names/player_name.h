#pragma once

// Player names: the cut to a name's length and the judgement of a name that comes from a peer.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

class MultiplayerNameChecker;

// A name keeps at most this many UTF-16 units, as the phones count them.
inline constexpr std::size_t kNameLengthUnits = 12;

// The longest head of `name` that fits in `max_units` UTF-16 units, cut between code points, never
// inside a UTF-8 sequence or a surrogate pair. Shorter names stay whole.
std::string CutName(std::string_view name, std::size_t max_units = kNameLengthUnits);

// Whether the text is well-formed UTF-8 without control characters.
bool IsPrintableUtf8(std::string_view text);

// What the game shows of a name a peer sent: cut like the player's own, or empty when it is not
// printable text or the word filter refuses it.
std::string PeerDisplayName(std::string_view name, const MultiplayerNameChecker& checker);

}  // namespace corvane
