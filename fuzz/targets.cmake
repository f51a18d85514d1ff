# Every fuzz target, one line each: its name (source fuzz_<name>.cpp, seeds in corpus/<name>/,
# an optional dictionary <name>.dict), the longest input it is given, and the libraries it
# tests. The fuzz project builds each of them and the test suite runs each for a short while.
tq_fuzz_target(bmp      MAX_LEN 4096 LIBS tq_image)
tq_fuzz_target(number   MAX_LEN 1200 LIBS tq_numbertext)
tq_fuzz_target(settings MAX_LEN 4096 LIBS tq_settings)
# libsndfile is the system's and not instrumented: the search is guided by our reading around it,
# while a crash or an overflow inside it still shows. Leaks it reports of its own are in
# sndfile.lsan.supp.
tq_fuzz_target(sndfile  MAX_LEN 65536 LIBS tq_worker_serve)
