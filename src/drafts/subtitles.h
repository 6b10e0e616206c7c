// Collecting a draft's texts into a text file beside its first video.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

struct ExtractedTexts {
    std::string videoPath;  // first video material
    std::string textFile;   // videoPath + ".txt"; empty when the draft has no video to put it beside
    std::string text;       // every text material, "\r\n" between them
    bool written = false;
};

// Reads draftFolder's content file and writes the text file.
ExtractedTexts ExtractTexts(std::string_view draftFolder);

}  // namespace plemora
