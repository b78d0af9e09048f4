#include "app/setup_settings.h"

SetupSettings setupSettings;
