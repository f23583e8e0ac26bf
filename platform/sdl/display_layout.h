#pragma once

// The layout of the screen in the window is shared with the page's host and
// lives in the platform core; the presenter still reaches it by this name.
#include "platform/display_layout.h"
