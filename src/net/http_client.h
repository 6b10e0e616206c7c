// One HTTP or HTTPS exchange (Windows HTTP services). Failures are numbered texts in statusText.
#pragma once
#include <string>

namespace plemora {

// The request, in the order and with the defaults of the program's HTTP operation.
struct HttpRequestParams {
    std::string url;
    int method = 0;  // see MethodVerb
    std::string postText;
    std::string cookies;  // sent; the merged set comes back in HttpResult::cookies
    std::string extraHeaders;
    bool noRedirects = false;
    std::string serverUser, serverPassword;
    std::string proxy, proxyUser, proxyPassword;
    int timeoutSeconds = 0;  // below 1: 30 s per phase
    bool mergeCookies = true;
    bool completeHeaders = true;
    std::string postBytes;  // sent instead of postText when not empty
    bool normalizeHeaderNames = true;
    // Certificates are checked; only an explicit request skips that. Nothing in the program sets it.
    bool ignoreCertificateErrors = false;
};

struct HttpResult {
    std::string text;             // the body as UTF-8 (charset rule); empty when the exchange failed
    std::string cookies;          // merged, when merging ran
    std::string returnedCookies;  // set by the response
    std::string headers;          // the raw response header block
    std::string redirectLocation;
    std::string statusText;   // "200 OK", or an error text
    std::string systemError;  // what the system said of a failed step
    std::string bytes;        // the body as received
    bool answered = false;    // a response came; it may still be an error status
};

HttpResult HttpRequest(const HttpRequestParams& params);

// Status 200 to 299.
bool IsSuccessStatus(const std::string& statusText);

}  // namespace plemora
