// The map loops run over thousands of words with no branches: built as well for the wider vector
// units of newer processors, the one the processor has is taken when the program starts.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(MERO_NO_WIDE_LOOPS)
#define MERO_WIDE_LOOP __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define MERO_WIDE_LOOP
#endif
