#pragma once
// What the mail and gateway clients share around libcurl: time limits, one-time library set-up,
// and running a blocking transfer without freezing the window that asked for it.

#include <QString>

#include <functional>

namespace tavrel::io {

struct NetOptions
{
    // Every wait on a server is bounded: reaching it, and the whole exchange.
    int connectTimeoutSeconds = 20;
    int timeoutSeconds = 60;
    // Extra certificate authorities to trust (a file of PEM certificates); empty for the
    // system's own. Lets a school's server with its own authority, and the tests, be verified.
    QString caFile;
};

// Sets up libcurl once for the process; safe to call from anywhere before a transfer.
void ensureCurlReady();

// Runs `work` on a worker thread. Meanwhile the calling thread's event loop keeps turning (when
// there is one), so windows repaint and stop buttons are noticed; returns when `work` is done.
void runAside(const std::function<void()>& work);

} // namespace tavrel::io
