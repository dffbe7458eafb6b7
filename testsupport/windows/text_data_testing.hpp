#pragma once
// Driving the text data column import's file page in window tests: a file chosen in its chooser
// as a click in the file list chooses it.
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/load_schedule/text_data_wizard.hpp"

namespace KelTest {

inline void ChooseDataFile(TextFileOpenPanel* page, const std::string& dir, const std::string& name)
{
    KELFilePanel* panel = page->filePanel;
    panel->SetDirectory(dir.c_str(), true);
    FX::FXFileList* list = panel->GetFileList();
    list->setPattern("*");
    list->scan(TRUE);
    for (int i = 0; i < list->getNumItems(); ++i)
        if (name == list->getItemFilename(i).text()) {
            list->selectItem(i);
            panel->handle(list, FXSEL(FX::SEL_SELECTED, KELFilePanel::ID_FILE_LIST), reinterpret_cast<void*>(FX::FXival(i)));
            return;
        }
    ADD_FAILURE() << name << " not listed";
}

}  // namespace KelTest
