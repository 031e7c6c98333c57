// The tray's interface has no code of its own; this file gives it its meta-object.
#include "desktop/trayicon.h"
