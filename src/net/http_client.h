// One HTTP or HTTPS exchange (Windows HTTP services).
#pragma once
#include <string>

#include "net/http_rules.h"

namespace plemora {

struct HttpRequestParams {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::string extraHeaders;
    bool noRedirects = false;
    int timeoutSeconds = 0;  // below 1: 30 s per phase
    // Certificates are checked; only an explicit request skips that. Nothing in the program sets it.
    bool ignoreCertificateErrors = false;
};

struct HttpResult {
    std::string text;             // the body as UTF-8 (charset rule); empty when the exchange failed
    std::string returnedCookies;  // set by the response
    std::string headers;          // the raw response header block
    std::string redirectLocation;
    bool answered = false;   // a response came; it may still be an error status
    int status = 0;          // of the response
    std::string statusLine;  // "200 OK", as the response has it
    HttpFailure failure = HttpFailure::None;
    std::string systemError;  // what the system said of the failed step
    std::string bytes;        // the body as received

    // Status 200 to 299.
    bool Succeeded() const { return answered && status >= 200 && status <= 299; }
    // "200 OK" once answered, else the failed step's text.
    std::string StatusText() const { return answered ? statusLine : std::string(FailureText(failure)); }
};

HttpResult HttpRequest(const HttpRequestParams& params);

}  // namespace plemora
