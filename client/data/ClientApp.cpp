/*
 * Defines the single application record and the last connected channel's name.
 */
#include "data/ClientApp.h"

CClientApp g_ClientApp;
std::string g_strChannelName;
