// A program whose code holds what an empty cold part of a function leaves behind: a
// frame description of no length at the very address where the next function
// starts. An exception is thrown through that next function to main's catch. Where
// the program's unwind table leads the runtime to the empty description, the
// exception ends the program (by an abort) instead of reaching the catch; where it
// leads to the right one, the program says so and ends with 0. The test beside it
// checks that kv_unwind_check's verdict on this program is its fate.

#include <cstdio>

#if defined(__x86_64__) && defined(__ELF__)

extern "C" void kv_fixture_through(void (*call)());

// kv_fixture_empty: a function of no code that still has its frame description.
// kv_fixture_through: calls `call` (its first argument) with a frame of its own.
asm(R"(
  .text
  .p2align 4
  .globl kv_fixture_empty
  .type kv_fixture_empty, @function
kv_fixture_empty:
  .cfi_startproc
  .cfi_endproc
  .size kv_fixture_empty, 0
  .globl kv_fixture_through
  .type kv_fixture_through, @function
kv_fixture_through:
  .cfi_startproc
  pushq %rbp
  .cfi_def_cfa_offset 16
  .cfi_offset %rbp, -16
  movq %rsp, %rbp
  .cfi_def_cfa_register %rbp
  call *%rdi
  popq %rbp
  .cfi_def_cfa %rsp, 8
  ret
  .cfi_endproc
  .size kv_fixture_through, .-kv_fixture_through
)");

namespace {
[[noreturn]] void Raise() { throw 42; }
}  // namespace

int main() {
  try {
    kv_fixture_through(Raise);
  } catch (int) {
    std::puts("caught");
    return 0;
  }
  std::puts("not thrown");
  return 1;
}

#else

// Elsewhere there is no such code to hold: the program stands for a sound one.
int main() {
  std::puts("caught");
  return 0;
}

#endif
