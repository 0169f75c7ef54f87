// A program without the splash image still covers its window, in the plain background colour.
#include "check.h"
#include "splash_fixture.h"

using namespace SplashFixture;

TEST_CASE(missingImageGivesAPlainDarkWindow)
{
    OverlayOnParent splash(1280, 720);
    REQUIRE(splash.overlay.window());
    const SIZE size{1280, 720};
    const POINT points[]
        = {clientPoint(size, discX, discY), clientPoint(size, letterX, letterY), {640, 360}, {2, 2}, {1277, 717}};
    for (const POINT p : points)
        checkPixel(splash.overlay.window(), p, isBackground, "background");
}
