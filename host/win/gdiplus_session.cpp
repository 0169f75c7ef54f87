/*
 * Ties the lifetime of GDI+ to a static object made on first use.
 */
#include "gdiplus_session.h"

#include <windows.h>

#include <gdiplus.h>

namespace Win32 {

namespace {

class GdiplusSession {
public:
    GdiplusSession()
    {
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    ~GdiplusSession()
    {
        // A zero token means there is no session to end.
        if (m_token)
            Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR m_token = 0;
};

} // namespace

void ensureGdiplusStarted()
{
    // Later calls find the object already built, and concurrent first calls wait for it.
    static GdiplusSession session;
}

} // namespace Win32
