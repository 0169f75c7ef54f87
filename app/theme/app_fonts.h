#pragma once

// Registers the fonts the views name: the bundled Material Icons face, and Inter in place of "Segoe UI".
namespace AppFonts {
void install();
}
