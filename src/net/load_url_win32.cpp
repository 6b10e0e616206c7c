#include "net/http_client.h"
#include "net/load_url.h"

namespace plemora {

bool LoadJsonUrl(JsonDocument& document, std::string_view url) {
    HttpRequestParams request;
    request.url = std::string(url);
    const HttpResult answer = HttpRequest(request);
    if (!answer.Succeeded()) {
        document.Clear();
        return false;
    }
    return document.LoadText(answer.bytes);
}

}  // namespace plemora
