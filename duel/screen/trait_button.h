#pragma once

#include "foundation/ui/custom_button.h"

namespace corvane {

// The info panel's opening button; a button of its own type so that the trait lesson can find it.
class TraitButton : public CustomButton {};

}  // namespace corvane
