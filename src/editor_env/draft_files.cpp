/*
 * Joins a draft folder's path with the content file's fixed name.
 */
#include "editor_env/draft_files.h"

#include "common/paths.h"

namespace plemora {

std::string DraftContentFile(std::string_view draftFolder) { return JoinPath(draftFolder, kDraftContentFile); }

}  // namespace plemora
