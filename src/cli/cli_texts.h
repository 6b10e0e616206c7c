// What plemora-draft says to its user, in English or, on a Chinese system, in Chinese: one table of every
// message, so that no message exists in one language only.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plemora {

enum class CliLanguage { English, Chinese };

// Chinese when the user's language is any Chinese, as Windows says it (GetUserDefaultUILanguage); elsewhere the
// first of LC_ALL, LC_MESSAGES and LANG that is set.
CliLanguage SystemLanguage();
// "zh_CN.UTF-8", "zh_TW" and "zh" are Chinese; anything else ("C", "en_US.UTF-8", empty) English.
CliLanguage LanguageOfLocale(std::string_view locale);

enum class Said {
    Usage,
    Version,
    ErrorLine,
    NeedCommandAndFolder,
    NeedsValue,
    UnknownOption,
    UnknownCommand,
    TakesNoOption,
    UnexpectedArgument,
    OptionNeeded,
    NeedsFolders,
    ClipsFolder,
    ClipsAndBackgroundsFolders,
    NoSuchFolder,
    NotAPositiveNumber,
    NoSuchFile,
    NoSuchDraftFolder,
    NotADraft,
    KeptCopyNotADraft,
    SegmentBeyondTrack,
    DraftNotRead,
    NoTemplateAnalysed,
    DraftNotSaved,
    NotAMattingTemplate,
    UnknownFormat,
    NoVideoForSubtitles,
    CannotWrite,
    CannotWriteBecause,
    CannotWritePage,
    BadSeed,
    NoClips,
    NeedsVary,
    BadShare,
    BadRange,
    BadShift,
    CannotVary,
    Count,  // of the messages above
};

// One message: {1}, {2}… stand for its arguments, in either language. An English text that counts has its
// singular form beside it, said when the count is 1.
struct CliText {
    Said id;
    std::string_view english, chinese;
    std::string_view englishOne = {};
};

std::span<const CliText> CliTexts();

// The message in `language` with its arguments put in; `count` chooses the English singular.
std::string Say(CliLanguage language, Said what, const std::vector<std::string>& args = {}, int64_t count = -1);

}  // namespace plemora
