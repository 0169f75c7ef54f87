/*
 * Chooses the wide layout from 720 on: 720 is wide, 719.5 is not.
 */
#include "theme/layout_rules.h"

bool LayoutRules::isWide(double width)
{
    return width >= wideWidth;
}
