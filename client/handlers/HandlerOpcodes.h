// The opcodes of the server messages the handlers answer (the requests are in net/Opcodes.h).
#pragma once

#include "win32/Types.h"

inline constexpr WORD SC_LOGIN = 0x4402;
inline constexpr WORD SC_SERVER_LIST = 0x4404;
inline constexpr WORD SC_CHANNEL_STATUS = 0x4406;
inline constexpr WORD SC_CHANNEL_ENTER = 0x4408;
inline constexpr WORD SC_CHARACTER_LIST = 0x440A;
