#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "common/win32/handles.h"

int main(int argc, char** argv) {
    // As the program's entry point does: the windows the tests make use COM on this thread.
    const plemora::ComApartment com;
    INITCOMMONCONTROLSEX init{sizeof init,
                              ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
