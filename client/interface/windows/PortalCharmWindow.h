// The portal charm's window (WND_PORTAL_CHARM): records the place the charm leads back to, or
// moves there. The charm in use is the pending item.
#pragma once

#include "interface/windows/Controls.h"

enum class PortalCharmControl : int { Title = 2, MoveToRecorded = 5, Record = 6 };

void SetupPortalCharmWindow();

void OnPortalCharmEvent(int value);
