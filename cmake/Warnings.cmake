# Warnings on everywhere; IEEE semantics kept (no fast-math, no contraction into FMA)
# because the calculator's results are specified to the last bit.
add_library(tq_options INTERFACE)
target_compile_options(tq_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -ffp-contract=off -fno-fast-math)
if(TQ_WERROR)
  target_compile_options(tq_options INTERFACE -Werror)
endif()
