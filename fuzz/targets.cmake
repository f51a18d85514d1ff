# Every fuzz target, one line each: its name (source fuzz_<name>.cpp, seeds in corpus/<name>/,
# an optional dictionary <name>.dict), the longest input it is given, and the libraries it
# tests. The fuzz project builds each of them and the test suite runs each for a short while.
tq_fuzz_target(bmp      MAX_LEN 4096 LIBS tq_image)
tq_fuzz_target(number   MAX_LEN 1200 LIBS tq_numbertext)
tq_fuzz_target(settings MAX_LEN 4096 LIBS tq_settings)
