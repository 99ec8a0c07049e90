#include "world/EffectRoles.h"

void BindEffectSlotsByName()
{
    // TODO(effect roles): bind the roles once the role table exists.
}
