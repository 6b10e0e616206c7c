// The model editor's processes, as the rules that bring a lost editor back will be tested against them.
#include <gtest/gtest.h>

#include "common/ascii.h"
#include "common/paths.h"
#include "model_editor.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using testing::ModelEditor;
using testing::ReadBytes;
using testing::TempFolder;

// Gives each test a model editor with one draft and an empty output folder. Time passes only as
// Sleep is called on the model, so waits of many seconds cost nothing.
class ModelDesktop : public ::testing::Test {
protected:
    // Opens the draft, its export dialog, and starts the export: the file lands `exportTakes` later.
    void StartExport() {
        // The window is looked up afresh before each click, because the click points are relative
        // to the client area of whichever window the editor shows at that moment. Looking it up
        // here also lets the same steps serve an editor started later under another process id.
        const WindowId list = editor.FindEditorWindow();
        editor.SetCursorPoint(ClientToScreen(editor.ClientOrigin(list), 288, 286));
        editor.MouseClick(1);
        // A sleep of zero lets the click take effect, so that the editing window is up before the
        // chord is pressed.
        editor.Sleep(0, {});
        editor.PressKeyChord(17, 69);
        const WindowId dialog = editor.FindEditorWindow();
        editor.SetCursorPoint(ClientToScreen(editor.ClientOrigin(dialog), 540, 406));
        editor.MouseClick(1);
    }
    bool Exported() const { return FileExists(JoinPath(output.Path(), "草稿.mp4")); }

    // Members are built in the order declared: editor takes both the draft's path and the output
    // folder, so it has to stay last.
    TempFolder drafts, output;
    std::string draft = drafts.Write("草稿/draft_content.json",
                                     R"({"duration":5000000,"materials":{"videos":[{"path":"a"},{"path":"b"}]}})");
    ModelEditor editor{draft, "草稿", output.Path()};
};

TEST_F(ModelDesktop, OnlyTheProgramNamedIsEnded) {
    const std::string editorImage(ModelEditor::kEditorImage), foreignImage(ModelEditor::kForeignImage);
    std::string capitals = editorImage;
    for (char& c : capitals) c = AsciiUpper(c);
    // A process is ended only if its id and its image path both match. The path is compared
    // without regard to case, while a right id with a wrong path, or the reverse, gives
    // OtherProgram.
    struct Case {
        const char* what;
        ProcessId process;
        std::string image;
        Ending ending;
        bool editorLeft;
    } cases[] = {
        {"the editor", ModelEditor::kEditorProcess, editorImage, Ending::Ended, false},
        {"the editor, its path in capitals", ModelEditor::kEditorProcess, capitals, Ending::Ended, false},
        {"the editor's id with another program", ModelEditor::kEditorProcess, foreignImage, Ending::OtherProgram, true},
        {"another program with the editor's path", ModelEditor::kForeignProcess, editorImage, Ending::OtherProgram,
         true},
        {"an id no process has", 4321, editorImage, Ending::Gone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ending the editor changes the model for good, so each case starts with a new one.
        ModelEditor model{draft, "草稿", output.Path()};
        const WindowId foreign = model.AddForeignWindow(false);
        // With the editor in front of the foreign window, a later change of foreground can only
        // come from the editor's end.
        model.BringToFront(model.FindEditorWindow());
        std::string error;
        EXPECT_EQ(model.EndProcess(c.process, c.image, &error), c.ending);
        // An id that is already gone is no error; a message is written only when another program
        // holds the id.
        EXPECT_EQ(error.empty(), c.ending != Ending::OtherProgram);
        EXPECT_EQ(model.FindEditorWindow() != 0, c.editorLeft);
        EXPECT_EQ(model.ProcessImagePath(ModelEditor::kEditorProcess).empty(), !c.editorLeft);
        EXPECT_EQ(model.ProcessImagePath(ModelEditor::kForeignProcess), foreignImage);
        EXPECT_TRUE(model.IsWindowVisible(foreign));
        EXPECT_EQ(model.ForegroundWindow() == foreign, !c.editorLeft);
        EXPECT_EQ(model.ends, c.editorLeft ? 0 : 1);
        // Once ended, its id is no one's.
        if (!c.editorLeft) {
            EXPECT_EQ(model.EndProcess(c.process, c.image, nullptr), Ending::Gone);
        }
    }
}

TEST_F(ModelDesktop, AnEndedEditorsExportNeverLandsAndAStartedOneWorks) {
    StartExport();
    editor.Sleep(100, {});
    ASSERT_EQ(editor.EndProcess(ModelEditor::kEditorProcess, ModelEditor::kEditorImage, nullptr), Ending::Ended);
    // Long enough for a pending export to show itself if the ended process could still write one.
    editor.Sleep(10'000, {});
    EXPECT_FALSE(Exported());
    EXPECT_EQ(editor.EditorProcess(), 0u);

    std::string error;
    // Programs other than the editor are refused with id 0 and a reason, and the refusal is not
    // counted in starts, which is 1 at the end.
    EXPECT_EQ(editor.StartProgram("C:\\Windows\\notepad.exe", &error), 0u);
    EXPECT_FALSE(error.empty());
    // The process exists as soon as it is started, but its window appears only after startTakes:
    // none at 4999 ms, there at 5000.
    editor.startTakes = 5000;
    const ProcessId started = editor.StartProgram(ModelEditor::kEditorImage, nullptr);
    ASSERT_NE(started, 0u);
    // A new id means that a caller still holding the old one cannot end the new editor by mistake.
    EXPECT_NE(started, ModelEditor::kEditorProcess);
    EXPECT_EQ(editor.ProcessImagePath(started), ModelEditor::kEditorImage);
    editor.Sleep(4999, {});
    EXPECT_EQ(editor.FindEditorWindow(), 0u);
    editor.Sleep(1, {});
    const WindowId list = editor.FindEditorWindow();
    ASSERT_NE(list, 0u);
    EXPECT_EQ(editor.ProcessOf(list), started);
    EXPECT_EQ(editor.ForegroundWindow(), list);
    StartExport();
    editor.Sleep(editor.exportTakes, {});
    EXPECT_TRUE(Exported());
    EXPECT_EQ(editor.starts, 1);
}

TEST_F(ModelDesktop, AnEditorThatDoesNotAnswerTakesNoInput) {
    const WindowId foreign = editor.AddForeignWindow(false), list = editor.FindEditorWindow();
    editor.BringToFront(list);
    editor.notAnswering = true;
    EXPECT_FALSE(editor.IsAnswering(list, 1000));
    EXPECT_TRUE(editor.IsAnswering(foreign, 1000));
    // The hung editor's window can still be found, so every step runs, but its input is dropped
    // and not queued. That is why the count of "editing" is 0 here and 1, not 2, after the second
    // attempt.
    StartExport();
    editor.Sleep(10'000, {});
    EXPECT_EQ(editor.Count("editing"), 0);
    EXPECT_FALSE(Exported());

    editor.notAnswering = false;
    EXPECT_TRUE(editor.IsAnswering(list, 1000));
    StartExport();
    editor.Sleep(editor.exportTakes, {});
    EXPECT_TRUE(Exported());
    // What it was asked while it hung it never does.
    EXPECT_EQ(editor.Count("editing"), 1);
}

TEST_F(ModelDesktop, PicturesAreSmallPngsOrFailWithTheReason) {
    const std::string file = JoinPath(output.Path(), "画面.png");
    std::string error;
    ASSERT_TRUE(editor.SaveScreenPicture(file, &error)) << error;
    const std::string png = ReadBytes(file);
    // The length 16 is given because the literal holds zero bytes, which would otherwise end the
    // string early. It covers the 8-byte PNG signature, the header chunk's length of 13 and its
    // name.
    EXPECT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    EXPECT_LT(png.size(), 2000u);
    EXPECT_EQ(editor.pictures, 1);

    // A missing folder is not created for the picture; the call fails, and pictures counts only
    // those that were saved.
    EXPECT_FALSE(editor.SaveScreenPicture(JoinPath(JoinPath(output.Path(), "没有的文件夹"), "画面.png"), &error));
    EXPECT_FALSE(error.empty());
    editor.picturesFail = true;
    // Emptied so that the reason left by the failure above cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(editor.SaveScreenPicture(file, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(editor.pictures, 1);
}

}  // namespace
}  // namespace plemora
