#pragma once
// The options every libcurl transfer of ours starts from. It brings in libcurl's own header, so
// only io's sources include it.

#include "curl_call.h"

#include <QByteArray>

#include <curl/curl.h>

namespace tavrel::io {

// Sets on `handle` what the mail and gateway transfers have in common: only `protocols` (libcurl's
// list, e.g. "smtp" or "http,https") may be spoken, the address comes from the settings file;
// both time limits of `options`; no signals, as transfers run on worker threads; the server's
// certificate and name are verified, against `options.caFile` when one is given; and no proxy,
// so the login and password go to the server the settings name and nowhere else.
void setUpTransfer(CURL* handle, const char* protocols, const NetOptions& options);

// Bytes held in memory that an upload reads: give `&feedUpload` as CURLOPT_READFUNCTION and the
// source as CURLOPT_READDATA.
struct UploadSource
{
    QByteArray bytes;
    qsizetype at = 0;
};
size_t feedUpload(char* buffer, size_t size, size_t count, void* source);

} // namespace tavrel::io
