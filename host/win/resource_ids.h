#pragma once

// Shared by the resource script and the code that loads the resources.
#define VELLORA_ICON_ID 101
#define VELLORA_SPLASH_IMAGE_ID 102
