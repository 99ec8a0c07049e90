#include "data/ClientApp.h"

CClientApp g_ClientApp;
