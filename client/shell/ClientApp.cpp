/*
 * Defines the single application object that start-up fills with the instance, window and name.
 */
#include "shell/ClientApp.h"

CClientApp g_ClientApp;
