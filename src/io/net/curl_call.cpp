#include "curl_setup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace tavrel::io {

void ensureCurlReady()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void setUpTransfer(CURL* handle, const char* protocols, const NetOptions& options)
{
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(options.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Left alone without a file of our own: the handle then trusts the system's authorities.
    // libcurl keeps its own copy of the path.
    if (const QByteArray caFile = options.caFile.toLocal8Bit(); !caFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
}

size_t feedUpload(char* buffer, size_t size, size_t count, void* source)
{
    auto* up = static_cast<UploadSource*>(source);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), up->bytes.size() - up->at);
    memcpy(buffer, up->bytes.constData() + up->at, size_t(n));
    up->at += n;
    return size_t(n);
}

void runAside(const std::function<void()>& work)
{
    ensureCurlReady();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::thread worker([&] {
        work();
        // Queued: the quit is handled inside exec(), even when the work ends before exec starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

} // namespace tavrel::io
