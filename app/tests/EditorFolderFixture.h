#pragma once
// A folder fixture for the tests that open the electrode editor and write their own
// files. Apart from AppTestSupport.h, since the editor's header brings the grid's
// printing names, which clash with the printer's in a unity batch that has both.

#include <fstream>
#include <string>

#include "app/EditUnit.h"
#include "app/tests/AppTestSupport.h"

namespace AppTest {

class EditorFolderFixture : public FolderFixture {
 protected:
  using FolderFixture::FolderFixture;
  void TearDown() override {
    if (EditUnit::EditForm) EditUnit::EditForm->Free();
    EditUnit::EditForm = nullptr;
    FolderFixture::TearDown();
  }
  // Writes Text as the file Name in the folder; its path.
  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string file = (Dir / Name).string();
    std::ofstream(file, std::ios::binary) << Text;
    return file;
  }
};

}  // namespace AppTest
