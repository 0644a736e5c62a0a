# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build.
if(QT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer, for the threads that share a run's work.
if(QT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Coverage instrumentation for the fuzz targets (clang++ with libFuzzer).
if(QT_FUZZ)
  # A fuzz run stops at the first sanitizer report.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Source-based coverage (clang++): every process writes its counts where
# LLVM_PROFILE_FILE says; tools/coverage.sh runs the suite and reports them.
if(QT_COVERAGE)
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
  add_link_options(-fprofile-instr-generate)
endif()
