#include "drafts/draft_document.h"
#include "net/http_client.h"

namespace plemora {

bool DraftDocument::LoadUrl(std::string_view url) {
    HttpRequestParams request;
    request.url = std::string(url);
    const HttpResult answer = HttpRequest(request);
    if (!answer.answered || !IsSuccessStatus(answer.statusText)) {
        Clear();
        return false;
    }
    return LoadText(answer.bytes);
}

}  // namespace plemora
