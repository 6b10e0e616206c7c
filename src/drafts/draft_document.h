// The editor's JSON drafts: documents of the json layer, under the names the drafts' code reads them by.
#pragma once
#include "json/json_document.h"
#include "json/json_reach.h"

namespace plemora {

using DraftDocument = JsonDocument;
using DraftReach = JsonReach;

}  // namespace plemora
