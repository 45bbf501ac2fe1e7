#pragma once
// The start of most grid tests: a form holding one grid without scroll bars,
// 20 pixels smaller than the form each way, so that cell places are known.

#include "grid/GridView.h"
#include "platform/ui/tests/UiFixture.h"

template <class TGrid = TGridView>
class GridFixture : public UiTest {
 protected:
  explicit GridFixture(int FormWidth = 500, int FormHeight = 400) : FFormWidth(FormWidth), FFormHeight(FormHeight) {
    form = Application->CreateForm<TForm>();
    form->SetBounds(0, 0, FormWidth, FormHeight);
    NewGrid();
  }
  // A fresh grid in place of the one there.
  void NewGrid() {
    if (grid) grid->Free();
    grid = Create<TGrid>(form);
    grid->SetParent(form);
    grid->SetScrollBars(TScrollStyle::ssNone);
    grid->SetBounds(0, 0, FFormWidth - 20, FFormHeight - 20);
  }
  // Cols by Rows cells that can be edited.
  void EditableCells(int Cols = 5, int Rows = 5) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetOptions(grid->GetOptions() + goEditing);
  }

  TForm* form = nullptr;
  TGrid* grid = nullptr;

 private:
  int FFormWidth, FFormHeight;
};
