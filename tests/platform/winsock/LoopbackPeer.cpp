#include "LoopbackPeerImpl.h"
