#pragma once

#include "duel/enemy/action_speach_bubble.h"

namespace corvane {

// The map's poster speaker: the duel's speech bubble under its own name, found by the object name
// "SabarSpeachBubble".
class SabarSpeachBubble : public ActionSpeachBubble {};

}  // namespace corvane
