// The editor runs on Windows only: elsewhere there is no editor data folder.
#include "editor_env/editor_paths.h"

namespace plemora {

EditorPaths CurrentEditorPaths() { return {}; }

}  // namespace plemora
