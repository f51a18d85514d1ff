# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer on every target of the build,
# the program and the whole test suite alike. scripts/test-sanitizers.sh builds this
# configuration and runs the tests in it; any report fails the run.
option(TQ_SANITIZE "Build everything with ASan, LSan and UBSan" OFF)
if(TQ_SANITIZE)
  set(TQ_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                         -fno-omit-frame-pointer)
  add_compile_options(${TQ_SANITIZER_FLAGS})
  add_link_options(${TQ_SANITIZER_FLAGS})
endif()
